// Forms, the application object and the screen.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>

#include <functional>

VCL_INTERFACE_BEGIN

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
VCL_ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow",
               "bsSizeToolWin")
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
VCL_ENUM_NAMES(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
VCL_ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
               "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter")
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
VCL_ENUM_NAMES(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

// A form's scrolling settings, kept with the form. Range is the extent of the scrollable area in
// pixels (0: the client size).
class TControlScrollBar : public TPersistent {
  VCL_DECLARE_CLASS(TControlScrollBar, TPersistent)
  void Assign(const TPersistent* source) override;
  int Range() const { return FRange; }
  void SetRange(int v) { FRange = v < 0 ? 0 : v; }

private:
  int FRange = 0;
};

class TCustomForm : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomForm, TCustomControl)
  // A plain form with no stored layout.
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons v);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition v) { FPosition = v; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle v) { FFormStyle = v; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int v) { FPixelsPerInch = v; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int v) { FTextHeight = v; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool v) { FKeyPreview = v; }
  // Stored settings of a designed form: whether it scrolls to show controls beyond its client
  // area, whether it scales to the screen's pixels per inch, and its scroll ranges.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool v) { FAutoScroll = v; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool v) { FScaled = v; }
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }

  // Width and Height are the outer size, frame and caption bar included; the client area is what
  // is left inside the frame this border style has. A shaped window has no frame drawn, but its client
  // area keeps that place inside the window.
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetClientSize(int width, int height) override;
  TPoint FrameOffset() const; // client origin within the window
  TPoint ClientToScreen(TPoint p) const override;
  TPoint FrameExtra() const; // outer size minus client size

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult v) { FModalResult = v; }
  // Shows the form and runs a message loop until ModalResult becomes non-zero; other windows are
  // disabled meanwhile. Closing the window in any other way gives mrCancel.
  virtual TModalResult ShowModal();
  bool Modal() const { return FModal; }
  void Show();
  void Hide();
  bool Showing() const override { return Visible(); }
  // Close request: OnCloseQuery, then OnClose, whose Action says what follows: caHide hides the form,
  // caFree hides and releases it, caMinimize minimizes it, caNone keeps it open. Closing the main form
  // ends the application unless it is kept open or minimized. A modal form ends with mrCancel (and is
  // released once ShowModal has returned, for caFree).
  void Close();
  // Frees the form once the events being handled now have finished, so that a form may ask for its own
  // freeing from its handlers (OnClose, a button's OnClick) and return through code of its own first.
  // A form freed some other way before then is not freed again.
  void Release();
  // Paints at once; on a real display waits until the window is mapped and exposed.
  void Update();
  bool Active() const;
  // A form takes the focus as a window does: raised and made the active window, with the keyboard
  // going to its active control where it has one.
  void SetFocus() override;
  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* c);
  // The button pressed by Enter / by Escape (the first visible, enabled one marked so).
  TControl* DefaultButton() const;
  TControl* CancelButton() const;

  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(const TIcon* icon);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TNotifyEvent OnPaint;
  TNotifyEvent OnResize;

  // Backend entry points.
  void Activated();
  void Deactivated();
  // The window manager's close request (and Alt+F4): ignored on a form without a system menu. A form
  // whose own buttons end it may map the request to one of them.
  virtual void CloseRequested();
  void KeyDown(int& key, TShiftState shift) override;
  // The window's shape was set: the form is now frameless.
  void SetShaped(bool shaped);
  bool Shaped() const { return FShaped; }

protected:
  // Reads the form's compiled-in layout ("<ClassName without T>.form") into this form, then runs
  // OnCreate. Called at the end of a designed form's constructor.
  void InitializeForm();
  // Same with an explicit resource name.
  void InitializeForm(const String& resourceName);
  void DoCreate();
  void CreateWnd() override;
  void CreateWindowHandle() override;
  void Paint() override;
  void VisibleChanged() override;
  void BoundsChanged() override;
  void TextChanged() override;
  void Loaded() override;
  // Aligned controls fill the scrollable area: the client area, or the scroll ranges where larger.
  void AlignControls(TRect& rect) override;
  virtual void DoClose(TCloseAction& action);
  virtual bool CloseQuery();
  void PlaceOnScreen();

