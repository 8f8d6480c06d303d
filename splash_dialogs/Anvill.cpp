#include "Anvill.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TAnvill, TForm) {
  P.Field("imgLogo", &TAnvill::imgLogo);
  P.Field("lblProductName", &TAnvill::lblProductName);
  P.Field("lblVersion", &TAnvill::lblVersion);
  P.Field("lblCopyright", &TAnvill::lblCopyright);
  P.Field("lblComments", &TAnvill::lblComments);
  P.Field("lblBottomLine", &TAnvill::lblBottomLine);
  P.Method("FormCreate", &TAnvill::FormCreate);
}

TAnvill* Anvill = nullptr;

TAnvill::TAnvill(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// The same outline as the anvil dialog.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TAnvill::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{0, 20}, {640, 20}, {480, 230}, {640, 460}, {0, 460}, {160, 230}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
