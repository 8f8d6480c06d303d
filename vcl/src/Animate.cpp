// The animation control and its built-in clips.
#include <vcl/ComCtrls.h>

#include <algorithm>
#include <cmath>

// Built-in clips, drawn with the canvas: a magnifier searching over a page, a folder or a computer,
// and a page flying between a folder and a folder or a bin.

namespace {

constexpr double Pi = 3.14159265358979323846;

// Draws a page whose top-right corner is cut off by a fold a quarter of its width, with grey text
// lines every 4 pixels between the fold and the bottom. For the flying page (16 × 20), the fold is
// 4 and the lines lie at t + 7, t + 11 and t + 15, because the loop stops before t + h − 3 = t +
// 17.
void Page(TCanvas* c, int l, int t, int w, int h) {
  int fold = w / 4;
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clWhite);
  c->Polygon({{l, t}, {l + w - fold, t}, {l + w - 1, t + fold}, {l + w - 1, t + h - 1}, {l, t + h - 1}});
  // The crease runs down from where the top edge is cut, then across to l + w, one past the
  // polygon's last column.
  c->MoveTo(l + w - fold, t);
  c->LineTo(l + w - fold, t + fold);
  c->LineTo(l + w, t + fold);
  c->Pen()->SetColor(clGray);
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

// A silver case over the top two thirds with a teal screen inset by 3 pixels, and a stand from w /
// 4 to 3w / 4 starting 2 pixels below the case. At the search size (h = 34), the case ends at t +
// 22 and the stand spans t + 24 to t + 34.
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

// A bin that narrows by 3 pixels on each side towards the bottom, with vertical ribs every 5
// pixels that stop 3 pixels short of its top and bottom.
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

// The handle is drawn first as three 1-pixel diagonals side by side, so the lens centred on (cx,
// cy) covers its inner end. The white stroke is a glint on the glass.
void Magnifier(TCanvas* c, int cx, int cy) {
  c->Pen()->SetColor(clBlack);
  for (int d = 0; d < 3; ++d) {
    c->MoveTo(cx + 5 + d, cy + 6);
    c->LineTo(cx + 12 + d, cy + 13);
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(RGB(176, 224, 255));
  c->Ellipse(cx - 8, cy - 8, cx + 9, cy + 9);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(cx - 4, cy - 2);
  c->LineTo(cx - 2, cy - 4);
}

// Frame counts and frame sizes of the two clip families; CommonClip pairs each with its drawer.
constexpr int SearchFrames = 24, SearchWidth = 48, SearchHeight = 50;
constexpr int FlightFrames = 20, FlightWidth = 272, FlightHeight = 60;

// Each frame redraws the searched object at (6, 8) and puts the magnifier on an ellipse around
// (24, 22), 9 pixels across and 8 high. It moves 15° per frame, one turn per 24 frames: frame 1
// gives angle 0 and centre (33, 22), frame 7 gives 90° and (24, 30).
TFrameDrawer SearchDrawer(void (*object)(TCanvas*, int, int, int, int)) {
  return [object](TCanvas* c, int frame) {
    object(c, 6, 8, 28, 34);
    double a = 2 * Pi * (frame - 1) / SearchFrames;
    Magnifier(c, 24 + static_cast<int>(std::lround(9 * std::cos(a))),
              22 + static_cast<int>(std::lround(8 * std::sin(a))));
  };
}

// The page moves from x = 30 at frame 1 to x = 230 at frame 20 along a half sine, rising up to 18
// pixels above y = 22. Frame 10 has t = 9/19, so x = 30 + 95 = 125 and y = 22 − 18 = 4. With no
// source folder (emptying the bin), the page still starts at x = 30.
TFrameDrawer FlightDrawer(bool fromFolder, bool toBin) {
  return [fromFolder, toBin](TCanvas* c, int frame) {
    if (fromFolder) Folder(c, 12, 20, 40, 32);
    if (toBin)
      Bin(c, 224, 16, 32, 40);
    else
      Folder(c, 220, 20, 40, 32);
    double t = static_cast<double>(frame - 1) / (FlightFrames - 1);
    int x = 30 + static_cast<int>(std::lround(t * 200));
    int y = 22 - static_cast<int>(std::lround(std::sin(t * Pi) * 18));
    Page(c, x, y, 16, 20);
  };
}

} // namespace

// Copy clips fly into a folder, recycle and delete clips into a bin, and the empty-bin clip has no
// source folder. aviNone, and any value not listed, falls through to a default-constructed clip;
// SetCommonAVI never asks for aviNone.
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
  case aviNone:
    break;
  }
  return {};
}

// ---------------------------------------------------------------------------------------------------------
// TAnimate

