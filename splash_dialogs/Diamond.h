// The diamond-shaped splash/about dialog.
#pragma once

#include <vcl/Buttons.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

// The diamond-shaped form; TPrismel<TDiamond>::Fill sets its labels, logo, colour and OK button
// visibility before showing it modally.
class TDiamond : public TForm {
  VCL_DECLARE_CLASS(TDiamond, TForm)
  explicit TDiamond(TComponent* owner);

  TImage* imgLogo = nullptr;
  TLabel* lblProductName = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblCopyright = nullptr;
  TLabel* lblComments = nullptr;
  TLabel* lblBottomLine = nullptr;
  TBitBtn* btnOK = nullptr;
  // Cuts the window to the diamond when the form is created.
  void FormCreate(TObject* sender);
};
