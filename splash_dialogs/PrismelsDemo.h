// The demo's main window: one button per shape, each showing its splash/about component's dialog.
#pragma once

#include "PrismelAnvil.h"
#include "PrismelArrow.h"
#include "PrismelDelta.h"
#include "PrismelDiamond.h"
#include "PrismelJagged.h"
#include "PrismelStar.h"

#include <vcl/Buttons.h>
#include <vcl/Forms.h>

class TPrismelsDemo : public TForm {
  VCL_DECLARE_CLASS(TPrismelsDemo, TForm)
  explicit TPrismelsDemo(TComponent* owner);

  TPrismelStar* PrismelStar1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TPrismelDelta* PrismelDelta1 = nullptr;
  TPrismelDiamond* PrismelDiamond1 = nullptr;
  TPrismelArrow* PrismelArrow1 = nullptr;
  TPrismelJagged* PrismelJagged1 = nullptr;
  TPrismelAnvil* PrismelAnvil1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TBitBtn* BitBtn3 = nullptr;
  TBitBtn* BitBtn4 = nullptr;
  TBitBtn* BitBtn5 = nullptr;
  TBitBtn* BitBtn6 = nullptr;
  void BitBtn1Click(TObject* sender);
  void BitBtn2Click(TObject* sender);
  void BitBtn3Click(TObject* sender);
  void BitBtn4Click(TObject* sender);
  void BitBtn5Click(TObject* sender);
  void BitBtn6Click(TObject* sender);
};

// The main window, set by the application's form creation.
extern TPrismelsDemo* PrismelsDemo;
