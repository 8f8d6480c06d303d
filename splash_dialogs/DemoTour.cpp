#include "DemoTour.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

constexpr int ButtonCount = 6;
constexpr int ShotCount = 2 + ButtonCount;

// The rectangle a form's window covers on the screen: its client area where the window system
// draws the frame, the whole window where the form has none.
String ScreenRect(TCustomForm* form) {
  TRect r = form->Shaped() ? form->BoundsRect()
                           : Bounds(form->Left() + form->FrameOffset().X, form->Top() + form->FrameOffset().Y,
                                    form->ClientWidth(), form->ClientHeight());
  return IntToStr(r.Left) + " " + IntToStr(r.Top) + " " + IntToStr(r.Width()) + " " + IntToStr(r.Height());
}

std::unique_ptr<TTimer> MakeTimer(int interval, TNotifyEvent onTimer) {
  auto timer = std::make_unique<TTimer>(nullptr);
  timer->SetEnabled(false);
  timer->SetInterval(interval);
  timer->SetOnTimer(std::move(onTimer));
  return timer;
}

} // namespace

bool TDemoTour::MakeDirectory(const String& directory) {
  namespace fs = std::filesystem;
  if (directory.empty()) throw EInOutError("No folder named for the screenshots");
  std::error_code error;
  bool made = fs::create_directories(fs::path(directory), error);
  if (!error && fs::is_directory(fs::path(directory), error)) return made;
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  throw EInOutError("Cannot make the screenshot folder " + directory + ": " + error.message());
}

TDemoTour::TDemoTour(String directory) : FDirectory(std::move(directory)) {
  // Lines are added as the windows are shot; an old list must not survive a failed walk.
  std::ofstream(FDirectory + "/windows.txt", std::ios::trunc);
}

TDemoTour::~TDemoTour() = default;

void TDemoTour::SplashShown(TAnvill* splash) {
  Shoot("splash", splash);
}

void TDemoTour::Start(TPrismelsDemo* main) {
  FMain = main;
  if (!FMain) return Fail("there is no main window");
  // Each step on a timer of its own: a timer that is still running its handler does not tick in
  // the modal loop that handler enters.
  FStepTimer = MakeTimer(StepDelay, [this](TObject*) { Step(); });
  FDialogTimer = MakeTimer(StepDelay, [this](TObject*) { DialogStep(); });
  FTimeLimit = MakeTimer(TimeLimit, [this](TObject*) {
    Fail("the walk took longer than " + IntToStr(TimeLimit) + " ms");
    Application->Terminate();
  });
  FTimeLimit->SetEnabled(true);
  FStepTimer->SetEnabled(true);
}

bool TDemoTour::Completed() const {
  return FFailures.empty() && FShots == ShotCount && FDialogsClosed == ButtonCount && FMainClosed;
}

TBitBtn* TDemoTour::Button(int index) const {
  TBitBtn* const buttons[ButtonCount] = {FMain->BitBtn1, FMain->BitBtn2, FMain->BitBtn3,
                                         FMain->BitBtn4, FMain->BitBtn5, FMain->BitBtn6};
  return buttons[index];
}

TCustomForm* TDemoTour::ModalForm() {
  for (TCustomForm* form : Application->Forms())
    if (form->Modal()) return form;
  return nullptr;
}

// Step 0 shoots the main window, steps 1 to 6 press the buttons, the last one closes the window.
void TDemoTour::Step() {
  FStepTimer->SetEnabled(false);
  int step = FNextStep++;
  if (step == 0) {
    Shoot("main", FMain);
  } else if (step <= ButtonCount) {
    int closedBefore = FDialogsClosed;
    FDialogTimer->SetEnabled(true);
    // Returns once the dialog has been closed.
    Button(step - 1)->Click();
    FDialogTimer->SetEnabled(false);
    if (FDialogsClosed != closedBefore + 1)
      Fail("button " + Button(step - 1)->Caption() + " showed no dialog");
  } else {
    FMain->Close();
    FMainClosed = !FMain->Visible();
    if (!FMainClosed) Fail("the main window did not close");
    FTimeLimit->SetEnabled(false);
    return;
  }
  FStepTimer->SetEnabled(true);
}

void TDemoTour::DialogStep() {
  FDialogTimer->SetEnabled(false);
  TCustomForm* dialog = ModalForm();
  if (!dialog) return Fail("no dialog is showing");
  Shoot(LowerCase(dialog->Name()), dialog);
  auto* ok = dynamic_cast<TBitBtn*>(dialog->FindComponent("btnOK"));
  if (!ok || !ok->Visible()) {
    Fail(dialog->Name() + " has no OK button to close it with");
    return dialog->Close();
  }
  ok->Click();
  if (dialog->ModalResult() == mrOk) ++FDialogsClosed;
}

void TDemoTour::Shoot(const String& name, TCustomForm* form) {
  form->Update();
  Application->ProcessMessages();
  String path = FDirectory + "/" + name + ".png";
  if (!SaveScreenshot(path)) return Fail("cannot take the screenshot " + path);
  std::ofstream list(FDirectory + "/windows.txt", std::ios::app);
  list << name << " " << ScreenRect(form) << "\n";
  if (!list) return Fail("cannot write " + FDirectory + "/windows.txt");
  ++FShots;
}

void TDemoTour::Fail(const String& what) {
  FFailures.push_back(what);
}
