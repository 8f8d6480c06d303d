// The demo program's start-up splash: the anvil outline and layout without a button, never filled.
#pragma once

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

class TAnvill : public TForm {
  VCL_DECLARE_CLASS(TAnvill, TForm)
  explicit TAnvill(TComponent* owner);

  TImage* imgLogo = nullptr;
  TLabel* lblProductName = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblCopyright = nullptr;
  TLabel* lblComments = nullptr;
  TLabel* lblBottomLine = nullptr;
  void FormCreate(TObject* sender);
};

// The splash while the program starts; nullptr before and after.
extern TAnvill* Anvill;
