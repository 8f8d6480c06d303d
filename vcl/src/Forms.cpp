/*
 * Implements forms, the application object and the screen object on top of a backend window layer.
 * A form works out its outer frame from its border style, converts between client size and outer
 * bounds, places itself on screen the first time it is shown, and handles closing through
 * CloseQuery, OnClose and a close action. ShowModal disables the other visible forms and runs
 * messages until a modal result is set, then restores everything on the way out. Forms add
 * themselves to the application's list when constructed and remove themselves when destroyed. The
 * screen object reads that list through the global Application.
 */
#include <vcl/Forms.h>

#include "Backend.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <utility>

// ---------------------------------------------------------------------------------------------------------
// TCustomForm

VCL_IMPLEMENT_CLASS(TControlScrollBar, TPersistent) {
  P.Integer("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0);
}

// Copies only Range from another scroll bar; any other source type falls through to the base
// Assign.
void TControlScrollBar::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TControlScrollBar*>(source);
  if (!s) return TPersistent::Assign(source);
  FRange = s->FRange;
}

VCL_IMPLEMENT_CLASS(TCustomForm, TCustomControl) {}

VCL_IMPLEMENT_COMPONENT(TForm, TCustomForm) {
  // The default is the set of system menu, minimize and maximize, compared as bits.
  P.Set("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}.ToBits());
  P.Boolean("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(true);
  P.Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable);
  P.Add(ControlProperty("Caption"));
  // Read for hand-written files; Width and Height are what the writer stores.
  P.Integer("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight)
      .Stored([](TObject*) { return false; })
      .Range(0, MaxCoord);
  P.Integer("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth)
      .Stored([](TObject*) { return false; })
      .Range(0, MaxCoord);
  // clBtnFace matches the colour the constructor sets, so an unchanged form writes no Color.
  P.Add(ControlProperty("Color")).Default(clBtnFace);
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("ParentFont")).Default(false);
  P.Add(ControlProperty("Font"));
  P.Enum("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal);
  P.Add(ControlProperty("Hint"));
  P.Object("HorzScrollBar", &TForm::HorzScrollBar);
  P.Object("Icon", &TForm::Icon);
  P.Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false);
  P.Integer("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch);
  P.Enum("Position", &TForm::Position, &TForm::SetPosition).Default(poDesigned);
  P.Boolean("Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true);
  P.Add(ControlProperty("ShowHint"));
  P.Integer("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight);
  P.Object("VertScrollBar", &TForm::VertScrollBar);
  // False matches the constructor's hidden start, so only forms that are shown at design time
  // store Visible.
  P.Add(ControlProperty("Visible")).Default(false);
  P.Event("OnActivate", &TForm::OnActivate);
  P.Add(ControlProperty("OnClick"));
  P.Event("OnClose", &TForm::OnClose);
  P.Event("OnCloseQuery", &TForm::OnCloseQuery);
  P.Event("OnCreate", &TForm::OnCreate);
  P.Event("OnDeactivate", &TForm::OnDeactivate);
  P.Event("OnDestroy", &TForm::OnDestroy);
  P.Event("OnHide", &TForm::OnHide);
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Event("OnPaint", &TForm::OnPaint);
  P.Event("OnResize", &TForm::OnResize);
  P.Event("OnShow", &TForm::OnShow);
}

namespace {
// Frame metrics of the model's windows: border thickness and caption height by border style.
struct TFrameMetrics {
  int Border;
  int Caption;
};
// For example, bsSizeable gives a 4-pixel border and a 19-pixel caption.
TFrameMetrics FrameMetrics(TFormBorderStyle style) {
  switch (style) {
  case bsNone:
    return {0, 0};
  case bsSingle:
  case bsDialog:
    return {3, 19};
  case bsSizeable:
    return {4, 19};
  case bsToolWindow:
    return {3, 15};
  case bsSizeToolWin:
    return {4, 15};
  }
  // A value outside the listed styles gets no frame.
  return {0, 0};
}
} // namespace

// A new form starts hidden at 0,0 with an outer size of 320 x 240, and is in Application->Forms()
// from this point on.
TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner), FIcon(std::make_unique<TIcon>()) {
  SetVisibleDirect(false);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetParentFont(false);
  SetBoundsDirect(0, 0, 320, 240);
  if (Application) Application->FormCreated(this);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Setting mrCancel ends a ShowModal loop still running for this form.
  if (FModal) FModalResult = mrCancel;
  OnDestroy(this);
  // Children go while the form is still a form.
  while (!FControls.empty())
    delete FControls.back();
  DestroyComponents();
  DestroyHandle();
  if (Application) Application->FormDestroyed(this);
}

void TCustomForm::InitializeForm() {
  // TMainForm reads "MainForm.form"; a class named just "T" keeps its name and reads "T.form".
  String cls = ClassName();
  InitializeForm((cls.size() > 1 && cls[0] == 'T' ? cls.substr(1) : cls) + ".form");
}

void TCustomForm::InitializeForm(const String& resourceName) {
  const std::string* text = FindFormResource(resourceName);
  if (!text) throw EResNotFound("Resource " + resourceName + " not found");
  ReadComponentFromText(*text, resourceName, Owner(), this);
  // OnCreate runs only after the whole resource is read, so the handler sees every component it
  // declares.
  DoCreate();
}

// An error in the creation handler does not stop the form's construction: it is reported and
// the form is returned as far as it got.
void TCustomForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const std::exception& e) {
    if (Application) Application->HandleException(e);
  }
}

void TCustomForm::AlignControls(TRect& rect) {
  // The rect is widened to the scroll range: with Range 800 and a rect from 0 to 300, Right
  // becomes 800; with Range 0 it is left unchanged.
  rect.Right = std::max(rect.Right, rect.Left + FHorzScrollBar->Range());
  rect.Bottom = std::max(rect.Bottom, rect.Top + FVertScrollBar->Range());
  TCustomControl::AlignControls(rect);
}

TPoint TCustomForm::FrameOffset() const {
  TFrameMetrics m = FrameMetrics(FBorderStyle);
  // This is where the client area starts inside the outer rectangle; for bsSizeable it is (4, 23).
  return {m.Border, m.Border + m.Caption};
}

TPoint TCustomForm::FrameExtra() const {
  TFrameMetrics m = FrameMetrics(FBorderStyle);
  // This is the outer size minus the client size; for bsSizeable it is (8, 27).
  return {2 * m.Border, 2 * m.Border + m.Caption};
}

TPoint TCustomForm::ClientToScreen(TPoint p) const {
  TPoint off = FrameOffset();
  return {Left() + off.X + p.X, Top() + off.Y + p.Y};
}

int TCustomForm::ClientWidth() const {
  // A sizeable form 320 wide has a client width of 320 - 8 = 312, never less than 0.
  return std::max(0, Width() - FrameExtra().X);
}
int TCustomForm::ClientHeight() const {
  return std::max(0, Height() - FrameExtra().Y);
}

void TCustomForm::SetClientSize(int width, int height) {
  TPoint extra = FrameExtra();
  // The sums are taken in 64 bits before ClampSize, so a huge client size cannot overflow int. A
  // sizeable client of 312 x 213 gives 320 x 240.
  SetBounds(Left(), Top(), ClampSize(int64_t{width} + extra.X), ClampSize(int64_t{height} + extra.Y));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle v) {
  if (v == FBorderStyle) return;
  // The outer size stays; the client area is what the new frame leaves.
  FBorderStyle = v;
  // Without a window only the field changes; CreateWnd applies the frame later.
  if (HandleAllocated()) {
    backend::SetFormFrame(this);
    BoundsChanged();
  }
}

void TCustomForm::SetBorderIcons(TBorderIcons v) {
  FBorderIcons = v;
  if (HandleAllocated()) backend::SetFormFrame(this);
}

void TCustomForm::SetShaped(bool shaped) {
  if (shaped == FShaped) return;
  FShaped = shaped;
  if (HandleAllocated()) {
    backend::SetFormFrame(this);
    BoundsChanged();
  }
}

void TCustomForm::SetIcon(const TIcon* icon) {
  FIcon->Assign(icon);
}

void TCustomForm::CreateWindowHandle() {
  TCustomControl::CreateWindowHandle();
}

void TCustomForm::CreateWnd() {
  TCustomControl::CreateWnd();
  // The frame and geometry are applied once the window exists, because SetBorderStyle and
  // SetShaped skip them while there is no handle.
  backend::SetFormFrame(this);
  BoundsChanged();
}

void TCustomForm::BoundsChanged() {
  if (HandleAllocated()) {
    // A shaped form has no frame drawn around it: its window is the whole outer rectangle, with the
    // client area at the frame offset inside.
    TPoint off = FrameOffset();
    backend::SetWindowGeometry(
        WindowImpl(),
        FShaped ? BoundsRect() : Bounds(Left() + off.X, Top() + off.Y, ClientWidth(), ClientHeight()));
  }
  // Realign and OnResize run even when there is no window yet.
  Realign();
  OnResize(this);
}

void TCustomForm::TextChanged() {
  // Text changes before the window exists do not reach the base class.
  if (HandleAllocated()) TCustomControl::TextChanged();
}

void TCustomForm::Paint() {
  OnPaint(this);
}

void TCustomForm::PlaceOnScreen() {
  // A form is placed only once; later shows keep the position it has, even if it was moved.
  if (FPlaced) return;
  FPlaced = true;
  // poMainFormCenter also centres on the screen when there is no main form or this form is the
  // main form. For example, a 1920-wide screen and a 320-wide form give Left = 800.
  if (FPosition == poScreenCenter || FPosition == poDesktopCenter ||
      (FPosition == poMainFormCenter &&
       (!Application || !Application->MainForm() || Application->MainForm() == this))) {
    TRect s = backend::ScreenRect();
    SetBounds(s.Left + (s.Width() - Width()) / 2, s.Top + (s.Height() - Height()) / 2, Width(), Height());
  } else if (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) {
    TCustomForm* center = Application->MainForm();
    // The owner is used only for poOwnerFormCenter and only when it is a form; otherwise the form
    // is centred on the main form.
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner()); owner && FPosition == poOwnerFormCenter)
      center = owner;
    SetBounds(center->Left() + (center->Width() - Width()) / 2,
              center->Top() + (center->Height() - Height()) / 2, Width(), Height());
  }
}

