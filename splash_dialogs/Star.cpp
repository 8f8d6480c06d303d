#include "Star.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TStar, TForm) {
  P.Field("imgLogo", &TStar::imgLogo);
  P.Field("lblProductName", &TStar::lblProductName);
  P.Field("lblVersion", &TStar::lblVersion);
  P.Field("lblCopyright", &TStar::lblCopyright);
  P.Field("lblComments", &TStar::lblComments);
  P.Field("lblBottomLine", &TStar::lblBottomLine);
  P.Field("btnOK", &TStar::btnOK);
  P.Method("FormCreate", &TStar::FormCreate);
}

TStar::TStar(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// A five-pointed star with one tip up; its side tips reach both edges of the window at y 180.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TStar::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{320, 20},  {420, 140}, {640, 180}, {460, 280}, {560, 480},
                                   {320, 360}, {80, 480},  {180, 280}, {0, 180},   {220, 140}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
