#include "Delta.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TDelta, TForm) {
  P.Field("imgLogo", &TDelta::imgLogo);
  P.Field("lblProductName", &TDelta::lblProductName);
  P.Field("lblVersion", &TDelta::lblVersion);
  P.Field("lblCopyright", &TDelta::lblCopyright);
  P.Field("lblComments", &TDelta::lblComments);
  P.Field("lblBottomLine", &TDelta::lblBottomLine);
  P.Field("btnOK", &TDelta::btnOK);
  P.Method("FormCreate", &TDelta::FormCreate);
}

TDelta::TDelta(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// A dart pointing right, notched at the back.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TDelta::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{0, 20}, {640, 240}, {0, 460}, {160, 240}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