void TCustomForm::Loaded() {
  TCustomControl::Loaded();
  // This replays the show that VisibleChanged skipped while the form was loading.
  if (Visible()) VisibleChanged();
}

void TCustomForm::VisibleChanged() {
  // A form file that stores Visible = True shows the form once it is completely loaded.
  if (ComponentState().Contains(csLoading)) return;
  if (Visible()) {
    // Placing before HandleNeeded means the window gets its final bounds when BoundsChanged runs
    // from CreateWnd.
    PlaceOnScreen();
    HandleNeeded();
    backend::SetWindowVisible(WindowImpl(), true);
    OnShow(this);
  } else if (HandleAllocated()) {
    backend::SetWindowVisible(WindowImpl(), false);
    OnHide(this);
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  // Raising only happens when a window exists.
  if (HandleAllocated()) backend::RaiseWindow(WindowImpl());
}

void TCustomForm::Hide() {
  SetVisible(false);
}

void TCustomForm::Update() {
  if (!HandleAllocated() || !Visible()) return;
  // Does nothing while hidden or without a window; otherwise it waits for the window to be exposed
  // before it repaints.
  backend::WaitForExposed(this);
  backend::RepaintWindow(WindowImpl(), nullptr);
}

bool TCustomForm::Active() const {
  return HandleAllocated() && backend::IsFormActive(const_cast<TCustomForm*>(this));
}

void TCustomForm::SetFocus() {
  HandleNeeded();
  backend::ActivateForm(this);
  // ActivateForm comes first; the remembered control gets focus only if it can take it.
  if (FActiveControl && FActiveControl->CanFocus()) FActiveControl->SetFocus();
}

void TCustomForm::SetActiveControl(TWinControl* c) {
  // The control is remembered even when it cannot take focus now, so a later SetFocus on the form
  // tries again.
  FActiveControl = c;
  if (c && c->CanFocus()) c->SetFocus();
}

void TCustomForm::Activated() {
  OnActivate(this);
}

void TCustomForm::Deactivated() {
  OnDeactivate(this);
}

bool TCustomForm::CloseQuery() {
  // Closing is allowed unless the OnCloseQuery handler sets the flag to false.
  bool canClose = true;
  OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
  OnClose(this, action);
}

// The steps are: a veto from CloseQuery, then OnClose choosing an action (caHide by default),
// where caNone stops and caMinimize minimizes. A modal form only sets its result. Any other form
// is hidden, released for caFree, and ends the application if it is the main form.
void TCustomForm::Close() {
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (action == caMinimize) {
    if (HandleAllocated()) backend::MinimizeWindow(WindowImpl());
    return;
  }
  if (FModal) {
    // A modal form ends its loop; the loop hides it once the handler that asked has returned, and it
    // may only go once ShowModal no longer needs it.
    FModalResult = mrCancel;
    if (action == caFree) FReleaseAfterModal = true;
    return;
  }
  Hide();
  // Deferred: Close is mostly called from a handler of this form, which returns through it afterwards.
  if (action == caFree) Release();
  if (Application && Application->MainForm() == this) Application->Terminate();
}

void TCustomForm::Release() {
  backend::ReleaseForm(this);
}

void TCustomForm::CloseRequested() {
  // A form that a modal form has disabled waits for it: its close box and Alt+F4 do nothing meanwhile.
  if (!Enabled()) return;
  // Only a missing biSystemMenu blocks closing; bsNone with biSystemMenu still closes.
  if (!FBorderIcons.Contains(biSystemMenu) || FBorderStyle == bsNone) {
    // Without a system menu there is no close command: only the form's own buttons end it.
    if (!FBorderIcons.Contains(biSystemMenu)) return;
  }
  Close();
}

// Searches depth first in child order, skipping hidden or disabled controls together with
// everything inside them; the first match wins.
static TControl* FindButton(const TWinControl* parent, bool wantDefault) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (wantDefault ? c->IsDefaultButton() : c->IsCancelButton()) return c;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TControl* found = FindButton(w, wantDefault)) return found;
  }
  return nullptr;
}

