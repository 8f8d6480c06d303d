// The animation control and its built-in clips; the status bar.
#include <vcl/ComCtrls.h>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------------
// Built-in clips, drawn with the canvas: a magnifier searching over a page, a folder or a computer,
// and a page flying between a folder and a folder or a bin.

namespace {

constexpr double Pi = 3.14159265358979323846;

// Draws a page with its top-right corner folded over: the fold is a quarter of the width, so a
// 16-wide page has a 4-pixel fold. Grey rule lines start 3 pixels below the fold and follow every
// 4 pixels.
void Page(TCanvas* c, int l, int t, int w, int h) {
  int fold = w / 4;
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  // The outline runs along the top, cuts the corner diagonally, then goes down the right side and
  // back along the bottom, so the folded-away triangle is left unfilled.
  c->Polygon({{l, t}, {l + w - fold, t}, {l + w - 1, t + fold}, {l + w - 1, t + h - 1}, {l, t + h - 1}});
  // Draws the two edges of the turned-down flap inside the cut corner.
  c->MoveTo(l + w - fold, t);
  c->LineTo(l + w - fold, t + fold);
  c->LineTo(l + w, t + fold);
  c->Pen()->SetColor(clGray);
  // Rule lines stop 3 pixels above the bottom edge. For t = 0, h = 20 and fold = 4 they fall at y
  // = 7, 11 and 15.
  for (int y = t + fold + 3; y < t + h - 3; y += 4) {
    c->MoveTo(l + 3, y);
    c->LineTo(l + w - 4, y);
  }
}

void Folder(TCanvas* c, int l, int t, int w, int h) {
  c->Pen()->SetColor(clOlive);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(RGB(255, 224, 96));
  c->Polygon({{l, t + 3},
              {l + w / 3, t + 3},
              {l + w / 3 + 3, t},
              {l + w / 3 + 3, t + 3},
              {l + w - 1, t + 3},
              {l + w - 1, t + h - 1},
              {l, t + h - 1}});
  c->MoveTo(l, t + 7);
  c->LineTo(l + w, t + 7);
}

// Draws a monitor in the upper two thirds with a screen inset by 3 pixels, and a stand in the
// lower third. With h = 34 the monitor ends at row 22 and the stand starts at row 24.
void Computer(TCanvas* c, int l, int t, int w, int h) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clSilver);
  c->Rectangle(l, t, l + w, t + h * 2 / 3);
  c->Brush()->SetColor(clTeal);
  c->Rectangle(l + 3, t + 3, l + w - 3, t + h * 2 / 3 - 3);
  c->Brush()->SetColor(clSilver);
  c->Rectangle(l + w / 4, t + h * 2 / 3 + 2, l + w * 3 / 4, t + h);
}

// Draws a bin that narrows by 3 pixels on each side towards the bottom, with vertical slats every
// 5 pixels between the sides.
void Bin(TCanvas* c, int l, int t, int w, int h) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clSilver);
  c->Polygon({{l, t}, {l + w - 1, t}, {l + w - 4, t + h - 1}, {l + 3, t + h - 1}});
  for (int x = l + 5; x < l + w - 4; x += 5) {
    c->MoveTo(x, t + 3);
    c->LineTo(x, t + h - 3);
  }
}

// Draws a magnifier centred on (cx, cy). The handle comes first, as three adjacent one-pixel
// diagonals that together look like a thick line, so the filled lens drawn next covers its inner
// end.
void Magnifier(TCanvas* c, int cx, int cy) {
  c->Pen()->SetColor(clBlack);
  for (int d = 0; d < 3; ++d) {
    c->MoveTo(cx + 5 + d, cy + 6);
    c->LineTo(cx + 12 + d, cy + 13);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(RGB(176, 224, 255));
  c->Ellipse(cx - 8, cy - 8, cx + 9, cy + 9);
  // A short white stroke in the upper left of the lens serves as a glint.
  c->Pen()->SetColor(clWhite);
  c->MoveTo(cx - 4, cy - 2);
  c->LineTo(cx - 2, cy - 4);
}

// Frame counts and frame sizes of the two families of built-in clips. Every clip of a family
// shares them, so one control can switch between clips of a family without changing size.
constexpr int SearchFrames = 24, SearchWidth = 48, SearchHeight = 50;
constexpr int FlightFrames = 20, FlightWidth = 272, FlightHeight = 60;

// Makes a drawer for a search clip. The object stays at a fixed place while the magnifier circles
// around (24, 22) on an ellipse with radii 9 and 8, making one full turn over SearchFrames frames.
TFrameDrawer SearchDrawer(void (*object)(TCanvas*, int, int, int, int)) {
  return [object](TCanvas* c, int frame) {
    object(c, 6, 8, 28, 34);
    // Frames are 1-based, so frame 1 has angle 0 and the magnifier centre sits at (33, 22). Frame
    // 7 has angle pi/2, which puts the centre at (24, 30).
    double a = 2 * Pi * (frame - 1) / SearchFrames;
    Magnifier(c, 24 + static_cast<int>(std::lround(9 * std::cos(a))),
              22 + static_cast<int>(std::lround(8 * std::sin(a))));
  };
}

// Makes a drawer for a flight clip. The source folder is drawn only when fromFolder is set. The
// target is a bin or a folder, and a page flies between them along an arc.
TFrameDrawer FlightDrawer(bool fromFolder, bool toBin) {
  return [fromFolder, toBin](TCanvas* c, int frame) {
    if (fromFolder) Folder(c, 12, 20, 40, 32);
    if (toBin)
      Bin(c, 224, 16, 32, 40);
    else
      Folder(c, 220, 20, 40, 32);
    // Dividing by FlightFrames - 1 makes frame 1 give t = 0 and the last frame give t = 1, so the
    // page starts and ends exactly on the two ends of its path.
    double t = static_cast<double>(frame - 1) / (FlightFrames - 1);
    // The page travels from x = 30 to x = 230. The sine lifts it at most 18 pixels above y = 22 in
    // mid-flight. Frame 10 gives t ≈ 0.474, so x = 125 and y = 4.
    int x = 30 + static_cast<int>(std::lround(t * 200));
    int y = 22 - static_cast<int>(std::lround(std::sin(t * Pi) * 18));
    Page(c, x, y, 16, 20);
  };
}

} // namespace

