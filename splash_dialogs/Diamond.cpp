#include "Diamond.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TDiamond, TForm) {
  P.Field("imgLogo", &TDiamond::imgLogo);
  P.Field("lblProductName", &TDiamond::lblProductName);
  P.Field("lblVersion", &TDiamond::lblVersion);
  P.Field("lblCopyright", &TDiamond::lblCopyright);
  P.Field("lblComments", &TDiamond::lblComments);
  P.Field("lblBottomLine", &TDiamond::lblBottomLine);
  P.Field("btnOK", &TDiamond::btnOK);
  P.Method("FormCreate", &TDiamond::FormCreate);
}

TDiamond::TDiamond(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// A rhombus standing on one corner.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TDiamond::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{320, 20}, {600, 240}, {320, 460}, {40, 240}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
