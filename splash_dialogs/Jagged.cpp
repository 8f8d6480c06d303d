#include "Jagged.h"

#include <vcl/Windows.h>

#include <iterator>

VCL_IMPLEMENT_CLASS(TJagged, TForm) {
  P.Field("imgLogo", &TJagged::imgLogo);
  P.Field("lblProductName", &TJagged::lblProductName);
  P.Field("lblVersion", &TJagged::lblVersion);
  P.Field("lblCopyright", &TJagged::lblCopyright);
  P.Field("lblComments", &TJagged::lblComments);
  P.Field("lblBottomLine", &TJagged::lblBottomLine);
  P.Field("btnOK", &TJagged::btnOK);
  P.Method("FormCreate", &TJagged::FormCreate);
}

TJagged::TJagged(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// An irregular ten-sided blob; long comment lines run out of it on the right.
// The points are window pixels. The window owns the region once it has it, so it is not freed here.
void TJagged::FormCreate(TObject* /*sender*/) {
  static const TPoint outline[] = {{240, 130}, {400, 130}, {448, 108}, {576, 196}, {400, 350},
                                   {352, 328}, {320, 460}, {64, 284},  {96, 196},  {192, 108}};
  SetWindowRgn(Handle(), CreatePolygonRgn(outline, std::size(outline), ALTERNATE), TRUE);
}