// Maps a built-in clip choice to its frame count, frame size and drawer. The copy, delete and
// empty-bin clips differ only in whether a source folder is shown and whether the target is a bin.
TCommonClip CommonClip(TCommonAVI avi) {
  switch (avi) {
  case aviFindFile:
    return {SearchFrames, SearchWidth, SearchHeight, SearchDrawer(Page)};
  case aviFindFolder:
    return {SearchFrames, SearchWidth, SearchHeight, SearchDrawer(Folder)};
  case aviFindComputer:
    return {SearchFrames, SearchWidth, SearchHeight, SearchDrawer(Computer)};
  case aviCopyFile:
  case aviCopyFiles:
    return {FlightFrames, FlightWidth, FlightHeight, FlightDrawer(true, false)};
  case aviRecycleFile:
  case aviDeleteFile:
    return {FlightFrames, FlightWidth, FlightHeight, FlightDrawer(true, true)};
  case aviEmptyRecycle:
    return {FlightFrames, FlightWidth, FlightHeight, FlightDrawer(false, true)};
  // aviNone falls out of the switch to the default-constructed clip below. OpenCommonClip is never
  // reached for it, because SetCommonAVI opens a clip only for other values.
  case aviNone:
    break;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------------
// TAnimate

VCL_IMPLEMENT_COMPONENT(TAnimate, TCustomControl) {
  // Registers the published properties read from and written to form files. Each Default value is
  // the one a writer can leave out.
  P.Add(ControlProperty("Align"));
  // During loading, SetActive only records the value. Loaded starts playback once the clip and
  // frame range are known.
  P.Boolean("Active", &TAnimate::Active, &TAnimate::SetActive).Default(DefaultActive);
  P.Boolean("AutoSize", &TAnimate::AutoSize, &TAnimate::SetAutoSize).Default(DefaultAutoSize);
  P.Boolean("Center", &TAnimate::Center, &TAnimate::SetCenter).Default(DefaultCenter);
  P.Add(ControlProperty("Color"));
  // Setting CommonAVI from a form file closes any open clip and opens the chosen built-in clip.
  P.Enum("CommonAVI", &TAnimate::CommonAVI, &TAnimate::SetCommonAVI).Default(DefaultCommonAVI);
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentColor"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Integer("Repetitions", &TAnimate::Repetitions, &TAnimate::SetRepetitions).Default(DefaultRepetitions);
  P.Add(ControlProperty("ShowHint"));
  P.Integer("StartFrame", &TAnimate::StartFrame, &TAnimate::SetStartFrame).Default(DefaultStartFrame);
  P.Integer("StopFrame", &TAnimate::StopFrame, &TAnimate::SetStopFrame);
  P.Boolean("Transparent", &TAnimate::Transparent, &TAnimate::SetTransparent).Default(DefaultTransparent);
  P.Add(ControlProperty("Visible"));
  P.Event("OnClose", &TAnimate::OnClose);
  P.Event("OnOpen", &TAnimate::OnOpen);
  P.Event("OnStart", &TAnimate::OnStart);
  P.Event("OnStop", &TAnimate::OnStop);
}

// The timer is owned by the control and starts disabled. Only Play enables it. Its handler
// captures this, so the destructor detaches it before the control goes away.
TAnimate::TAnimate(TComponent* owner) : TCustomControl(owner), FTimer(new TTimer(this)) {
  SetBoundsDirect(0, 0, 100, 80);
  SetParentColor(true);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FFrameInterval);
  FTimer->SetOnTimer([this](TObject* sender) { Advance(sender); });
}

// The timer is stopped and its handler cleared after Destroying, so no tick can call Advance on a
// control that is being torn down.
TAnimate::~TAnimate() {
  Destroying();
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(nullptr);
}

// Shared tail of every way of opening a clip. Callers store FFrames or FDrawer first. The start
// frame is clamped into 1..FFrameCount, but is kept at no less than 1 for an empty clip. With
// FStartFrame = 30 and a 24-frame clip, start and current frame become 24.
void TAnimate::OpenClip(int frameCount, int width, int height) {
  FFrameCount = std::max(0, frameCount);
  FFrameWidth = width;
  FFrameHeight = height;
  FStartFrame = std::clamp(FStartFrame, 1, std::max(1, FFrameCount));
  // Opening a clip resets the stop frame to the clip's last frame.
  FStopFrame = FFrameCount;
  FCurrentFrame = FStartFrame;
  // Re-applies the Transparent setting so that new bitmap frames get their transparent colour from
  // their own pixels.
  SetTransparent(FTransparent);
  AdjustSize();
  // OnOpen fires after the size has been adjusted, so a handler sees the control at its final
  // size.
  OnOpen(this);
  Invalidate();
}

// Stops playback first, so a handler sees OnStop before OnClose. Whether a clip was open is read
// before the counts are zeroed, so OnClose fires only when there was a clip to close. FCommonAVI
// is left as it is, and each caller sets it.
void TAnimate::CloseClip() {
  if (FActive) Stop();
  bool wasOpen = FFrameCount > 0;
  FFrames.clear();
  FDrawer = nullptr;
  // The drawn-frame buffer is dropped because the next clip may have a different frame size.
  // DrawFrame creates it again on demand.
  FFrameBuffer.reset();
  FFrameCount = FFrameWidth = FFrameHeight = 0;
  FStopFrame = 0;
  FCurrentFrame = 1;
  if (wasOpen) OnClose(this);
  Invalidate();
}

// Opens the built-in clip chosen in FCommonAVI. Any bitmap frames are cleared so that DrawFrame
// uses the drawer.
void TAnimate::OpenCommonClip() {
  TCommonClip clip = CommonClip(FCommonAVI);
  FFrames.clear();
  FDrawer = std::move(clip.Drawer);
  OpenClip(clip.FrameCount, clip.Width, clip.Height);
}

// Does nothing when the same built-in clip is chosen and already open. The same non-none choice
// with no clip open reopens it. Otherwise the old clip is closed first, so its OnStop and OnClose
// fire before the new OnOpen.
void TAnimate::SetCommonAVI(TCommonAVI v) {
  if (v == FCommonAVI && (v == aviNone || FFrameCount > 0)) return;
  CloseClip();
  FCommonAVI = v;
  if (v != aviNone) OpenCommonClip();
}

// Takes ownership of the frames. Null and empty bitmaps are dropped. The first remaining frame
// sets the clip's size, and the count of remaining frames sets its length. If none remain, the
// control stays closed with no built-in clip chosen.
void TAnimate::SetFrames(std::vector<std::unique_ptr<TBitmap>> frames) {
  CloseClip();
  FCommonAVI = aviNone;
  frames.erase(std::remove_if(frames.begin(), frames.end(), [](const auto& b) { return !b || b->Empty(); }),
               frames.end());
  if (frames.empty()) return;
  int w = frames.front()->Width(), h = frames.front()->Height(), n = static_cast<int>(frames.size());
  FFrames = std::move(frames);
  OpenClip(n, w, h);
}

// Opens a clip painted by drawer. A non-positive count, width or height, or an empty drawer,
// leaves the control closed after the old clip has been shut.
void TAnimate::SetFrameDrawer(int frameCount, int width, int height, TFrameDrawer drawer) {
  CloseClip();
  FCommonAVI = aviNone;
  if (frameCount <= 0 || width <= 0 || height <= 0 || !drawer) return;
  FDrawer = std::move(drawer);
  OpenClip(frameCount, width, height);
}

// Closes whatever clip is open and forgets the built-in choice, so the control shows nothing.
void TAnimate::Reset() {
  CloseClip();
  FCommonAVI = aviNone;
}

// Plays frames fromFrame..toFrame inclusive, count times; a count of 0 or less loops until
// stopped. It throws when no clip is open or the range is empty or outside the clip. The range and
// count are written back to StartFrame, StopFrame and Repetitions.
void TAnimate::Play(int fromFrame, int toFrame, int count) {
  if (FFrameCount == 0) throw EInvalidOperation("The animation has no clip to play");
  if (fromFrame < 1 || toFrame > FFrameCount || fromFrame > toFrame)
    throw EInvalidOperation("Cannot play frames " + IntToStr(fromFrame) + " to " + IntToStr(toFrame) +
                            " of a clip of " + IntToStr(FFrameCount) + " frames");
  FStartFrame = FPlayFrom = fromFrame;
  FStopFrame = FPlayTo = toFrame;
  // FPlaysLeft counts passes still to run. With count 2 the first pass ends with FPlaysLeft at 1
  // and wraps, and the second pass stops at 0. With count 0 it never reaches zero.
  FRepetitions = FPlaysLeft = std::max(0, count);
  FCurrentFrame = fromFrame;
  FActive = true;
  // Re-applies the interval in case SetFrameInterval ran while the timer was idle.
  FTimer->SetInterval(FFrameInterval);
  FTimer->SetEnabled(true);
  OnStart(this);
  Invalidate();
}

// Disables the timer even when already inactive, but fires OnStop only on a real change from
// active to inactive.
void TAnimate::Stop() {
  FTimer->SetEnabled(false);
  if (!FActive) return;
  FActive = false;
  OnStop(this);
  Invalidate();
}

// Shows one frame without playing. Any playback stops and the frame is clamped into the clip, so
// Seek(0) shows frame 1. Without a clip it does nothing.
void TAnimate::Seek(int frame) {
  if (FFrameCount == 0) return;
  Stop();
  FCurrentFrame = std::clamp(frame, 1, FFrameCount);
  Invalidate();
}

// Timer step. Before the end of the range it moves one frame on. At the end it either stops, when
// the last counted pass has finished, or wraps to the first frame of the range. The decrement runs
// only while FPlaysLeft is positive, so 0 keeps looping.
void TAnimate::Advance(TObject*) {
  if (!FActive) return;
  if (FCurrentFrame < FPlayTo) {
    ++FCurrentFrame;
  } else if (FPlaysLeft > 0 && --FPlaysLeft == 0) {
    // The last pass ends on its last frame.
    Stop();
    return;
  } else {
    FCurrentFrame = FPlayFrom;
  }
  Invalidate();
}

// While loading, Active is only stored and Loaded acts on it. Otherwise true plays from StartFrame
// to StopFrame, where a StopFrame of 0 means the last frame, and false stops.
void TAnimate::SetActive(bool v) {
  if (ComponentState().Contains(csLoading)) {
    FActive = v;
    return;
  }
  if (v == FActive) return;
  if (v)
    Play(FStartFrame, FStopFrame > 0 ? FStopFrame : FFrameCount, FRepetitions);
  else
    Stop();
}

// Starts the playback that a form file asked for, once every property has been read. FActive is
// cleared first so that it becomes true again only through Play. With no clip open it just ends up
// false.
void TAnimate::Loaded() {
  TCustomControl::Loaded();
  if (FActive && FFrameCount > 0) {
    FActive = false;
    // The stored stop frame is capped at the clip length, since it may have been read before the
    // clip was opened.
    Play(FStartFrame, FStopFrame > 0 ? std::min(FStopFrame, FFrameCount) : FFrameCount, FRepetitions);
  } else {
    FActive = false;
  }
}

// Turning AutoSize on resizes at once to the open clip's frame size.
void TAnimate::SetAutoSize(bool v) {
  FAutoSize = v;
  AdjustSize();
}

void TAnimate::SetCenter(bool v) {
  FCenter = v;
  Invalidate();
}

void TAnimate::SetRepetitions(int v) {
  FRepetitions = std::max(0, v);
}

// The start frame is at least 1. When idle, the shown frame moves to it, clamped to the clip when
// one is open, so the control previews where playback will begin.
void TAnimate::SetStartFrame(int v) {
  FStartFrame = std::max(1, v);
  if (!FActive) FCurrentFrame = FFrameCount > 0 ? std::min(FStartFrame, FFrameCount) : FStartFrame;
  Invalidate();
}

// Stored as is from 0 up. SetActive and Loaded read 0 as through the last frame.
void TAnimate::SetStopFrame(int v) {
  FStopFrame = std::max(0, v);
}

// The interval is at least 1 ms. The timer takes it at once, so a change also affects a running
// playback.
void TAnimate::SetFrameInterval(int ms) {
  FFrameInterval = std::max(1, ms);
  FTimer->SetInterval(FFrameInterval);
}

// For bitmap frames, transparency makes each frame's bottom-left pixel its transparent colour, and
// clNone turns it off. Drawn frames are unaffected, because DrawFrame paints them onto the
// control's own colour.
void TAnimate::SetTransparent(bool v) {
  FTransparent = v;
  for (auto& frame : FFrames)
    frame->SetTransparentColor(v ? frame->Canvas()->Pixel(0, frame->Height() - 1) : clNone);
  Invalidate();
}

// Resizes only while a clip is open, keeping the control's position.
void TAnimate::AdjustSize() {
  if (FAutoSize && FFrameCount > 0) SetBounds(Left(), Top(), FFrameWidth, FFrameHeight);
}

// The frame's place in the control: the top-left corner, or centred. Centring a 48-wide frame in a
// 40-wide control gives a left of -4, so both edges are cut evenly.
TRect TAnimate::FrameRect() const {
  if (!FCenter) return Bounds(0, 0, FFrameWidth, FFrameHeight);
  return Bounds((Width() - FFrameWidth) / 2, (Height() - FFrameHeight) / 2, FFrameWidth, FFrameHeight);
}

// frame is 1-based. Bitmap frames are drawn directly. A drawer paints into a buffer the size of
// one frame, which is refilled with the control's colour and given a one-pixel solid pen each
// time, so every frame starts from the same state.
void TAnimate::DrawFrame(TCanvas* canvas, int frame, const TRect& dest) {
  if (!FFrames.empty()) {
    canvas->Draw(dest.Left, dest.Top, FFrames[frame - 1].get());
    return;
  }
  if (!FDrawer) return;
  // A drawn frame starts from the control's colour, so the clip shows on the surface it sits on.
  if (!FFrameBuffer) FFrameBuffer = std::make_unique<TBitmap>(FFrameWidth, FFrameHeight);
  TCanvas* buffer = FFrameBuffer->Canvas();
  buffer->Brush()->SetStyle(bsSolid);
  buffer->Brush()->SetColor(EffectiveColor());
  buffer->FillRect(Rect(0, 0, FFrameWidth, FFrameHeight));
  buffer->Pen()->SetWidth(1);
  buffer->Pen()->SetStyle(psSolid);
  FDrawer(buffer, frame);
  canvas->Draw(dest.Left, dest.Top, FFrameBuffer.get());
}

// The current frame is clamped, so a value left by SetStartFrame before a clip opened never
// indexes past the frames.
void TAnimate::Paint() {
  if (FFrameCount == 0) return;
  DrawFrame(Canvas(), std::clamp(FCurrentFrame, 1, FFrameCount), FrameRect());
}

// ---------------------------------------------------------------------------------------------------------
// TStatusPanel, TStatusPanels

VCL_IMPLEMENT_CLASS(TStatusPanel, TCollectionItem) {
  // Panel properties for form files. A panel's Width is stored only within 0..MaxCoord.
  P.Enum("Alignment", &TStatusPanel::Alignment, &TStatusPanel::SetAlignment).Default(taLeftJustify);
  P.Enum("Bevel", &TStatusPanel::Bevel, &TStatusPanel::SetBevel).Default(pbLowered);
  P.Str("Text", &TStatusPanel::Text, &TStatusPanel::SetText).DefaultStr("");
  P.Integer("Width", &TStatusPanel::Width, &TStatusPanel::SetWidth).Range(0, MaxCoord);
}

// Copies all four settings from another panel and reports one change for the lot. Any other source
// goes to the base class.
void TStatusPanel::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TStatusPanel*>(source)) {
    FText = other->FText;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    FBevel = other->FBevel;
    return Changed();
  }
  TPersistent::Assign(source);
}

// Every setter ends in Changed. Through the panels' OnChange set in TStatusBar's constructor, that
// repaints the bar.
void TStatusPanel::SetText(const String& v) {
  FText = v;
  Changed();
}

void TStatusPanel::SetWidth(int v) {
  FWidth = ClampSize(v);
  Changed();
}

void TStatusPanel::SetAlignment(TAlignment v) {
  FAlignment = v;
  Changed();
}

void TStatusPanel::SetBevel(TStatusPanelBevel v) {
  FBevel = v;
  Changed();
}

VCL_IMPLEMENT_CLASS(TStatusPanels, TCollection) {}

// ---------------------------------------------------------------------------------------------------------
// TStatusBar

VCL_IMPLEMENT_COMPONENT(TStatusBar, TCustomControl) {
  // The status bar's defaults are bottom alignment and button-face colour, matching what the
  // constructor sets, so form files need not store them.
  P.Add(ControlProperty("Align")).Default(alBottom);
  P.Add(ControlProperty("Color")).Default(clBtnFace);
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Collection("Panels", &TStatusBar::Panels);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("SimplePanel", &TStatusBar::SimplePanel, &TStatusBar::SetSimplePanel).Default(DefaultSimplePanel);
  P.Str("SimpleText", &TStatusBar::SimpleText, &TStatusBar::SetSimpleText).DefaultStr("");
  P.Boolean("SizeGrip", &TStatusBar::SizeGrip, &TStatusBar::SetSizeGrip).Default(DefaultSizeGrip);
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

// A 19-pixel-high bar docked at the bottom. Any change to a panel repaints the bar.
TStatusBar::TStatusBar(TComponent* owner)
    : TCustomControl(owner), FPanels(std::make_unique<TStatusPanels>()) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBoundsDirect(0, 0, 0, 19);
  SetColor(clBtnFace);
  SetAlign(alBottom);
  FPanels->OnChange = [this](TObject*) { Invalidate(); };
}

// The panels' handler is cleared after Destroying, so panel changes during teardown do not reach
// this control.
TStatusBar::~TStatusBar() {
  Destroying();
  FPanels->OnChange = nullptr;
}

void TStatusBar::SetSimplePanel(bool v) {
  FSimplePanel = v;
  Invalidate();
}

// Repaints only when the simple panel is showing, since the text is not drawn otherwise.
void TStatusBar::SetSimpleText(const String& v) {
  FSimpleText = v;
  if (FSimplePanel) Invalidate();
}

void TStatusBar::SetSizeGrip(bool v) {
  FSizeGrip = v;
  Invalidate();
}

// The size grip shows only when SizeGrip is set and the outermost parent is a form whose border
// can be resized. Without a parent there is no grip.
bool TStatusBar::ShowsGrip() const {
  if (!FSizeGrip || !Parent()) return false;
  TControl* top = Parent();
  while (top->Parent())
    top = top->Parent();
  auto* form = dynamic_cast<TCustomForm*>(top);
  return form && (form->BorderStyle() == bsSizeable || form->BorderStyle() == bsSizeToolWin);
}

