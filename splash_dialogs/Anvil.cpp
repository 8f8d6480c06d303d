#include "Anvil.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TAnvil, TForm) {
  P.Field("imgLogo", &TAnvil::imgLogo);
  P.Field("lblProductName", &TAnvil::lblProductName);
  P.Field("lblVersion", &TAnvil::lblVersion);
  P.Field("lblCopyright", &TAnvil::lblCopyright);
  P.Field("lblComments", &TAnvil::lblComments);
  P.Field("lblBottomLine", &TAnvil::lblBottomLine);
  P.Field("btnOK", &TAnvil::btnOK);
  P.Method("FormCreate", &TAnvil::FormCreate);
}

TAnvil::TAnvil(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// Full-width top and bottom edges drawn in to a waist at y 230.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TAnvil::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{0, 20}, {640, 20}, {480, 230}, {640, 460}, {0, 460}, {160, 230}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