VCL_IMPLEMENT_COMPONENT(TAnimate, TCustomControl) {
  P.Add(ControlProperty("Align"));
  P.Boolean("Active", &TAnimate::Active, &TAnimate::SetActive).Default(DefaultActive);
  P.Boolean("AutoSize", &TAnimate::AutoSize, &TAnimate::SetAutoSize).Default(DefaultAutoSize);
  P.Boolean("Center", &TAnimate::Center, &TAnimate::SetCenter).Default(DefaultCenter);
  P.Add(ControlProperty("Color"));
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

// The timer starts disabled; Play enables it, and each tick calls Advance. The control takes its
// parent's colour, which DrawFrame uses through EffectiveColor as the backdrop of drawn clips.
TAnimate::TAnimate(TComponent* owner) : TCustomControl(owner), FTimer(new TTimer(this)) {
  SetBoundsDirect(0, 0, 100, 80);
  SetParentColor(true);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FFrameInterval);
  FTimer->SetOnTimer([this](TObject* sender) { Advance(sender); });
}

// The timer is disabled and its handler dropped, so no tick can reach Advance while the control is
// torn down.
TAnimate::~TAnimate() {
  Destroying();
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer(nullptr);
}

// This is the shared tail of every way of opening a clip; callers close the old clip and install
// frames or a drawer first. The start frame is pulled into 1..frame count (start 30 on a 24-frame
// clip becomes 24; with no frames it becomes 1). The stop frame is reset to the whole clip, and
// SetTransparent is rerun so the new bitmaps get their key colour.
void TAnimate::OpenClip(int frameCount, int width, int height) {
  FFrameCount = std::max(0, frameCount);
  FFrameWidth = width;
  FFrameHeight = height;
  FStartFrame = std::clamp(FStartFrame, 1, std::max(1, FFrameCount));
  FStopFrame = FFrameCount;
  FCurrentFrame = FStartFrame;
  SetTransparent(FTransparent);
  AdjustSize();
  OnOpen(this);
  Invalidate();
}

// Playback stops first, so OnStop comes before OnClose, and OnClose fires only when a clip was
// open. StartFrame, Repetitions and FCommonAVI are kept. The frame buffer is dropped so the next
// drawn clip gets one of its own size.
void TAnimate::CloseClip() {
  if (FActive) Stop();
  bool wasOpen = FFrameCount > 0;
  FFrames.clear();
  FDrawer = nullptr;
  FFrameBuffer.reset();
  FFrameCount = FFrameWidth = FFrameHeight = 0;
  FStopFrame = 0;
  FCurrentFrame = 1;
  if (wasOpen) OnClose(this);
  Invalidate();
}

// Bitmap frames are cleared so DrawFrame takes the drawer path.
void TAnimate::OpenCommonClip() {
  TCommonClip clip = CommonClip(FCommonAVI);
  FFrames.clear();
  FDrawer = std::move(clip.Drawer);
  OpenClip(clip.FrameCount, clip.Width, clip.Height);
}

// Setting the current clip again does nothing while it is open, but reopens it when the control
// holds no frames. Any other value closes the old clip (OnClose) before opening the new one
// (OnOpen).
void TAnimate::SetCommonAVI(TCommonAVI v) {
  if (v == FCommonAVI && (v == aviNone || FFrameCount > 0)) return;
  CloseClip();
  FCommonAVI = v;
  if (v != aviNone) OpenCommonClip();
}

// Null and empty bitmaps are dropped first; if none remain, the control stays closed with no
// common clip. The frame size is the first remaining bitmap's, and each frame is drawn at its own
// size from the frame rectangle's corner. Three bitmaps with one null give a 2-frame clip.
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

// A non-positive count or size, or an empty drawer, leaves the control closed.
void TAnimate::SetFrameDrawer(int frameCount, int width, int height, TFrameDrawer drawer) {
  CloseClip();
  FCommonAVI = aviNone;
  if (frameCount <= 0 || width <= 0 || height <= 0 || !drawer) return;
  FDrawer = std::move(drawer);
  OpenClip(frameCount, width, height);
}

void TAnimate::Reset() {
  CloseClip();
  FCommonAVI = aviNone;
}

// Throws when no clip is open or when the range is reversed or outside 1..frame count: Play(5, 30,
// 0) on a 24-frame clip throws. The range and count are written back to StartFrame, StopFrame and
// Repetitions, and a count of 0 plays until stopped. Calling Play while already active restarts
// playback without OnStop.
void TAnimate::Play(int fromFrame, int toFrame, int count) {
  if (FFrameCount == 0) throw EInvalidOperation("The animation has no clip to play");
  if (fromFrame < 1 || toFrame > FFrameCount || fromFrame > toFrame)
    throw EInvalidOperation("Cannot play frames " + IntToStr(fromFrame) + " to " + IntToStr(toFrame) +
                            " of a clip of " + IntToStr(FFrameCount) + " frames");
  FStartFrame = FPlayFrom = fromFrame;
  FStopFrame = FPlayTo = toFrame;
  FRepetitions = FPlaysLeft = std::max(0, count);
  FCurrentFrame = fromFrame;
  FActive = true;
  FTimer->SetInterval(FFrameInterval);
  FTimer->SetEnabled(true);
  OnStart(this);
  Invalidate();
}