// Panels sit left to right with 2-pixel gaps, starting 2 pixels below the top. With widths 50 and
// 80, panel 1 spans 52..132. The last panel stretches to the client's right edge, and every panel
// is cut at that edge.
TRect TStatusBar::PanelRect(int index) const {
  int left = 0;
  for (int i = 0; i < index; ++i)
    left += FPanels->Items(i)->Width() + 2;
  int right = index == FPanels->Count() - 1 ? ClientWidth() : left + FPanels->Items(index)->Width();
  return Rect(left, 2, std::min(right, ClientWidth()), ClientHeight());
}

// Draws the bevel, a one-pixel frame lowered or raised and none for pbNone, then the text one
// pixel inside the frame, vertically centred. The clear brush keeps the bar's colour behind the
// text, and the brush is made solid again afterwards.
void TStatusBar::DrawPanel(const TRect& rect, const String& text, TAlignment alignment,
                           TStatusPanelBevel bevel) {
  TCanvas* canvas = Canvas();
  TRect r = rect;
  if (bevel == pbLowered) Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  if (bevel == pbRaised) Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  if (text.empty()) return;
  canvas->Brush()->SetStyle(bsClear);
  InflateRect(r, -1, 0);
  DrawCaptionText(canvas, r, text, false, alignment, tlCenter, false);
  canvas->Brush()->SetStyle(bsSolid);
}

// Fills the bar, then draws panels. A simple panel, or a bar with no panels, gets one full-width
// panel. It is lowered with SimpleText in simple mode, and bare otherwise. The grip is drawn last
// so it lies on top.
void TStatusBar::Paint() {
  TCanvas* canvas = Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(EffectiveColor());
  canvas->FillRect(ClientRect());
  canvas->SetFont(Font());
  if (FSimplePanel || FPanels->Count() == 0)
    DrawPanel(Rect(0, 2, ClientWidth(), ClientHeight()), FSimplePanel ? FSimpleText : String(), taLeftJustify,
              FSimplePanel ? pbLowered : pbNone);
  else
    for (int i = 0; i < FPanels->Count(); ++i) {
      const TStatusPanel* panel = FPanels->Items(i);
      DrawPanel(PanelRect(i), panel->Text(), panel->Alignment(), panel->Bevel());
    }
  if (!ShowsGrip()) return;
  // The grip: three pairs of diagonal lines in the bottom-right corner.
  int w = ClientWidth(), h = ClientHeight();
  // d is 3, 7 and 11. Each pair is one highlight line and two shadow lines shifted 1 and 2 pixels
  // further in. The first runs from (w-3, h-1) to (w, h-4), a 45-degree diagonal ending on the
  // right edge.
  for (int i = 0; i < 3; ++i) {
    int d = 4 * i + 3;
    for (auto [colour, shift] :
         {std::pair{clBtnHighlight, 0}, std::pair{clBtnShadow, 1}, std::pair{clBtnShadow, 2}}) {
      canvas->Pen()->SetColor(colour);
      canvas->MoveTo(w - d - shift, h - 1);
      canvas->LineTo(w, h - d - shift - 1);
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Shared by the image list, tree view and list view

namespace {

// The short-string class name that starts a stored picture.
constexpr const char* StripClassName = "TBitmap";

// Where a colour key is needed for a masked picture: the first of these it does not use.
constexpr TColor KeyCandidates[] = {clFuchsia, RGB(0, 255, 255), RGB(1, 2, 3), RGB(254, 1, 253)};

// The side length an image list accepts, 1 to MaxSide inclusive.
bool ValidSide(int v) {
  return v >= 1 && v <= TImageList::MaxSide;
}

// Canvas->Pixel() answers 0x00BBGGRR; a mask is transparent where it is not black.
bool MaskTransparent(const TBitmap* mask, int x, int y) {
  // Points outside the mask count as opaque, so a mask smaller than the picture leaves the rest
  // opaque.
  return x < mask->Width() && y < mask->Height() && mask->Canvas()->Pixel(x, y) != clBlack;
}

// A dotted one-pixel frame in the colour opposite to what lies beneath, as keyboard focus shows.
void DrawFocusFrame(TCanvas* canvas, const TRect& r, TColor background) {
  // XOR with white gives the inverse RGB, so a white background gets black dots. Only pixels with
  // even x + y are set, so the dots form one checkerboard pattern that lines up along all four
  // sides.
  TColor dots = ColorToRGB(background) ^ 0xFFFFFF;
  auto dot = [&](int x, int y) {
    if ((x + y) % 2 == 0) canvas->SetPixel(x, y, dots);
  };
  for (int x = r.Left; x < r.Right; ++x)
    dot(x, r.Top), dot(x, r.Bottom - 1);
  for (int y = r.Top; y < r.Bottom; ++y)
    dot(r.Left, y), dot(r.Right - 1, y);
}

// The sunken two-pixel edge of a list control with a single border; shrinks `r` inside it.
void DrawSunkenEdge(TCanvas* canvas, TRect& r) {
  // Each call draws one one-pixel ring and moves r inward: an outer shadow and highlight ring,
  // then an inner dark-shadow and light ring.
  Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
  Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
}

// Sibling and item order under stText: by text, ignoring case; equal texts keep their order.
bool TextBefore(const String& a, const String& b) {
  // A strict comparison. With upper_bound and stable_sort this keeps items that compare equal in
  // the order they already had.
  return CompareText(a, b) < 0;
}

// Leaves the brush solid in the given colour, which later drawing may rely on.
void FillRect(TCanvas* canvas, const TRect& r, TColor colour) {
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(colour);
  canvas->FillRect(r);
}

// One line of text left-aligned in `r`, vertically centred and clipped to it.
void DrawRowText(TCanvas* canvas, const TRect& r, int x, const String& text, TColor colour) {
  canvas->Font()->SetColor(colour);
  canvas->Brush()->SetStyle(bsClear);
  // An empty text is measured as "W", so an empty row gets the same vertical placement as a filled
  // one.
  int y = r.Top + (r.Height() - canvas->TextHeight(text.empty() ? String("W") : text)) / 2;
  canvas->TextRect(r, x, y, text);
  canvas->Brush()->SetStyle(bsSolid);
}

// True for both sort types that compare text.
bool SortsByText(TSortType t) {
  return t == stText || t == stBoth;
}

// A vertical scroll bar painted by the list controls: an arrow button at each end and a thumb whose
// size and place show which rows are in sight.
constexpr int ScrollBarWidth = 16;
// Smallest thumb height in pixels, unless the track itself is shorter.
constexpr int MinThumb = 8;

// Where the two arrow buttons and the thumb of one scroll bar lie, plus how far the thumb can
// move. Press and drag handling use the same layout that painting uses.
struct TScrollLayout {
  TRect Up, Down, Thumb;
  int Track = 0; // pixels the thumb can travel
};

// Arrow buttons are 16 pixels tall, or half a short bar. The thumb's height is track·shown/total,
// kept between min(8, track) and track. Its offset is Track·top/(total-shown). Bar height 200,
// total 100, shown 20, top 40 give track 168, thumb 33, Track 135 and an offset of 67.
TScrollLayout LayOutScrollBar(const TRect& bar, int total, int shown, int top) {
  TScrollLayout l;
  int arrow = std::min(ScrollBarWidth, bar.Height() / 2);
  l.Up = Rect(bar.Left, bar.Top, bar.Right, bar.Top + arrow);
  l.Down = Rect(bar.Left, bar.Bottom - arrow, bar.Right, bar.Bottom);
  int track = std::max(0, l.Down.Top - l.Up.Bottom);
  // 64-bit arithmetic keeps track·shown from overflowing for very long lists.
  int thumb =
      std::clamp<int64_t>(int64_t{track} * shown / std::max(1, total), std::min(MinThumb, track), track);
  l.Track = track - thumb;
  int range = std::max(1, total - shown);
  int pos = static_cast<int>(int64_t{l.Track} * std::clamp(top, 0, range) / range);
  l.Thumb = Rect(bar.Left, l.Up.Bottom + pos, bar.Right, l.Up.Bottom + pos + thumb);
  return l;
}

// A raised button face: a one-pixel outer ring with a dark bottom-right edge, then an inner ring
// with highlight and shadow.
void DrawScrollButton(TCanvas* canvas, const TRect& r) {
  TRect face = r;
  FillRect(canvas, face, clBtnFace);
  Frame3D(canvas, face, clBtnFace, cl3DDkShadow, 1);
  Frame3D(canvas, face, clBtnHighlight, clBtnShadow, 1);
}

// A filled triangle of four rows 1, 3, 5 and 7 pixels wide, centred on the button. It points up
// with the narrow row on top when up is set, and down otherwise.
void DrawArrow(TCanvas* canvas, const TRect& r, bool up) {
  DrawScrollButton(canvas, r);
  int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  canvas->Pen()->SetColor(clBtnText);
  for (int i = 0; i < 4; ++i) {
    int y = up ? cy - 2 + i : cy + 1 - i;
    canvas->MoveTo(cx - i, y);
    canvas->LineTo(cx + i + 1, y);
  }
}

// The track is painted in the light 3D colour. The thumb is skipped when it has no height, which
// happens when the track has no room.
void DrawScrollBar(TCanvas* canvas, const TRect& bar, const TScrollLayout& l) {
  FillRect(canvas, bar, cl3DLight);
  DrawArrow(canvas, l.Up, true);
  DrawArrow(canvas, l.Down, false);
  if (l.Thumb.Height() > 0) DrawScrollButton(canvas, l.Thumb);
}

// What a press on the bar at `y` asks for: the new first row, or (with `grab` set) a drag of the thumb.
int ScrollBarPress(const TScrollLayout& l, int y, int top, int shown, int& grab) {
  if (y < l.Up.Bottom) return top - 1;
  if (y >= l.Down.Top) return top + 1;
  if (y < l.Thumb.Top) return top - shown;
  if (y >= l.Thumb.Bottom) return top + shown;
  grab = y - l.Thumb.Top;
  return top;
}

// The first row for the thumb dragged to `y` (taken `grab` pixels below its top).
int ScrollBarDrag(const TScrollLayout& l, int y, int grab, int total, int shown) {
  if (l.Track <= 0) return 0;
  int pos = std::clamp(y - grab - l.Up.Bottom, 0, l.Track);
  return static_cast<int>((int64_t{pos} * std::max(0, total - shown) + l.Track / 2) / l.Track);
}

// The stand-ins through which a form file reaches a view's items (defined further down).
std::unique_ptr<TCollection> MakeStoredTreeNodes(TTreeView* view);
std::unique_ptr<TCollection> MakeStoredListItems(TListView* view);

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TImageList

VCL_IMPLEMENT_COMPONENT(TImageList, TComponent) {
  // The sides are limited to 1..MaxSide in form files, matching the exceptions SetWidth and
  // SetHeight throw.
  P.Integer("Height", &TImageList::Height, &TImageList::SetHeight).Range(1, MaxSide).Default(DefaultHeight);
  P.Integer("Width", &TImageList::Width, &TImageList::SetWidth).Range(1, MaxSide).Default(DefaultWidth);
  // All the pictures go into one binary property, written by BitmapData and read by SetBitmapData.
  // It is stored only when the list holds pictures.
  TPropInfo bitmap;
  bitmap.Name = "Bitmap";
  bitmap.Kind = TPropKind::Binary;
  bitmap.GetBytes = [](TObject* o) { return static_cast<TImageList*>(o)->BitmapData(); };
  bitmap.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TImageList*>(o)->SetBitmapData(v); };
  bitmap.StoredIf = [](TObject* o) { return static_cast<TImageList*>(o)->Count() > 0; };
  P.Add(std::move(bitmap));
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

// Clears OnChange after Destroying, so no change during teardown notifies anyone.
TImageList::~TImageList() {
  Destroying();
  OnChange = nullptr;
}

// Throws outside 1..MaxSide. Changing the size discards every picture, since all pictures must
// share the list's size.
void TImageList::SetWidth(int v) {
  if (!ValidSide(v))
    throw EInvalidOperation("An image list's pictures are 1 to " + IntToStr(MaxSide) + " wide");
  if (v == FWidth) return;
  FWidth = v;
  Clear();
}

void TImageList::SetHeight(int v) {
  if (!ValidSide(v))
    throw EInvalidOperation("An image list's pictures are 1 to " + IntToStr(MaxSide) + " high");
  if (v == FHeight) return;
  FHeight = v;
  Clear();
}

// Copies image into a new picture of the list's size and returns its index. Without a mask, the
// image's bottom-left colour becomes the transparent colour. With a mask, the masked pixels are
// repainted in a key colour that no opaque pixel uses, and that key becomes the transparent
// colour. A null image throws.
int TImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image) throw EInvalidOperation("TImageList::Add needs an image");
  auto picture = std::make_unique<TBitmap>(FWidth, FHeight);
  TCanvas* canvas = picture->Canvas();
  // Without a mask the image's bottom-left colour is "none"; a picture larger than the image shows
  // none around it.
  TColor background = !mask && !image->Empty() ? image->Canvas()->Pixel(0, image->Height() - 1) : clBlack;
  FillRect(canvas, Rect(0, 0, FWidth, FHeight), background);
  // The image is cropped to the list's size. A smaller image leaves the background around it.
  int w = std::min(FWidth, image->Width()), h = std::min(FHeight, image->Height());
  if (w > 0 && h > 0) canvas->CopyRect(Rect(0, 0, w, h), image->Canvas(), Rect(0, 0, w, h));
  if (!mask) {
    picture->SetTransparentColor(background);
  } else {
    // The masked pixels take a colour the opaque ones do not use, which then stands for "none".
    std::vector<TColor> used;
    // Collects the colour of every opaque pixel, so the key can be chosen to differ from all of
    // them.
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x)
        if (!MaskTransparent(mask, x, y)) used.push_back(canvas->Pixel(x, y));
    TColor key = clNone;
    // The preferred keys are tried in order, and the first that no opaque pixel uses is taken.
    for (TColor c : KeyCandidates)
      if (std::find(used.begin(), used.end(), c) == used.end()) {
        key = c;
        break;
      }
    // Falls back to colour values 0, 1, 2 and on. The used list holds at most FWidth·FHeight
    // colours, so this always ends.
    for (int c = 0; key == clNone; ++c)
      if (std::find(used.begin(), used.end(), c) == used.end()) key = c;
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x)
        if (MaskTransparent(mask, x, y)) canvas->SetPixel(x, y, key);
    picture->SetTransparentColor(key);
  }
  FImages.push_back(std::move(picture));
  Changed();
  return Count() - 1;
}