private:
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TFormStyle FFormStyle = fsNormal;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  bool FKeyPreview = false;
  bool FAutoScroll = true;
  bool FScaled = true;
  std::unique_ptr<TControlScrollBar> FHorzScrollBar = std::make_unique<TControlScrollBar>();
  std::unique_ptr<TControlScrollBar> FVertScrollBar = std::make_unique<TControlScrollBar>();
  TModalResult FModalResult = mrNone;
  bool FModal = false;
  // An OnClose of the modal form asked for caFree: the form is released once ShowModal has returned.
  bool FReleaseAfterModal = false;
  bool FShaped = false;
  bool FPlaced = false;
  bool FActiveOnce = false;
  int FHandlerDepth = 0;
  TWinControl* FActiveControl = nullptr;
  std::unique_ptr<TIcon> FIcon;
};

// The class designed forms derive from; its property table is the form file's vocabulary.
class TForm : public TCustomForm {
  VCL_DECLARE_CLASS(TForm, TCustomForm)
  using TCustomForm::TCustomForm;
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

using TExceptionEvent = TEvent<TObject*, const std::exception&>;

class TApplication : public TComponent {
  VCL_DECLARE_CLASS(TApplication, TComponent)
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // The program file's name unless set.
  String Title() const;
  void SetTitle(const String& v) { FTitle = v; }
  TIcon* Icon() const { return FIcon.get(); }
  void SetIcon(const TIcon* icon);
  String ExeName() const;

  void Initialize();
  // Creates a form owned by the application; the first form so created is the main form.
  template <class T> T* CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    if (!FMainForm) FMainForm = form;
    return form;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  // The native window id of the window this application's forms belong to; 0 (the default) for none.
  // A plug-in's application is given its host's main window: each of its forms, with the dialogs they
  // open, then stays above that window (a window manager keeps them transient for it).
  uintptr_t Handle() const { return FHandle; }
  void SetHandle(uintptr_t handle);
  // Shows the main form and runs the message loop until it closes or Terminate is called.
  void Run();
  // Handles every pending message, then returns; before the first window or timer it returns at once.
  void ProcessMessages();
  // Paints what waits to be painted and handles the window system's other pending messages, but no
  // input: a long job on the GUI thread keeps its windows drawn while no click or key reaches them.
  void ProcessPaintMessages();
  // Waits for at least one message and handles what is pending.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Shows the error in a message box; with a test hook set (or OnException) hands it there.
  void HandleException(const std::exception& e);
  void ShowException(const std::exception& e);
  // Runs `fn`, handing any exception to HandleException: for the backend's event delivery, so
  // exceptions never cross into the toolkit's event loop.
  void Guard(const std::function<void()>& fn);

  TExceptionEvent OnException;
  // Tests: the messages HandleException received, oldest first.
  std::vector<String> HandledExceptions;
  bool RecordExceptions = false;

  // Backend: forms created and not yet freed, for modal loops and the main window.
  void FormCreated(TCustomForm* f);
  void FormDestroyed(TCustomForm* f);
  const std::vector<TCustomForm*>& Forms() const { return FForms; }

private:
  String FTitle;
  std::unique_ptr<TIcon> FIcon;
  TCustomForm* FMainForm = nullptr;
  uintptr_t FHandle = 0;
  bool FTerminated = false;
  std::vector<TCustomForm*> FForms;
};

class TScreen : public TComponent {
  VCL_DECLARE_CLASS(TScreen, TComponent)
  explicit TScreen(TComponent* owner);
  ~TScreen() override;
  int Width() const;
  int Height() const;
  int PixelsPerInch() const { return ScreenPixelsPerInch; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c);
  // The installed font families, sorted.
  TStrings* Fonts() const;
  int FormCount() const;
  TCustomForm* Forms(int index) const;
  TCustomForm* ActiveForm() const;

private:
  TCursor FCursor = crDefault;
  mutable std::unique_ptr<TStringList> FFonts;
};

// For a host that makes the platform's application object itself, before it does: sets up the
// environment the model's windows expect (model pixels are screen pixels; a private runtime folder
// where the session names none, so that the platform does not warn about it on every start).
void PrepareHostEnvironment();

// One of each per module that carries the model inside itself, made when the module starts.
extern TApplication* Application;
extern TScreen* Screen;

// The whole screen as it is shown now, into `bitmap`; false where there is no screen to read (the
// headless platform) or it cannot be read.
bool CaptureScreen(TBitmap* bitmap);
// The whole screen saved as a PNG file; false when it cannot be captured or written.
bool SaveScreenshot(const String& path);

VCL_INTERFACE_END