TControl* TCustomForm::DefaultButton() const {
  return FindButton(this, true);
}
TControl* TCustomForm::CancelButton() const {
  return FindButton(this, false);
}

void TCustomForm::KeyDown(int& key, TShiftState shift) {
  // The base class sees the key first. Return clicks the default button, Escape clicks the cancel
  // button, Alt+F4 asks to close, and Alt with a letter or digit tries a mnemonic. The key is
  // zeroed only when one of these handles it.
  TCustomControl::KeyDown(key, shift);
  if (key == VK_RETURN) {
    if (TControl* b = DefaultButton()) {
      key = 0;
      b->Click();
    }
  } else if (key == VK_ESCAPE) {
    if (TControl* b = CancelButton()) {
      key = 0;
      b->Click();
    }
  } else if (key == VK_F4 && shift.Contains(ssAlt)) {
    key = 0;
    CloseRequested();
  } else if (shift.Contains(ssAlt) && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
    if (DialogChar(key)) key = 0;
  }
}

// The window a modal form is opened from: the active form, else the main form when it shows.
static TCustomForm* OpenerOf(const TCustomForm* modal) {
  if (!Application) return nullptr;
  // Forms are checked in the order they were created.
  for (TCustomForm* f : Application->Forms())
    if (f != modal && f->Visible() && f->Active()) return f;
  TCustomForm* main = Application->MainForm();
  return main && main != modal && main->Visible() ? main : nullptr;
}