// Cuts a strip into pictures of the list's size, left to right. A 48×16 strip for a 16×16 list
// adds three. The strip must be an exact row of them, or it throws. Each piece goes through Add
// without a mask, so its own bottom-left pixel sets its transparent colour. It returns the index
// of the first new picture.
int TImageList::AddStrip(const TBitmap* strip) {
  if (strip->Width() % FWidth != 0 || strip->Height() != FHeight)
    throw EInvalidGraphic("The pictures of this image list are " + IntToStr(FWidth) + " x " +
                          IntToStr(FHeight) + "; a strip of " + IntToStr(strip->Width()) + " x " +
                          IntToStr(strip->Height()) + " is not a row of them");
  int first = Count();
  // One piece bitmap is reused, since Add copies it into a new picture each time.
  TBitmap piece(FWidth, FHeight);
  for (int x = 0; x < strip->Width(); x += FWidth) {
    piece.Canvas()->CopyRect(Rect(0, 0, FWidth, FHeight), strip->Canvas(), Rect(x, 0, x + FWidth, FHeight));
    Add(&piece, nullptr);
  }
  return first;
}

// Throws on a bad index. Later pictures move down one place.
void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError("Image index out of bounds (" + IntToStr(index) + ")");
  FImages.erase(FImages.begin() + index);
  Changed();
}

// Reports a change only when there was something to clear.
void TImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Changed();
}

// Unlike GetBitmap, a null canvas or a bad index is ignored here, so views can draw with any
// stored image index.
void TImageList::Draw(TCanvas* canvas, int x, int y, int index) const {
  if (!canvas || index < 0 || index >= Count()) return;
  canvas->Draw(x, y, FImages[index].get());
}

void TImageList::GetBitmap(int index, TBitmap* image) const {
  if (index < 0 || index >= Count()) throw EListError("Image index out of bounds (" + IntToStr(index) + ")");
  image->Assign(FImages[index].get());
}

// Writes all pictures side by side as one strip, prefixed by one length byte and the class name
// StripClassName. While the list is still empty but holds data deferred from loading, that data is
// returned, so writing before Loaded does not lose it.
TBytes TImageList::BitmapData() const {
  if (FImages.empty()) return FHasPendingData ? FPendingData : TBytes{};
  TBitmap strip(FWidth * Count(), FHeight);
  for (int i = 0; i < Count(); ++i)
    strip.Canvas()->CopyRect(Bounds(i * FWidth, 0, FWidth, FHeight), FImages[i]->Canvas(),
                             Rect(0, 0, FWidth, FHeight));
  TBytes bytes = strip.SaveToBytes();
  String name = StripClassName;
  TBytes data;
  // The name's length is stored in one byte, the short-string form that ApplyBitmapData reads
  // back.
  data.push_back(static_cast<uint8_t>(name.size()));
  data.insert(data.end(), name.begin(), name.end());
  data.insert(data.end(), bytes.begin(), bytes.end());
  return data;
}

void TImageList::SetBitmapData(const TBytes& data) {
  // While a form file loads, Width and Height may still follow; the strip is split once they are known.
  if (ComponentState().Contains(csLoading)) {
    FPendingData = data;
    FHasPendingData = true;
    return;
  }
  // Outside loading the data is applied at once with the current Width and Height.
  ApplyBitmapData(data);
}

// The pending data is moved out and the flag cleared before it is applied, so a throwing
// ApplyBitmapData leaves nothing pending.
void TImageList::Loaded() {
  TComponent::Loaded();
  if (!FHasPendingData) return;
  TBytes data = std::move(FPendingData);
  FHasPendingData = false;
  ApplyBitmapData(data);
}

// Reads the length byte and class name, creates that graphic class, loads the rest of the bytes
// into it, draws it onto a strip and splits the strip. Empty data clears the list. A name that
// runs past the data, or names no graphic class, throws.
void TImageList::ApplyBitmapData(const TBytes& data) {
  if (data.empty()) return Clear();
  size_t nameLength = data[0];
  if (data.size() < 1 + nameLength)
    throw EInvalidGraphic("The image list's picture data ends inside its class name");
  String name(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength));
  std::unique_ptr<TGraphic> graphic = CreateGraphic(name);
  if (!graphic) throw EInvalidGraphic("The image list's picture data names no graphic class: " + name);
  graphic->LoadFromBytes(TBytes(data.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength), data.end()));
  TBitmap strip(graphic->Width(), graphic->Height());
  // A picture with an alpha channel shows its see-through parts in the key colour, which the
  // bottom-left rule then takes as transparent.
  FillRect(strip.Canvas(), Rect(0, 0, strip.Width(), strip.Height()), clFuchsia);
  strip.Canvas()->Draw(0, 0, graphic.get());
  std::vector<std::unique_ptr<TBitmap>> old;
  // The old pictures are set aside, so the strip replaces rather than extends the list. If
  // AddStrip throws, they are restored and the list is as it was.
  old.swap(FImages);
  try {
    AddStrip(&strip);
  } catch (...) {
    FImages.swap(old);
    throw;
  }
  Changed();
}

// Each Add calls this too, so one loaded strip reports several changes, ending with the one from
// ApplyBitmapData.
void TImageList::Changed() {
  OnChange(this);
}

// ---------------------------------------------------------------------------------------------------------
// TTreeNode, TTreeNodes

TTreeNode::~TTreeNode() = default;

// Unchanged text does nothing. New text moves the node to its sorted place among its siblings when
// the tree sorts by text.
void TTreeNode::SetText(const String& v) {
  if (v == FText) return;
  FText = v;
  FOwner->Resort(this);
  FOwner->Changed();
}

// Image indices are stored without checks. TImageList::Draw ignores out-of-range ones.
void TTreeNode::SetStateIndex(int v) {
  FStateIndex = v;
  FOwner->Changed();
}

void TTreeNode::SetImageIndex(int v) {
  FImageIndex = v;
  FOwner->Changed();
}

// Searches the sibling list for this node, so the cost grows with the number of siblings. It
// returns -1 if the node is not found there.
int TTreeNode::Index() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Children by index, throwing outside 0..Count()-1.
TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("Tree node index out of bounds (" + IntToStr(index) + ")");
  return FChildren[index].get();
}

// Root nodes are at level 0, and each parent adds 1.
int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = FParent; p; p = p->FParent)
    ++level;
  return level;
}

// Changed repaints the view, whose visible rows follow the expanded flags.
void TTreeNode::SetExpanded(bool v) {
  if (v == FExpanded) return;
  FExpanded = v;
  FOwner->Changed();
}

// True only while this node is the view's selected node.
bool TTreeNode::Selected() const {
  return TreeView() && TreeView()->Selected() == this;
}

TTreeView* TTreeNode::TreeView() const {
  return FOwner->Owner();
}

TTreeNodes::~TTreeNodes() = default;

// The single place that maps a parent to its children. A null parent means the list of root nodes.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent) {
  return parent ? parent->FChildren : FRoots;
}

// Adds a node at the same level as sibling. A null sibling adds a root.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const String& text) {
  return Insert(sibling ? sibling->FParent : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& text) {
  return Insert(parent, text);
}

// The new node is appended and then moved to its sorted place when sorting by text. The raw
// pointer stays valid, because the node is held by unique_ptr wherever it moves.
TTreeNode* TTreeNodes::Insert(TTreeNode* parent, const String& text) {
  auto node = std::make_unique<TTreeNode>(this, parent);
  node->FText = text;
  TTreeNode* raw = node.get();
  SiblingsOf(parent).push_back(std::move(node));
  Resort(raw);
  Changed();
  return raw;
}

// Takes the node out and puts it back after the last sibling whose text does not come after it, so
// among equal texts a re-sorted node goes last. The node must be in its parent's list, because the
// iterator found is used without a check.
void TTreeNodes::Resort(TTreeNode* node) {
  if (!FOwner || !SortsByText(FOwner->SortType())) return;
  auto& siblings = SiblingsOf(node->FParent);
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == node; });
  std::unique_ptr<TTreeNode> owned = std::move(*it);
  siblings.erase(it);
  auto place = std::upper_bound(siblings.begin(), siblings.end(), owned->FText,
                                [](const String& text, const auto& n) { return TextBefore(text, n->FText); });
  siblings.insert(place, std::move(owned));
}

// Sorts every level, children after their parents. The stable sort keeps the order of nodes with
// equal text.
void TTreeNodes::SortAll(std::vector<std::unique_ptr<TTreeNode>>& siblings) {
  std::stable_sort(siblings.begin(), siblings.end(),
                   [](const auto& a, const auto& b) { return TextBefore(a->FText, b->FText); });
  for (auto& n : siblings)
    SortAll(n->FChildren);
}

// Counts nodes at every depth, including those under collapsed parents.
int TTreeNodes::Count() const {
  int count = 0;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& nodes) {
    for (const auto& n : nodes) {
      ++count;
      walk(n->FChildren);
    }
  };
  walk(FRoots);
  return count;
}

// Numbers nodes in pre-order: a node, then its whole subtree, then its next sibling. With roots A
// (children A1, A2) and B, Item(2) is A2 and Item(3) is B. Negative or too-large indices throw.
TTreeNode* TTreeNodes::Item(int index) const {
  int left = index;
  TTreeNode* found = nullptr;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& nodes) {
    for (const auto& n : nodes) {
      if (found) return;
      if (left-- == 0) {
        found = n.get();
        return;
      }
      walk(n->FChildren);
    }
  };
  if (index >= 0) walk(FRoots);
  if (!found) throw EListError("Tree node index out of bounds (" + IntToStr(index) + ")");
  return found;
}

// The view is told before the erase, so a selection inside the deleted subtree is cleared while
// the nodes still exist. Erasing the owning pointer frees the whole subtree. Re-setting the top
// row clamps it to the smaller row count.
void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  if (FOwner) FOwner->NodeFreed(node);
  auto& siblings = SiblingsOf(node->FParent);
  std::erase_if(siblings, [&](const auto& n) { return n.get() == node; });
  if (FOwner) FOwner->SetTopRow(FOwner->TopRow()); // fewer rows: the last ones may now fit
  Changed();
}

// Everything is freed, so the selection is dropped and the view scrolls back to the top.
void TTreeNodes::Clear() {
  if (FOwner) FOwner->NodeFreed(nullptr);
  FRoots.clear();
  if (FOwner) FOwner->FTopRow = 0;
  Changed();
}