// The timer is disabled even when inactive; OnStop fires only when playback was running.
void TAnimate::Stop() {
  FTimer->SetEnabled(false);
  if (!FActive) return;
  FActive = false;
  OnStop(this);
  Invalidate();
}

// Seeking stops playback and clamps: Seek(0) shows frame 1, and Seek(99) on 24 frames shows frame
// 24.
void TAnimate::Seek(int frame) {
  if (FFrameCount == 0) return;
  Stop();
  FCurrentFrame = std::clamp(frame, 1, FFrameCount);
  Invalidate();
}

// One timer tick. Play(1, 3, 2) shows 1, 2, 3, wraps to 1 as FPlaysLeft drops to 1, shows 2, 3,
// then stops on 3 as it drops to 0. With a count of 0, the decrement is never reached, so the
// range wraps forever.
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

// While loading, only the flag is recorded, and Loaded starts playback once the clip is known.
// Otherwise a stop frame of 0 means the clip's last frame, and Play's checks apply, so activating
// with no clip throws.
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

// FActive is cleared before Play, so a stored range that Play rejects leaves the control inactive,
// and a stored Active with no clip is dropped. The stored stop frame is capped to the clip's size.
void TAnimate::Loaded() {
  TCustomControl::Loaded();
  if (FActive && FFrameCount > 0) {
    FActive = false;
    Play(FStartFrame, FStopFrame > 0 ? std::min(FStopFrame, FFrameCount) : FFrameCount, FRepetitions);
  } else {
    FActive = false;
  }
}

// Turning AutoSize off keeps the current size.
void TAnimate::SetAutoSize(bool v) {
  FAutoSize = v;
  AdjustSize();
}

void TAnimate::SetCenter(bool v) {
  FCenter = v;
  Invalidate();
}

// Negative counts become 0, which Play treats as endless.
void TAnimate::SetRepetitions(int v) {
  FRepetitions = std::max(0, v);
}

// Only the lower bound is enforced. While stopped, the shown frame follows, capped to the clip:
// StartFrame 40 on a 24-frame clip shows frame 24 but stores 40.
void TAnimate::SetStartFrame(int v) {
  FStartFrame = std::max(1, v);
  if (!FActive) FCurrentFrame = FFrameCount > 0 ? std::min(FStartFrame, FFrameCount) : FStartFrame;
  Invalidate();
}

// In SetActive and Loaded, 0 stands for the clip's last frame.
void TAnimate::SetStopFrame(int v) {
  FStopFrame = std::max(0, v);
}

// The interval is at least 1 ms.
void TAnimate::SetFrameInterval(int ms) {
  FFrameInterval = std::max(1, ms);
  FTimer->SetInterval(FFrameInterval);
}

// Each bitmap frame keys out its own bottom-left pixel. Drawn clips get no key because they are
// painted onto the control's colour.
void TAnimate::SetTransparent(bool v) {
  FTransparent = v;
  for (auto& frame : FFrames)
    frame->SetTransparentColor(v ? frame->Canvas()->Pixel(0, frame->Height() - 1) : clNone);
  Invalidate();
}

void TAnimate::AdjustSize() {
  if (FAutoSize && FFrameCount > 0) SetBounds(Left(), Top(), FFrameWidth, FFrameHeight);
}

// With Center set, the frame is centred, and it starts at a negative offset when it is larger than
// the control. A 48 × 50 frame in 100 × 80 starts at (26, 15); a 272-wide frame in 100 starts at x
// = −86.
TRect TAnimate::FrameRect() const {
  if (!FCenter) return Bounds(0, 0, FFrameWidth, FFrameHeight);
  return Bounds((Width() - FFrameWidth) / 2, (Height() - FFrameHeight) / 2, FFrameWidth, FFrameHeight);
}

// Bitmap frames are stored in order, frame n at index n − 1. Drawn frames reuse one buffer of the
// clip's size, refilled before each frame so nothing of the previous frame remains. Pen width and
// style are set here because the built-in drawers set only colours.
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

// The current frame is clamped because SetStartFrame can place it past the clip's end when no clip
// was open.
void TAnimate::Paint() {
  if (FFrameCount == 0) return;
  DrawFrame(Canvas(), std::clamp(FCurrentFrame, 1, FFrameCount), FrameRect());
}