TModalResult TCustomForm::ShowModal() {
  // A form that is already visible or already modal cannot be shown modally.
  if (Visible() || FModal) throw EInvalidOperation("Cannot make a visible window modal");
  TCustomForm* opener = OpenerOf(this);
  std::vector<TCustomForm*> disabled;
  // Only forms that are visible and enabled right now are disabled, so forms that were already
  // disabled stay that way afterwards.
  if (Application)
    for (TCustomForm* f : Application->Forms())
      if (f != this && f->Visible() && f->Enabled()) {
        f->SetEnabled(false);
        disabled.push_back(f);
      }
  FModal = true;
  FModalResult = mrNone;
  // The destructor runs both on a normal return and when the loop throws. It re-enables only those
  // forms still in Application's list, because one may have been destroyed in the meantime. It
  // then hides the form, ends the modal state and performs a caFree release that Close deferred.
  struct TRestore {
    TCustomForm* Form;
    std::vector<TCustomForm*>& Disabled;
    ~TRestore() {
      Form->FModal = false;
      for (TCustomForm* f : Disabled)
        if (Application && std::count(Application->Forms().begin(), Application->Forms().end(), f))
          f->SetEnabled(true);
      if (Form->Visible()) Form->Hide();
      backend::EndModalWindow(Form);
      if (std::exchange(Form->FReleaseAfterModal, false)) Form->Release();
    }
  } restore{this, disabled};
  HandleNeeded();
  backend::BeginModalWindow(this, opener);
  Show();
  backend::ActivateForm(this);
  // The loop ends when Close or a result setter stores a result other than mrNone, or when the
  // application terminates, which counts as mrCancel.
  while (FModalResult == mrNone) {
    if (Application && Application->Terminated()) {
      FModalResult = mrCancel;
      break;
    }
    Application->HandleMessage();
  }
  // The result is taken before restore's destructor hides the form.
  return FModalResult;
}