// A node list without a view only stores its nodes; there is nothing to repaint.
void TTreeNodes::Changed() {
  if (FOwner) FOwner->Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// TTreeView

namespace {
// The +/- box before a node with children.
constexpr int ButtonSize = 9;
// Room left of a node's text, and around it inside the selection.
constexpr int TextGap = 2;
} // namespace

VCL_IMPLEMENT_COMPONENT(TTreeView, TCustomControl) {
  P.Add(ControlProperty("Align"));
  P.Enum("BorderStyle", &TTreeView::BorderStyle, &TTreeView::SetBorderStyle).Default(DefaultBorderStyle);
  P.Add(ControlProperty("Color"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Component("Images", &TTreeView::Images, &TTreeView::SetImages);
  P.Integer("Indent", &TTreeView::Indent, &TTreeView::SetIndent).Range(0, 1000).Default(DefaultIndent);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Boolean("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(DefaultReadOnly);
  P.Boolean("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(DefaultShowButtons);
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(DefaultShowLines);
  P.Boolean("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(DefaultShowRoot);
  P.Enum("SortType", &TTreeView::SortType, &TTreeView::SetSortType).Default(DefaultSortType);
  P.Component("StateImages", &TTreeView::StateImages, &TTreeView::SetStateImages);
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Add(ControlProperty("Visible"));
  P.Collection("Items", &TTreeView::StoredItems);
  P.Event("OnChange", &TTreeView::OnChange);
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TTreeView::TTreeView(TComponent* owner)
    : TCustomControl(owner), FItems(std::make_unique<TTreeNodes>(this)),
      FStoredItems(MakeStoredTreeNodes(this)) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBoundsDirect(0, 0, 121, 97);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
}

TTreeView::~TTreeView() {
  Destroying();
  FStoredItems.reset();
  OnChange = nullptr;
  FSelected = nullptr;
  FItems->Clear();
}

// Selecting a node expands its ancestors and scrolls it into view. Ancestors are expanded through
// the field, so there is one repaint instead of one per ancestor. A null node clears the
// selection. OnChange fires only outside loading.
void TTreeView::SetSelected(TTreeNode* node) {
  if (node == FSelected) return;
  FSelected = node;
  for (TTreeNode* p = node ? node->Parent() : nullptr; p; p = p->Parent())
    p->FExpanded = true; // the selection is always in sight
  ScrollIntoView(node);
  Invalidate();
  // A selection read from a form file is no user's change.
  if (!ComponentState().Contains(csLoading)) OnChange(this, node);
}

// Clears the selection when it is the freed node or lies below it, found by walking up from the
// selection. A null node means all nodes are going. No OnChange fires.
void TTreeView::NodeFreed(TTreeNode* node) {
  for (TTreeNode* n = FSelected; n; n = n->Parent())
    if (!node || n == node) {
      FSelected = nullptr;
      break;
    }
}

// Any style other than bsNone is treated as a single border.
void TTreeView::SetBorderStyle(TBorderStyle v) {
  FBorderStyle = v == bsNone ? bsNone : bsSingle;
  Invalidate();
}

void TTreeView::SetShowLines(bool v) {
  FShowLines = v;
  Invalidate();
}

void TTreeView::SetShowButtons(bool v) {
  FShowButtons = v;
  Invalidate();
}

void TTreeView::SetShowRoot(bool v) {
  FShowRoot = v;
  Invalidate();
}

// Kept within 0..1000, the same range the property table declares.
void TTreeView::SetIndent(int v) {
  FIndent = std::clamp(v, 0, 1000);
  Invalidate();
}

// Sorting by text reorders the whole tree at once. Other types keep the current order.
void TTreeView::SetSortType(TSortType v) {
  FSortType = v;
  if (SortsByText(v)) FItems->SortAll(FItems->FRoots);
  Invalidate();
}

// Registers for free notification, so Notification clears the pointer when the image list is
// destroyed. The old list's registration is removed first.
void TTreeView::SetImages(TImageList* v) {
  if (v == FImages) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

void TTreeView::SetStateImages(TImageList* v) {
  if (v == FStateImages) return;
  if (FStateImages) FStateImages->RemoveFreeNotification(this);
  FStateImages = v;
  if (v) v->FreeNotification(this);
  Invalidate();
}

// Forgets an image list that is being destroyed, so painting never uses a freed list.
void TTreeView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FImages) FImages = nullptr;
  if (component == FStateImages) FStateImages = nullptr;
}

// The area inside the two-pixel sunken edge, or the whole client area without a border.
TRect TTreeView::FrameRect() const {
  TRect r = ClientRect();
  if (FBorderStyle != bsNone) InflateRect(r, -2, -2);
  return r;
}

// Rows that fit whole in the frame, at least 1. It is measured on the frame, not the inner area,
// because whether there is a scroll bar depends on it.
int TTreeView::ShownRows() const {
  return std::max(1, FrameRect().Height() / std::max(1, RowHeight()));
}

// A 16-pixel strip at the frame's right edge, shown only when there are more visible rows than fit
// and the frame is at least 32 pixels wide. Otherwise it is empty.
TRect TTreeView::ScrollBarRect() const {
  TRect frame = FrameRect();
  if (static_cast<int>(VisibleNodes().size()) <= ShownRows() || frame.Width() < 2 * ScrollBarWidth) return {};
  return Rect(frame.Right - ScrollBarWidth, frame.Top, frame.Right, frame.Bottom);
}

// The frame minus the scroll bar, when there is one.
TRect TTreeView::InnerRect() const {
  TRect r = FrameRect();
  if (TRect bar = ScrollBarRect(); bar.Width() > 0) r.Right = bar.Left;
  return r;
}

// The font's height for "Wg" plus 3 pixels. It grows to one pixel more than the taller image list,
// so images always fit.
int TTreeView::RowHeight() const {
  Canvas()->SetFont(Font());
  int h = Canvas()->TextHeight("Wg") + 3;
  if (FStateImages) h = std::max(h, FStateImages->Height() + 1);
  if (FImages) h = std::max(h, FImages->Height() + 1);
  return h;
}

// Rows in display order: pre-order, entering children only of expanded nodes. A node's index here
// is its row number, and nodes under a collapsed ancestor are left out even when they are expanded
// themselves.
std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> rows;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& nodes) {
    for (const auto& n : nodes) {
      rows.push_back(n.get());
      if (n->Expanded()) walk(n->FChildren);
    }
  };
  walk(FItems->FRoots);
  return rows;
}

// -1 when the node is not on a visible row.
int TTreeView::RowOf(const TTreeNode* node) const {
  std::vector<TTreeNode*> rows = VisibleNodes();
  auto it = std::find(rows.begin(), rows.end(), node);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Clamped to 0..rows-shown. With 30 rows and 10 shown, the top row is at most 20, so the last row
// can sit at the bottom but not higher.
void TTreeView::SetTopRow(int v) {
  int rows = static_cast<int>(VisibleNodes().size());
  FTopRow = std::clamp(v, 0, std::max(0, rows - ShownRows()));
  Invalidate();
}

// Scrolls as little as possible: a row above the view becomes the top row, and a row below becomes
// the bottom one. With top 0, 10 rows shown and row 14, the top row becomes 5.
void TTreeView::ScrollIntoView(const TTreeNode* node) {
  int row = node ? RowOf(node) : -1;
  if (row < 0) return;
  int shown = std::max(1, InnerRect().Height() / std::max(1, RowHeight()));
  if (row < FTopRow)
    SetTopRow(row);
  else if (row >= FTopRow + shown)
    SetTopRow(row - shown + 1);
}

// Left edge of the node's images and text. Each level adds one indent column, and ShowRoot gives
// roots a column of their own. With indent 19, a level-1 node starts 38 pixels in.
int TTreeView::NodeLeft(const TTreeNode* node) const {
  return InnerRect().Left + (node->Level() + (FShowRoot ? 1 : 0)) * FIndent;
}

// Rows scrolled off give rectangles outside the inner area. Hidden nodes give an empty one.
TRect TTreeView::NodeRect(const TTreeNode* node) const {
  int row = RowOf(node);
  if (row < 0) return {};
  TRect inner = InnerRect();
  int h = RowHeight();
  return Rect(inner.Left, inner.Top + (row - FTopRow) * h, inner.Right, inner.Top + (row - FTopRow + 1) * h);
}

// Null outside the inner area and below the last row.
TTreeNode* TTreeView::NodeAt(int x, int y) const {
  TRect inner = InnerRect();
  if (!inner.Contains({x, y})) return nullptr;
  int row = FTopRow + (y - inner.Top) / std::max(1, RowHeight());
  std::vector<TTreeNode*> rows = VisibleNodes();
  return row < static_cast<int>(rows.size()) ? rows[row] : nullptr;
}

// Takes focus before running the base handler. A press on the scroll bar only scrolls. A press in
// the indent column just left of a node's content, where its +/- button is, toggles the node, and
// any other press on a node selects it.
void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (TRect bar = ScrollBarRect(); bar.Contains({x, y})) {
    int rows = static_cast<int>(VisibleNodes().size());
    return SetTopRow(ScrollBarPress(LayOutScrollBar(bar, rows, ShownRows(), FTopRow), y, FTopRow, ShownRows(),
                                    FThumbGrab));
  }
  TTreeNode* node = NodeAt(x, y);
  if (!node) return;
  int left = NodeLeft(node);
  // The button area matches where DrawLines draws the button: only for nodes with children that
  // have a column of their own.
  bool onButton = FShowButtons && node->HasChildren() && x >= left - FIndent && x < left &&
                  (FShowRoot || node->Level() > 0);
  if (onButton)
    node->SetExpanded(!node->Expanded());
  else
    SetSelected(node);
}

// Drags the thumb only while a press on the thumb has set a grab offset, which is 0 or more.
void TTreeView::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TRect bar = ScrollBarRect();
  if (FThumbGrab < 0 || bar.Width() == 0) return;
  int rows = static_cast<int>(VisibleNodes().size());
  SetTopRow(
      ScrollBarDrag(LayOutScrollBar(bar, rows, ShownRows(), FTopRow), y, FThumbGrab, rows, ShownRows()));
}

// Ends any thumb drag.
void TTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FThumbGrab = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

// Moves the selection by row. A page is one row less than fits, so one row stays in sight. With
// nothing selected, Up, Down and Page Down start from the first row. Left collapses an expanded
// node or goes to its parent, and Right expands or goes to the first child. Handled keys are set
// to 0.
void TTreeView::KeyDown(int& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  std::vector<TTreeNode*> rows = VisibleNodes();
  if (rows.empty()) return;
  int row = FSelected ? RowOf(FSelected) : -1;
  int last = static_cast<int>(rows.size()) - 1;
  int page = std::max(1, InnerRect().Height() / std::max(1, RowHeight()) - 1);
  int target = row;
  switch (key) {
  case VK_UP:
    target = row < 0 ? 0 : std::max(0, row - 1);
    break;
  case VK_DOWN:
    // With row -1 this gives row 0.
    target = std::min(last, row + 1);
    break;
  case VK_HOME:
    target = 0;
    break;
  case VK_END:
    target = last;
    break;
  case VK_PRIOR:
    target = std::max(0, row - page);
    break;
  case VK_NEXT:
    target = std::min(last, std::max(0, row) + page);
    break;
  case VK_LEFT:
    if (FSelected && FSelected->Expanded() && FSelected->HasChildren())
      FSelected->SetExpanded(false);
    else if (FSelected && FSelected->Parent())
      SetSelected(FSelected->Parent());
    key = 0;
    return;
  case VK_RIGHT:
    if (FSelected && FSelected->HasChildren() && !FSelected->Expanded())
      FSelected->SetExpanded(true);
    else if (FSelected && FSelected->HasChildren())
      SetSelected(FSelected->Item(0));
    key = 0;
    return;
  default:
    return;
  }
  key = 0;
  // target is -1 only when nothing was selected and the key did not move.
  if (target >= 0) SetSelected(rows[target]);
}

// DrawSunkenEdge moves r inside the border, so the fill leaves the edge intact. Rows are drawn
// from the top row until one would start below the area.
void TTreeView::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (FBorderStyle != bsNone) DrawSunkenEdge(canvas, r);
  FillRect(canvas, r, EffectiveColor());
  canvas->SetFont(Font());
  std::vector<TTreeNode*> rows = VisibleNodes();
  int h = RowHeight();
  for (int row = FTopRow; row < static_cast<int>(rows.size()); ++row) {
    if (r.Top + (row - FTopRow) * h >= r.Bottom) break;
    DrawNode(canvas, rows[row], row);
  }
  if (TRect bar = ScrollBarRect(); bar.Width() > 0)
    DrawScrollBar(canvas, bar, LayOutScrollBar(bar, static_cast<int>(rows.size()), ShownRows(), FTopRow));
}

// Lays out a row left to right: dotted lines and button, the state image column, the image column,
// a gap, then a label as wide as the text plus two gaps. The state column is reserved even when a
// node's state index is 0 or less. Selected labels are highlighted, and the focus frame shows only
// while the view has focus.
void TTreeView::DrawNode(TCanvas* canvas, const TTreeNode* node, int row) {
  TRect inner = InnerRect();
  int h = RowHeight();
  TRect rowRect =
      Rect(inner.Left, inner.Top + (row - FTopRow) * h, inner.Right, inner.Top + (row - FTopRow + 1) * h);
  DrawLines(canvas, node, rowRect);
  int x = NodeLeft(node);
  if (FStateImages) {
    // A state index of 0 or less draws nothing, though the column keeps its width.
    if (node->StateIndex() > 0)
      FStateImages->Draw(canvas, x, rowRect.Top + (h - FStateImages->Height()) / 2, node->StateIndex());
    x += FStateImages->Width();
  }
  if (FImages) {
    FImages->Draw(canvas, x, rowRect.Top + (h - FImages->Height()) / 2, node->ImageIndex());
    x += FImages->Width();
  }
  x += TextGap;
  TRect label =
      Rect(x, rowRect.Top, std::min<int64_t>(x + canvas->TextWidth(node->Text()) + 2 * TextGap, MaxCoord),
           rowRect.Bottom);
  bool selected = node == FSelected;
  TColor text = Font()->Color();
  if (selected) {
    FillRect(canvas, label, clHighlight);
    text = clHighlightText;
  }
  DrawRowText(canvas, label, label.Left + TextGap, node->Text(), text);
  if (selected && Focused()) DrawFocusFrame(canvas, label, clHighlight);
}

// Dotted lines in the indent columns: one per ancestor that has a later sibling, and the node's own
// elbow; then the node's +/- button.
void TTreeView::DrawLines(TCanvas* canvas, const TTreeNode* node, const TRect& rowRect) {
  // left is where the node's content starts, and middle is the row's vertical centre.
  int left = NodeLeft(node);
  int middle = rowRect.Top + rowRect.Height() / 2;
  // Centre of the indent column just left of a node's content. With NodeLeft 38 and indent 19 it
  // is 28.
  auto columnCentre = [&](const TTreeNode* n) { return NodeLeft(n) - FIndent + FIndent / 2; };
  // True when the node is not the last of its siblings, so a line must continue down to the next
  // one.
  auto hasLaterSibling = [&](const TTreeNode* n) {
    const auto& siblings = FItems->SiblingsOf(n->Parent());
    return !siblings.empty() && siblings.back().get() != n;
  };
  // Without ShowRoot, roots have no column, and so no lines or button.
  bool ownColumn = FShowRoot || node->Level() > 0;
  if (FShowLines && ownColumn) {
    TColor dots = ColorToRGB(clGray);
    auto vertical = [&](int x, int from, int to) {
      for (int y = from; y < to; ++y)
        if (y % 2 == 0) canvas->SetPixel(x, y, dots);
    };
    int cx = columnCentre(node);
    // The very first root's line starts at the row's middle, so no line runs above the top of the
    // tree.
    bool first = !node->Parent() && node->Index() == 0;
    // The last sibling's line stops at the middle, forming an elbow. Others run to the row's
    // bottom and join the next row.
    vertical(cx, first ? middle : rowRect.Top, hasLaterSibling(node) ? rowRect.Bottom : middle + 1);
    // The horizontal dotted arm from the column centre to the content.
    for (int x = cx; x < left; ++x)
      if (x % 2 == 0) canvas->SetPixel(x, middle, dots);
    // Ancestors that have later siblings continue their lines through this row. Without ShowRoot
    // the walk stops before the roots, which have no column.
    for (const TTreeNode* a = node->Parent(); a && (FShowRoot || a->Level() > 0); a = a->Parent())
      if (hasLaterSibling(a)) vertical(columnCentre(a), rowRect.Top, rowRect.Bottom);
  }
  // A 9-pixel box centred on the node's column with a minus sign, plus a vertical bar when
  // collapsed.
  if (!FShowButtons || !ownColumn || !node->HasChildren()) return;
  int cx = columnCentre(node);
  TRect box = Bounds(cx - ButtonSize / 2, middle - ButtonSize / 2, ButtonSize, ButtonSize);
  FillRect(canvas, box, EffectiveColor());
  canvas->Brush()->SetColor(clGray);
  canvas->FrameRect(box);
  canvas->Pen()->SetColor(clWindowText);
  canvas->MoveTo(box.Left + 2, middle);
  canvas->LineTo(box.Right - 2, middle);
  if (!node->Expanded()) {
    canvas->MoveTo(cx, box.Top + 2);
    canvas->LineTo(cx, box.Bottom - 2);
  }
}

// ---------------------------------------------------------------------------------------------------------
// TListColumn, TListColumns

VCL_IMPLEMENT_CLASS(TListColumn, TCollectionItem) {
  // Column properties for form files, with widths stored only within 0..MaxCoord.
  P.Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  P.Str("Caption", &TListColumn::Caption, &TListColumn::SetCaption).DefaultStr("");
  P.Integer("Width", &TListColumn::Width, &TListColumn::SetWidth).Range(0, MaxCoord).Default(DefaultWidth);
}

// Copies caption, width and alignment and reports one change. Any other source goes to the base
// class.
void TListColumn::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TListColumn*>(source)) {
    FCaption = other->FCaption;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    return Changed();
  }
  TPersistent::Assign(source);
}

