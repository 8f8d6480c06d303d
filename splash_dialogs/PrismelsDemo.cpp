/*
 * Binds the main window's six components and six buttons by name and gives each button a handler
 * that runs one shape's component. Execute stays in a modal loop until its dialog closes, so each
 * handler returns only after the dialog is gone, and its result is dropped. The handlers use the
 * component pointers unchecked, so every field must be bound by the stored form.
 */
#include "PrismelsDemo.h"

VCL_IMPLEMENT_CLASS(TPrismelsDemo, TForm) {
  P.Field("PrismelStar1", &TPrismelsDemo::PrismelStar1);
  P.Field("BitBtn1", &TPrismelsDemo::BitBtn1);
  P.Field("PrismelDelta1", &TPrismelsDemo::PrismelDelta1);
  P.Field("PrismelDiamond1", &TPrismelsDemo::PrismelDiamond1);
  P.Field("PrismelArrow1", &TPrismelsDemo::PrismelArrow1);
  P.Field("PrismelJagged1", &TPrismelsDemo::PrismelJagged1);
  P.Field("PrismelAnvil1", &TPrismelsDemo::PrismelAnvil1);
  P.Field("BitBtn2", &TPrismelsDemo::BitBtn2);
  P.Field("BitBtn3", &TPrismelsDemo::BitBtn3);
  P.Field("BitBtn4", &TPrismelsDemo::BitBtn4);
  P.Field("BitBtn5", &TPrismelsDemo::BitBtn5);
  P.Field("BitBtn6", &TPrismelsDemo::BitBtn6);
  P.Method("BitBtn1Click", &TPrismelsDemo::BitBtn1Click);
  P.Method("BitBtn2Click", &TPrismelsDemo::BitBtn2Click);
  P.Method("BitBtn3Click", &TPrismelsDemo::BitBtn3Click);
  P.Method("BitBtn4Click", &TPrismelsDemo::BitBtn4Click);
  P.Method("BitBtn5Click", &TPrismelsDemo::BitBtn5Click);
  P.Method("BitBtn6Click", &TPrismelsDemo::BitBtn6Click);
}

// Null until the application's CreateForm in DemoStartup sets it; the tour, the bench timer and
// the tests all reach the window through it.
TPrismelsDemo* PrismelsDemo = nullptr;

TPrismelsDemo::TPrismelsDemo(TComponent* owner) : TForm(owner) {
  InitializeForm();
}

// The dialogs are shown for their looks: how they were closed does not matter here.

void TPrismelsDemo::BitBtn1Click(TObject* /*sender*/) {
  PrismelStar1->Execute();
}

void TPrismelsDemo::BitBtn2Click(TObject* /*sender*/) {
  PrismelDelta1->Execute();
}

void TPrismelsDemo::BitBtn3Click(TObject* /*sender*/) {
  PrismelDiamond1->Execute();
}

void TPrismelsDemo::BitBtn4Click(TObject* /*sender*/) {
  PrismelArrow1->Execute();
}

void TPrismelsDemo::BitBtn5Click(TObject* /*sender*/) {
  PrismelAnvil1->Execute();
}

void TPrismelsDemo::BitBtn6Click(TObject* /*sender*/) {
  PrismelJagged1->Execute();
}