// ---------------------------------------------------------------------------------------------------------
// TApplication

VCL_IMPLEMENT_CLASS(TApplication, TComponent) {}

TApplication::TApplication(TComponent* owner) : TComponent(owner), FIcon(std::make_unique<TIcon>()) {}

TApplication::~TApplication() {
  Destroying();
  DestroyComponents();
}

String TApplication::ExeName() const {
  char buf[4096];
  // readlink does not add a terminating zero, so the string is built from the returned length; a
  // failure gives an empty name.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? String(buf, static_cast<size_t>(n)) : String();
}

String TApplication::Title() const {
  // Without a set title, the executable's file name is used.
  if (!FTitle.empty()) return FTitle;
  String name = ExtractFileName(ExeName());
  return name;
}

void TApplication::SetIcon(const TIcon* icon) {
  FIcon->Assign(icon);
}

void TApplication::SetHandle(uintptr_t handle) {
  FHandle = handle;
  // Forms that have their windows already take the new owner as well.
  for (TCustomForm* f : FForms)
    if (f->HandleAllocated()) backend::SetFormFrame(f);
}

void TApplication::Initialize() {
  backend::EnsureApplication();
}

// Returns at once without a main form. The loop also ends when the main form is destroyed, because
// FormDestroyed clears FMainForm.
void TApplication::Run() {
  backend::EnsureApplication();
  if (!FMainForm) return;
  FMainForm->Show();
  while (!FTerminated && FMainForm && FMainForm->Visible())
    HandleMessage();
  // The loop is over; modal forms shown afterwards (a closing report, a test) run again.
  FTerminated = false;
}

void TApplication::ProcessMessages() {
  backend::ProcessMessages();
}
void TApplication::ProcessPaintMessages() {
  backend::ProcessPaintMessages();
}
void TApplication::HandleMessage() {
  backend::WaitAndProcessMessages();
}
void TApplication::Terminate() {
  FTerminated = true;
}

// The order is: recording mode collects the message; otherwise OnException takes it; otherwise
// EAbort is silent and anything else is shown.
void TApplication::HandleException(const std::exception& e) {
  if (RecordExceptions) {
    HandledExceptions.push_back(e.what());
    return;
  }
  if (OnException) {
    OnException(this, e);
    return;
  }
  if (dynamic_cast<const EAbort*>(&e)) return;
  ShowException(e);
}

void TApplication::Guard(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    HandleException(e);
  } catch (...) {
    // Exceptions that do not derive from std::exception are reported as "Unknown error".
    HandleException(Exception("Unknown error"));
  }
}

void TApplication::FormCreated(TCustomForm* f) {
  // The list keeps creation order, which OpenerOf, ShowModal and ActiveForm scan in.
  FForms.push_back(f);
}

void TApplication::FormDestroyed(TCustomForm* f) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end());
  // Clearing the pointer stops Run and the form code from using a form that is being destroyed.
  if (f == FMainForm) FMainForm = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// TScreen

VCL_IMPLEMENT_CLASS(TScreen, TComponent) {}

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}
TScreen::~TScreen() {
  // A busy cursor must not outlive the screen object that set it.
  if (FCursor != crDefault) backend::SetScreenCursor(crDefault);
}

int TScreen::Width() const {
  return backend::ScreenRect().Width();
}
int TScreen::Height() const {
  return backend::ScreenRect().Height();
}
void TScreen::SetCursor(TCursor c) {
  if (c == FCursor) return;
  FCursor = c;
  backend::SetScreenCursor(c);
}
int TScreen::FormCount() const {
  return static_cast<int>(Application->Forms().size());
}
TCustomForm* TScreen::Forms(int index) const {
  // at() throws std::out_of_range for a bad index.
  return Application->Forms().at(index);
}

// Returns the first active form in creation order, or nullptr if none is active.
TCustomForm* TScreen::ActiveForm() const {
  for (TCustomForm* f : Application->Forms())
    if (f->Active()) return f;
  return nullptr;
}

// Both objects are created during static initialization; form code still checks Application for
// null.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);