void TListColumn::SetCaption(const String& v) {
  FCaption = v;
  Changed();
}

void TListColumn::SetWidth(int v) {
  FWidth = ClampSize(v);
  Changed();
}

void TListColumn::SetAlignment(TAlignment v) {
  FAlignment = v;
  Changed();
}

VCL_IMPLEMENT_CLASS(TListColumns, TCollection) {}

// ---------------------------------------------------------------------------------------------------------
// TListItem, TListItems

TListItem::TListItem(TListItems* owner) : FOwner(owner), FSubItems(std::make_unique<TStringList>()) {
  // Edits to the sub-items report a text change for this item through the view, as a caption edit
  // does.
  FSubItems->OnChange = [this](TObject*) { FOwner->FOwner->Changed(this, ctText); };
}

// The sub-item list is released with the item, so its handler is cleared first.
TListItem::~TListItem() {
  FSubItems->OnChange = nullptr;
}

// Unchanged captions do nothing. New ones move the item to its sorted place when the view sorts by
// text.
void TListItem::SetCaption(const String& v) {
  if (v == FCaption) return;
  FCaption = v;
  FOwner->Resort(this);
  FOwner->FOwner->Changed(this, ctText);
}

void TListItem::SetStateIndex(int v) {
  FStateIndex = v;
  FOwner->FOwner->Changed(this, ctImage);
}

void TListItem::SetImageIndex(int v) {
  FImageIndex = v;
  FOwner->FOwner->Changed(this, ctImage);
}

// Goes through the view, so the single-selection rule and OnChange apply.
void TListItem::SetSelected(bool v) {
  FOwner->FOwner->ItemSelecting(this, v);
}

// A search of the view's list, so the cost grows with the item count.
int TListItem::Index() const {
  return FOwner->IndexOf(this);
}

TListView* TListItem::ListView() const {
  return FOwner->Owner();
}

TListItems::~TListItems() = default;

// Appends, then moves the item to its sorted place, so the returned item need not be the last.
// Adding fires no OnChange.
TListItem* TListItems::Add() {
  FItems.push_back(std::make_unique<TListItem>(this));
  TListItem* item = FItems.back().get();
  Resort(item);
  FOwner->Invalidate();
  return item;
}

// Throws outside 0..Count()-1.
TListItem* TListItems::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List item index out of bounds (" + IntToStr(index) + ")");
  return FItems[index].get();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

// The view forgets the item as focus or anchor before it is freed. The top index is then clamped
// to the shorter list.
void TListItems::Delete(int index) {
  TListItem* item = Item(index);
  FOwner->ItemFreed(item);
  FItems.erase(FItems.begin() + index);
  FOwner->SetTopIndex(FOwner->TopIndex());
  FOwner->Invalidate();
}

// Drops focus and anchor, frees every item and scrolls back to the top.
void TListItems::Clear() {
  FOwner->ItemFreed(nullptr);
  FItems.clear();
  FOwner->FTopIndex = 0;
  FOwner->Invalidate();
}

// Only reserves capacity; no items are created.
void TListItems::Reserve(int count) {
  if (count > 0) FItems.reserve(static_cast<size_t>(count));
}

// Same placement as TTreeNodes::Resort: among equal captions the re-sorted item goes last. The
// item must be in the list.
void TListItems::Resort(TListItem* item) {
  if (!SortsByText(FOwner->SortType())) return;
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i.get() == item; });
  std::unique_ptr<TListItem> owned = std::move(*it);
  FItems.erase(it);
  auto place =
      std::upper_bound(FItems.begin(), FItems.end(), owned->FCaption,
                       [](const String& caption, const auto& i) { return TextBefore(caption, i->FCaption); });
  FItems.insert(place, std::move(owned));
}

// Stable, so items with equal captions keep their order.
void TListItems::SortAll() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return TextBefore(a->FCaption, b->FCaption); });
}

// ---------------------------------------------------------------------------------------------------------
// TListView

VCL_IMPLEMENT_COMPONENT(TListView, TCustomControl) {
  P.Add(ControlProperty("Align"));
  // AllocBy only sets how much room the item list reserves.
  P.Integer("AllocBy", &TListView::AllocBy, &TListView::SetAllocBy)
      .Range(0, MaxCoord)
      .Default(DefaultAllocBy);
  P.Enum("BorderStyle", &TListView::BorderStyle, &TListView::SetBorderStyle).Default(DefaultBorderStyle);
  P.Add(ControlProperty("Color"));
  P.Collection("Columns", &TListView::Columns);
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Component("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  P.Boolean("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(DefaultMultiSelect);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Boolean("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(DefaultReadOnly);
  P.Boolean("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
      .Default(DefaultShowColumnHeaders);
  P.Add(ControlProperty("ShowHint"));
  P.Component("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  P.Enum("SortType", &TListView::SortType, &TListView::SetSortType).Default(DefaultSortType);
  P.Component("StateImages", &TListView::StateImages, &TListView::SetStateImages);
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle).Default(DefaultViewStyle);
  P.Add(ControlProperty("Visible"));
  P.Collection("Items", &TListView::StoredItems);
  P.Event("OnChange", &TListView::OnChange);
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

// Any column change repaints the view.
TListView::TListView(TComponent* owner)
    : TCustomControl(owner), FColumns(std::make_unique<TListColumns>()),
      FItems(std::make_unique<TListItems>(this)), FStoredItems(MakeStoredListItems(this)) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBoundsDirect(0, 0, 250, 150);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  FColumns->OnChange = [this](TObject*) { Invalidate(); };
}

TListView::~TListView() {
  Destroying();
  FStoredItems.reset();
  OnChange = nullptr;
  FColumns->OnChange = nullptr;
  FItems->Clear();
}

// Counts every selected item.
int TListView::SelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const auto& i) { return i->FSelected; }));
}

// The first selected item in list order, or null.
TListItem* TListView::Selected() const {
  for (const auto& i : FItems->FItems)
    if (i->FSelected) return i.get();
  return nullptr;
}

// Deselects every other item through ItemSelecting, so each change fires OnChange, then selects
// item and makes it both the focused item and the anchor of range selections. A null item only
// clears the selection and keeps the focus.
void TListView::SetSelected(TListItem* item) {
  for (const auto& i : FItems->FItems)
    if (i.get() != item && i->FSelected) ItemSelecting(i.get(), false);
  if (item) {
    ItemSelecting(item, true);
    FFocused = FAnchor = item;
    ScrollIntoView(item);
  }
}

// Moves the focus rectangle without changing the selection.
void TListView::SetItemFocused(TListItem* item) {
  FFocused = item;
  ScrollIntoView(item);
  Invalidate();
}

void TListView::ClearSelection() {
  SetSelected(nullptr);
}

// Does nothing in single-selection mode.
void TListView::SelectAll() {
  if (!FMultiSelect) return;
  for (const auto& i : FItems->FItems)
    ItemSelecting(i.get(), true);
}

