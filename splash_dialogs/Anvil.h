// The anvil-shaped splash/about dialog.
#pragma once

#include <vcl/Buttons.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

class TAnvil : public TForm {
  VCL_DECLARE_CLASS(TAnvil, TForm)
  explicit TAnvil(TComponent* owner);

  // Each pointer starts null; Anvil.cpp registers it under this same name, and FormCreate,
  // registered there too, gives the window its anvil-shaped region.
  TImage* imgLogo = nullptr;
  TLabel* lblProductName = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblCopyright = nullptr;
  TLabel* lblComments = nullptr;
  TLabel* lblBottomLine = nullptr;
  TBitBtn* btnOK = nullptr;
  void FormCreate(TObject* sender);
};
