#include "Arrow.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TArrow, TForm) {
  P.Field("imgLogo", &TArrow::imgLogo);
  P.Field("lblProductName", &TArrow::lblProductName);
  P.Field("lblVersion", &TArrow::lblVersion);
  P.Field("lblCopyright", &TArrow::lblCopyright);
  P.Field("lblComments", &TArrow::lblComments);
  P.Field("lblBottomLine", &TArrow::lblBottomLine);
  P.Field("btnOK", &TArrow::btnOK);
  P.Method("FormCreate", &TArrow::FormCreate);
}

TArrow::TArrow(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// A block arrow pointing right: a shaft and a head reaching the right edge.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TArrow::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{400, 20},  {640, 240}, {400, 460}, {440, 340},
                                   {120, 340}, {120, 160}, {440, 160}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