// The one path by which selection changes. In single-selection mode, selecting clears every other
// item first, even when item is already selected. The first selection made with no focused item
// also sets focus and anchor. OnChange fires once for each item whose state really changes.
void TListView::ItemSelecting(TListItem* item, bool selected) {
  if (selected && !FMultiSelect)
    for (const auto& i : FItems->FItems)
      if (i.get() != item && i->FSelected) {
        i->FSelected = false;
        Changed(i.get(), ctState);
      }
  if (item->FSelected == selected) return;
  item->FSelected = selected;
  if (selected && !FFocused) FFocused = FAnchor = item;
  Changed(item, ctState);
}

// Drops focus and anchor when they point at the freed item. A null item means all items are going.
void TListView::ItemFreed(TListItem* item) {
  if (!item || item == FFocused) FFocused = nullptr;
  if (!item || item == FAnchor) FAnchor = nullptr;
}

// Always repaints. OnChange does not fire while loading.
void TListView::Changed(TListItem* item, TItemChange change) {
  Invalidate();
  if (!ComponentState().Contains(csLoading)) OnChange(this, item, change);
}

void TListView::SetBorderStyle(TBorderStyle v) {
  FBorderStyle = v == bsNone ? bsNone : bsSingle;
  Invalidate();
}

void TListView::SetViewStyle(TViewStyle v) {
  FViewStyle = v;
  Invalidate();
}

// Turning multi-selection off keeps only the first selected item in list order.
void TListView::SetMultiSelect(bool v) {
  FMultiSelect = v;
  if (v) return;
  // Only one selection may stay: the first.
  TListItem* keep = Selected();
  for (const auto& i : FItems->FItems)
    if (i.get() != keep && i->FSelected) ItemSelecting(i.get(), false);
}

// Sorting by text reorders the items at once. Other types keep the current order.
void TListView::SetSortType(TSortType v) {
  FSortType = v;
  if (SortsByText(v)) FItems->SortAll();
  Invalidate();
}

// Never negative. The list's capacity grows to match.
void TListView::SetAllocBy(int v) {
  FAllocBy = std::max(0, v);
  FItems->Reserve(FAllocBy);
}

void TListView::SetShowColumnHeaders(bool v) {
  FShowColumnHeaders = v;
  Invalidate();
}

namespace {
// Swaps one image list reference, moving the free notification from the old list to the new one so
// Notification can clear the field.
void SetImageRef(TComponent* self, TImageList*& field, TImageList* v) {
  if (v == field) return;
  if (field) field->RemoveFreeNotification(self);
  field = v;
  if (v) v->FreeNotification(self);
}
} // namespace

void TListView::SetLargeImages(TImageList* v) {
  SetImageRef(this, FLargeImages, v);
  Invalidate();
}

void TListView::SetSmallImages(TImageList* v) {
  SetImageRef(this, FSmallImages, v);
  Invalidate();
}

void TListView::SetStateImages(TImageList* v) {
  SetImageRef(this, FStateImages, v);
  Invalidate();
}

// Forgets whichever image list is being destroyed.
void TListView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FLargeImages) FLargeImages = nullptr;
  if (component == FSmallImages) FSmallImages = nullptr;
  if (component == FStateImages) FStateImages = nullptr;
}

// The area inside the two-pixel sunken edge.
TRect TListView::FrameRect() const {
  TRect r = ClientRect();
  if (FBorderStyle != bsNone) InflateRect(r, -2, -2);
  return r;
}

// Shown only when there are more items than rows fit and the frame is at least 32 pixels wide.
TRect TListView::ScrollBarRect() const {
  TRect frame = FrameRect();
  if (FItems->Count() <= VisibleRows() || frame.Width() < 2 * ScrollBarWidth) return {};
  return Rect(frame.Right - ScrollBarWidth, frame.Top, frame.Right, frame.Bottom);
}

TRect TListView::InnerRect() const {
  TRect r = FrameRect();
  if (TRect bar = ScrollBarRect(); bar.Width() > 0) r.Right = bar.Left;
  return r;
}

// Headers take space only in report style with ShowColumnHeaders set. Their height is the font's
// "Wg" height plus 4 pixels.
int TListView::HeaderHeight() const {
  if (FViewStyle != vsReport || !FShowColumnHeaders) return 0;
  Canvas()->SetFont(Font());
  return Canvas()->TextHeight("Wg") + 4;
}

// Text height plus 1, raised to the taller of the state and small image lists.
int TListView::RowHeight() const {
  Canvas()->SetFont(Font());
  int h = Canvas()->TextHeight("Wg") + 1;
  if (FStateImages) h = std::max(h, FStateImages->Height());
  if (FSmallImages) h = std::max(h, FSmallImages->Height());
  return h;
}

// Whole rows that fit below the header, at least 1.
int TListView::VisibleRows() const {
  return std::max(1, (FrameRect().Height() - HeaderHeight()) / std::max(1, RowHeight()));
}

// Clamped so the last item can reach the bottom row but not rise above it.
void TListView::SetTopIndex(int v) {
  FTopIndex = std::clamp(v, 0, std::max(0, FItems->Count() - VisibleRows()));
  Invalidate();
}

// Minimal scroll, as in the tree view: an index above the view becomes the top, and one below
// becomes the bottom row.
void TListView::ScrollIntoView(const TListItem* item) {
  int index = item ? item->Index() : -1;
  if (index < 0) return;
  if (index < FTopIndex)
    SetTopIndex(index);
  else if (index >= FTopIndex + VisibleRows())
    SetTopIndex(index - VisibleRows() + 1);
}

// Rows scrolled off give rectangles outside the inner area. A null item, or one not in the list,
// gives an empty one.
TRect TListView::ItemRect(const TListItem* item) const {
  int index = item ? item->Index() : -1;
  if (index < 0) return {};
  TRect inner = InnerRect();
  int top = inner.Top + HeaderHeight() + (index - FTopIndex) * RowHeight();
  return Rect(inner.Left, top, inner.Right, top + RowHeight());
}

// Null in the header, outside the inner area, and below the last item.
TListItem* TListView::ItemAt(int x, int y) const {
  TRect inner = InnerRect();
  int top = inner.Top + HeaderHeight();
  if (!inner.Contains({x, y}) || y < top) return nullptr;
  int index = FTopIndex + (y - top) / std::max(1, RowHeight());
  return index < FItems->Count() ? FItems->Item(index) : nullptr;
}

// Selects the inclusive range from..to in either order, so 5..2 selects 2 to 5. With keepOthers
// the items outside keep their state; otherwise they are deselected.
void TListView::SelectRange(int from, int to, bool keepOthers) {
  if (from > to) std::swap(from, to);
  for (int i = 0; i < FItems->Count(); ++i) {
    TListItem* item = FItems->Item(i);
    bool inRange = i >= from && i <= to;
    if (inRange || !keepOthers) ItemSelecting(item, inRange);
  }
}

// Ctrl and Shift count only with MultiSelect. An empty click without them clears the selection.
// Shift selects from the anchor, or from item 0, to the clicked item and keeps the anchor. Ctrl
// toggles the item and makes it the anchor. A plain click selects just that item.
void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (TRect bar = ScrollBarRect(); bar.Contains({x, y})) {
    int total = FItems->Count(), shown = VisibleRows();
    return SetTopIndex(
        ScrollBarPress(LayOutScrollBar(bar, total, shown, FTopIndex), y, FTopIndex, shown, FThumbGrab));
  }
  TListItem* item = ItemAt(x, y);
  bool ctrl = FMultiSelect && shift.Contains(ssCtrl), range = FMultiSelect && shift.Contains(ssShift);
  if (!item) {
    if (!ctrl && !range) ClearSelection();
    return;
  }
  if (range) {
    int anchor = FAnchor ? FAnchor->Index() : 0;
    FFocused = item;
    SelectRange(anchor, item->Index(), ctrl);
  } else if (ctrl) {
    FFocused = FAnchor = item;
    ItemSelecting(item, !item->FSelected);
  } else {
    SetSelected(item);
  }
  Invalidate();
}

// Drags the thumb only after a press on it has set the grab offset.
void TListView::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TRect bar = ScrollBarRect();
  if (FThumbGrab < 0 || bar.Width() == 0) return;
  int total = FItems->Count(), shown = VisibleRows();
  SetTopIndex(ScrollBarDrag(LayOutScrollBar(bar, total, shown, FTopIndex), y, FThumbGrab, total, shown));
}

// Ends any thumb drag.
void TListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FThumbGrab = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

// Shift extends from the anchor to index, and with no anchor the target itself becomes the anchor.
// Ctrl moves only the focus. Otherwise the target alone is selected. The target is then scrolled
// into view.
void TListView::MoveFocus(int index, TShiftState shift) {
  TListItem* item = FItems->Item(index);
  if (FMultiSelect && shift.Contains(ssShift)) {
    int anchor = FAnchor ? FAnchor->Index() : index;
    FFocused = item;
    if (!FAnchor) FAnchor = item;
    SelectRange(anchor, index, false);
  } else if (FMultiSelect && shift.Contains(ssCtrl)) {
    FFocused = item; // moves the focus only; Ctrl+Space selects
  } else {
    SetSelected(item);
  }
  ScrollIntoView(item);
  Invalidate();
}

// Moves from the focused item, not the selected one. With no focus, Up, Down and Page Down start
// at item 0. Space selects the focused item, or toggles it with Ctrl in multi-selection mode.
// Ctrl+A selects all. Handled keys are set to 0.
void TListView::KeyDown(int& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  int count = FItems->Count();
  if (count == 0) return;
  int current = FFocused ? FFocused->Index() : -1;
  int page = std::max(1, VisibleRows() - 1);
  int target;
  switch (key) {
  case VK_UP:
    target = current < 0 ? 0 : std::max(0, current - 1);
    break;
  case VK_DOWN:
    target = std::min(count - 1, current + 1);
    break;
  case VK_HOME:
    target = 0;
    break;
  case VK_END:
    target = count - 1;
    break;
  case VK_PRIOR:
    target = std::max(0, current - page);
    break;
  case VK_NEXT:
    target = std::min(count - 1, std::max(0, current) + page);
    break;
  case VK_SPACE:
    if (FFocused && FMultiSelect && shift.Contains(ssCtrl))
      ItemSelecting(FFocused, !FFocused->FSelected);
    else if (FFocused)
      ItemSelecting(FFocused, true);
    key = 0;
    return;
  case 'A':
    if (!shift.Contains(ssCtrl)) return;
    SelectAll();
    key = 0;
    return;
  default:
    return;
  }
  key = 0;
  MoveFocus(target, shift);
}

// Draws the edge and background, then the header, then rows from the top index until one would
// start below the inner area, and the scroll bar last.
void TListView::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (FBorderStyle != bsNone) DrawSunkenEdge(canvas, r);
  FillRect(canvas, r, EffectiveColor());
  canvas->SetFont(Font());
  TRect inner = InnerRect();
  DrawHeader(canvas, inner);
  int h = RowHeight(), top = inner.Top + HeaderHeight();
  for (int i = FTopIndex; i < FItems->Count(); ++i) {
    int y = top + (i - FTopIndex) * h;
    if (y >= inner.Bottom) break;
    DrawItem(canvas, FItems->Item(i), Rect(inner.Left, y, inner.Right, y + h));
  }
  if (TRect bar = ScrollBarRect(); bar.Width() > 0)
    DrawScrollBar(canvas, bar, LayOutScrollBar(bar, FItems->Count(), VisibleRows(), FTopIndex));
}

// The header: one raised button face per column with its caption, and an empty one for the rest.
void TListView::DrawHeader(TCanvas* canvas, const TRect& inner) {
  // Draws nothing when there is no header.
  int h = HeaderHeight();
  if (h == 0) return;
  int x = inner.Left;
  // One raised section: button face, a highlight and dark-shadow ring, then a face and shadow
  // ring, with the caption inset 4 pixels and vertically centred.
  auto section = [&](const TRect& rect, const String& caption, TAlignment alignment) {
    TRect face = rect;
    FillRect(canvas, face, clBtnFace);
    Frame3D(canvas, face, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, face, clBtnFace, clBtnShadow, 1);
    if (caption.empty()) return;
    InflateRect(face, -4, 0);
    canvas->Font()->SetColor(clBtnText);
    canvas->Brush()->SetStyle(bsClear);
    DrawCaptionText(canvas, face, caption, false, alignment, tlCenter, false);
    canvas->Brush()->SetStyle(bsSolid);
  };
  // Columns run left to right until the inner area's right edge, each cut at that edge. Zero-width
  // columns draw nothing. Space after the last column gets an empty section.
  for (int i = 0; i < FColumns->Count() && x < inner.Right; ++i) {
    const TListColumn* column = FColumns->Items(i);
    TRect rect =
        Rect(x, inner.Top, std::min<int64_t>(int64_t{x} + column->Width(), inner.Right), inner.Top + h);
    if (rect.Width() > 0) section(rect, column->Caption(), column->Alignment());
    x = rect.Right;
  }
  if (x < inner.Right) section(Rect(x, inner.Top, inner.Right, inner.Top + h), {}, taLeftJustify);
}

