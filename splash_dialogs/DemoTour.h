// A walk through the demo without a person, for screenshots: the splash, the main window, then each
// button's dialog, closed with its OK button; finally the main window is closed. Each screenshot is
// the whole screen, DIR/<name>.png, and DIR/windows.txt gets a line "name left top width height"
// with the rectangle the window covers on the screen.
#pragma once

#include "Anvill.h"
#include "PrismelsDemo.h"

#include <vcl/ExtCtrls.h>

#include <memory>
#include <vector>

class TDemoTour {
public:
  // The pause before each step, so that what was shown last has settled on screen.
  static constexpr int StepDelay = 300;
  // The whole walk gives up after this long.
  static constexpr int TimeLimit = 60000;

  // Makes the screenshot folder with its parents where it does not exist yet: true when it was made,
  // false when it was there already. Raises EInOutError naming the folder when it cannot be made,
  // so that a walk is never started that could not keep a single picture.
  static bool MakeDirectory(const String& directory);

  explicit TDemoTour(String directory);
  ~TDemoTour();

  // The splash is on screen (DemoStartup's hook).
  void SplashShown(TAnvill* splash);
  // Arms the walk through `main` and its dialogs; the message loop runs it.
  void Start(TPrismelsDemo* main);
  // Every screenshot was written, every dialog closed with OK and the main window closed.
  bool Completed() const;
  // What went wrong, in order.
  const std::vector<String>& Failures() const { return FFailures; }

private:
  void Step();
  void DialogStep();
  void Shoot(const String& name, TCustomForm* form);
  void Fail(const String& what);
  TBitBtn* Button(int index) const;
  static TCustomForm* ModalForm();

  String FDirectory;
  TPrismelsDemo* FMain = nullptr;
  std::unique_ptr<TTimer> FStepTimer;
  std::unique_ptr<TTimer> FDialogTimer;
  std::unique_ptr<TTimer> FTimeLimit;
  int FNextStep = 0;
  int FShots = 0;
  int FDialogsClosed = 0;
  bool FMainClosed = false;
  std::vector<String> FFailures;
};