// Lays out the images, then a label as wide as the caption plus two gaps, but never wider than the
// first column in report style. In report style the sub-items follow in the later columns.
void TListView::DrawItem(TCanvas* canvas, const TListItem* item, const TRect& row) {
  int h = row.Height();
  // In report style the caption stands in the first column; otherwise across the whole row.
  bool report = FViewStyle == vsReport && FColumns->Count() > 0;
  // Without columns, report style draws like the other styles.
  int captionRight =
      report ? std::min<int64_t>(int64_t{row.Left} + FColumns->Items(0)->Width(), row.Right) : row.Right;
  int x = row.Left + TextGap;
  if (FStateImages) {
    if (item->StateIndex() > 0)
      FStateImages->Draw(canvas, x, row.Top + (h - FStateImages->Height()) / 2, item->StateIndex());
    x += FStateImages->Width();
  }
  if (FSmallImages) {
    FSmallImages->Draw(canvas, x, row.Top + (h - FSmallImages->Height()) / 2, item->ImageIndex());
    x += FSmallImages->Width();
  }
  TRect label =
      Rect(x, row.Top,
           std::min<int64_t>(int64_t{x} + canvas->TextWidth(item->Caption()) + 2 * TextGap, captionRight),
           row.Bottom);
  TColor text = Font()->Color();
  if (item->Selected()) {
    FillRect(canvas, label, clHighlight);
    text = clHighlightText;
  }
  DrawRowText(canvas, label, label.Left + TextGap, item->Caption(), text);
  // The focus frame's dots are the inverse of the colour beneath: the highlight when selected, the
  // view's own colour otherwise.
  if (item == FFocused && Focused() && label.Width() > 0)
    DrawFocusFrame(canvas, label, item->Selected() ? clHighlight : EffectiveColor());
  if (!report) return;
  int left = captionRight;
  // Column c shows sub-item c-1, inset by two gaps. Missing sub-items leave their column blank,
  // and columns past the right edge are not reached.
  for (int c = 1; c < FColumns->Count() && left < row.Right; ++c) {
    int right = std::min<int64_t>(int64_t{left} + FColumns->Items(c)->Width(), row.Right);
    if (c - 1 < item->SubItems()->Count())
      DrawRowText(canvas, Rect(left, row.Top, right, row.Bottom), left + 2 * TextGap,
                  item->SubItems()->Get(c - 1), Font()->Color());
    left = right;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Items and nodes in form files. A view's items are no collection items themselves (they live in
// the view's own order), so a form file reaches them through a collection of stand-ins built afresh
// each time it is asked for: each stand-in reads and writes one real item, adding a stand-in adds a
// real item, and a real item whose stand-in is gone is deleted.

namespace {

// Declares a stand-in class under the name of what it stands for, so that messages about a form
// file speak of list items and tree nodes.
#define VCL_IMPLEMENT_STAND_IN(T, Name)                                                                      \
  const TMetaClass& T::StaticClass() {                                                                       \
    static const TMetaClass meta(Name, &TCollectionItem::StaticClass(), nullptr, [](TMetaClass& m) {         \
      TPropertyTable<T> p(m);                                                                                \
      T::DeclareProperties(p);                                                                               \
    });                                                                                                      \
    return meta;                                                                                             \
  }                                                                                                          \
  void T::DeclareProperties([[maybe_unused]] TPropertyTable<T>& P)

// A collection of stand-ins for the real things of type R: Refresh mirrors them, a change of the
// stand-ins is carried over to them.
template <class R> class TStandIns : public TCollection {
public:
  TStandIns() {
    OnChange = [this](TObject*) {
      if (!FSyncing) DeleteOrphans();
    };
  }
  // The handler captures this, so it is cleared before the collection is torn down.
  ~TStandIns() override { OnChange = nullptr; }
  // Stand-ins for `reals`, in their order; nothing real changes.
  void Refresh(const std::vector<R*>& reals) {
    FSyncing = true;
    Clear();
    for (R* r : reals)
      Bind(Add(), r);
    FSyncing = false;
  }

protected:
  // Lets CreateItem tell a Refresh, which must create no real item, from a form file adding an
  // entry.
  bool Syncing() const { return FSyncing; }
  virtual std::vector<R*> Reals() const = 0;
  virtual R* RealOf(TCollectionItem* item) const = 0;
  virtual void Bind(TCollectionItem* item, R* real) = 0;
  virtual void DeleteReal(R* real) = 0;

private:
  void DeleteOrphans() {
    std::vector<R*> kept;
    for (int i = 0; i < Count(); ++i)
      kept.push_back(RealOf(Items(i)));
    for (R* r : Reals())
      if (std::find(kept.begin(), kept.end(), r) == kept.end()) DeleteReal(r);
  }
  bool FSyncing = false;
};

// Holds no data of its own. Every property reads or writes the list item it is bound to.
class TStoredListItem : public TCollectionItem {
  VCL_DECLARE_CLASS(TStoredListItem, TCollectionItem)
  TStoredListItem(TCollection* owner, TListItem* item) : TCollectionItem(owner), Item(item) {}
  const String& Caption() const { return Item->Caption(); }
  void SetCaption(const String& v) { Item->SetCaption(v); }
  int ImageIndex() const { return Item->ImageIndex(); }
  void SetImageIndex(int v) { Item->SetImageIndex(v); }
  int StateIndex() const { return Item->StateIndex(); }
  void SetStateIndex(int v) { Item->SetStateIndex(v); }
  bool Selected() const { return Item->Selected(); }
  void SetSelected(bool v) { Item->SetSelected(v); }
  TListItem* Item;
};

// Registered under the name TListItem, so form files and their messages speak of list items.
VCL_IMPLEMENT_STAND_IN(TStoredListItem, "TListItem") {
  P.Str("Caption", &TStoredListItem::Caption, &TStoredListItem::SetCaption).DefaultStr("");
  P.Integer("ImageIndex", &TStoredListItem::ImageIndex, &TStoredListItem::SetImageIndex).Default(-1);
  P.Integer("StateIndex", &TStoredListItem::StateIndex, &TStoredListItem::SetStateIndex).Default(-1);
  P.Boolean("Selected", &TStoredListItem::Selected, &TStoredListItem::SetSelected).Default(false);
}

class TStoredListItems : public TStandIns<TListItem> {
public:
  explicit TStoredListItems(TListView* view) : View(view) {}

protected:
  TCollectionItem* CreateItem() override {
    return new TStoredListItem(this, Syncing() ? nullptr : View->Items()->Add());
  }
  std::vector<TListItem*> Reals() const override {
    std::vector<TListItem*> reals;
    for (int i = 0; i < View->Items()->Count(); ++i)
      reals.push_back(View->Items()->Item(i));
    return reals;
  }
  TListItem* RealOf(TCollectionItem* item) const override {
    return static_cast<TStoredListItem*>(item)->Item;
  }
  void Bind(TCollectionItem* item, TListItem* real) override {
    static_cast<TStoredListItem*>(item)->Item = real;
  }
  // Deletes by the item's current index, which also clears its focus and anchor in the view.
  void DeleteReal(TListItem* real) override { View->Items()->Delete(real->Index()); }

private:
  TListView* View;
};

class TStoredTreeNodes;

class TStoredTreeNode : public TCollectionItem {
  VCL_DECLARE_CLASS(TStoredTreeNode, TCollectionItem)
  TStoredTreeNode(TCollection* owner, TTreeNode* node) : TCollectionItem(owner), Node(node) {}
  ~TStoredTreeNode() override;
  const String& Text() const { return Node->Text(); }
  void SetText(const String& v) { Node->SetText(v); }
  int ImageIndex() const { return Node->ImageIndex(); }
  void SetImageIndex(int v) { Node->SetImageIndex(v); }
  int StateIndex() const { return Node->StateIndex(); }
  void SetStateIndex(int v) { Node->SetStateIndex(v); }
  bool Expanded() const { return Node->Expanded(); }
  void SetExpanded(bool v) { Node->SetExpanded(v); }
  bool Selected() const { return Node->Selected(); }
  void SetSelected(bool v);
  TCollection* Children() const;
  TTreeNode* Node;

private:
  mutable std::unique_ptr<TStoredTreeNodes> FChildren;
};

class TStoredTreeNodes : public TStandIns<TTreeNode> {
public:
  TStoredTreeNodes(TTreeView* view, TTreeNode* parent) : View(view), Parent(parent) {}
  TTreeView* View;
  TTreeNode* Parent; // nullptr: the top level

protected:
  TCollectionItem* CreateItem() override {
    return new TStoredTreeNode(this, Syncing() ? nullptr : View->Items()->AddChild(Parent, ""));
  }
  // The current children of Parent, or the roots, in order.
  std::vector<TTreeNode*> Reals() const override {
    std::vector<TTreeNode*> reals;
    int n = Parent ? Parent->Count() : View->Items()->RootCount();
    for (int i = 0; i < n; ++i)
      reals.push_back(Parent ? Parent->Item(i) : View->Items()->Root(i));
    return reals;
  }
  TTreeNode* RealOf(TCollectionItem* item) const override {
    return static_cast<TStoredTreeNode*>(item)->Node;
  }
  void Bind(TCollectionItem* item, TTreeNode* real) override {
    static_cast<TStoredTreeNode*>(item)->Node = real;
  }
  // Deleting a node also frees its subtree and clears a selection inside it.
  void DeleteReal(TTreeNode* real) override { View->Items()->Delete(real); }
};

TStoredTreeNode::~TStoredTreeNode() = default;

// Setting true selects the node, which also expands its ancestors. Setting false clears the
// selection only when this node holds it.
void TStoredTreeNode::SetSelected(bool v) {
  TTreeView* view = Node->TreeView();
  if (v)
    view->SetSelected(Node);
  else if (Node->Selected())
    view->SetSelected(nullptr);
}

TCollection* TStoredTreeNode::Children() const {
  auto* owner = static_cast<TStoredTreeNodes*>(Collection());
  if (!FChildren) FChildren = std::make_unique<TStoredTreeNodes>(owner->View, Node);
  FChildren->Parent = Node;
  std::vector<TTreeNode*> reals;
  for (int i = 0; i < Node->Count(); ++i)
    reals.push_back(Node->Item(i));
  FChildren->Refresh(reals);
  return FChildren.get();
}

// Registered under the name TTreeNode. The nested Items property holds the children, so a form
// file stores the tree level by level.
VCL_IMPLEMENT_STAND_IN(TStoredTreeNode, "TTreeNode") {
  P.Str("Text", &TStoredTreeNode::Text, &TStoredTreeNode::SetText).DefaultStr("");
  P.Integer("ImageIndex", &TStoredTreeNode::ImageIndex, &TStoredTreeNode::SetImageIndex).Default(-1);
  P.Integer("StateIndex", &TStoredTreeNode::StateIndex, &TStoredTreeNode::SetStateIndex).Default(-1);
  P.Boolean("Expanded", &TStoredTreeNode::Expanded, &TStoredTreeNode::SetExpanded).Default(false);
  P.Boolean("Selected", &TStoredTreeNode::Selected, &TStoredTreeNode::SetSelected).Default(false);
  P.Collection("Items", &TStoredTreeNode::Children);
}

} // namespace

TCollection* TTreeView::StoredItems() const {
  auto* stored = static_cast<TStoredTreeNodes*>(FStoredItems.get());
  std::vector<TTreeNode*> roots;
  for (int i = 0; i < FItems->RootCount(); ++i)
    roots.push_back(FItems->Root(i));
  stored->Refresh(roots);
  return stored;
}

TCollection* TListView::StoredItems() const {
  auto* stored = static_cast<TStoredListItems*>(FStoredItems.get());
  std::vector<TListItem*> items;
  for (int i = 0; i < FItems->Count(); ++i)
    items.push_back(FItems->Item(i));
  stored->Refresh(items);
  return stored;
}

namespace {
std::unique_ptr<TCollection> MakeStoredTreeNodes(TTreeView* view) {
  return std::make_unique<TStoredTreeNodes>(view, nullptr);
}
std::unique_ptr<TCollection> MakeStoredListItems(TListView* view) {
  return std::make_unique<TStoredListItems>(view);
}
} // namespace
