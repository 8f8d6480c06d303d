#include "LumoMarquee.h"

#include "Lumo.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

VCL_IMPLEMENT_COMPONENT(TLumoMarquee, TLabel) {
  P.Integer("ScrollSpeed", &TLumoMarquee::ScrollSpeed, &TLumoMarquee::SetScrollSpeed)
      .Default(DefaultScrollSpeed);
  P.Enum("ScrollDirection", &TLumoMarquee::ScrollDirection, &TLumoMarquee::SetScrollDirection);
  P.Integer("ScrollIncrement", &TLumoMarquee::ScrollIncrement, &TLumoMarquee::SetScrollIncrement)
      .Default(DefaultScrollIncrement);
  P.Integer("StartPosition", &TLumoMarquee::StartPosition, &TLumoMarquee::SetStartPosition);
}

namespace {

// Positions move by any increment a caller sets; far out they stick at the ends of the range instead
// of overflowing, and the wrap-round rules bring them back.
int Moved(int position, int64_t delta) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{position} + delta, INT_MIN, INT_MAX));
}

} // namespace

TLumoMarquee::TLumoMarquee(TComponent* owner) : TLabel(owner) {
  FHorizontalPhase = cdRight;
  FVerticalPhase = cdDown;
  FStartPosition = InitialStartPosition;
  FScrollIncrement = DefaultScrollIncrement;
  FScrollSpeed = DefaultScrollSpeed;
  FTextWidth = 0;
  FX = FStartPosition;
  FY = InitialTop;
  FTimer = new TTimer(this);
  FTimer->SetOnTimer(TNotifyEvent(this, &TLumoMarquee::OnTimer));
  FTimer->SetEnabled(false);
  FTimer->SetInterval(FScrollSpeed);
}

TLumoMarquee::~TLumoMarquee() {
  Destroying();
  FreeAndNil(FTimer);
}

void TLumoMarquee::SetScrollSpeed(int value) {
  FScrollSpeed = value;
  FTimer->SetInterval(value);
}

void TLumoMarquee::SetStartPosition(int value) {
  FStartPosition = value;
  FX = value;
  Invalidate();
}

void TLumoMarquee::Start() {
  FTimer->SetEnabled(true);
}

void TLumoMarquee::Stop() {
  FTimer->SetEnabled(false);
}

void TLumoMarquee::OnTimer(TObject* /*sender*/) {
  Step();
  Invalidate();
}

void TLumoMarquee::Step() {
  const int64_t inc = FScrollIncrement;
  switch (FScrollDirection) {
  case sdLeftToRight:
    FX = FX < Width() ? Moved(FX, inc) : -FTextWidth; // re-enter from the left
    break;
  case sdRightToLeft:
    FX = -FTextWidth < FX ? Moved(FX, -inc) : Width(); // re-enter from the right
    break;
  case sdAlternateSideways:
    StepSideways();
    break;
  case sdUpToDown:
    FY = FY < Height() ? Moved(FY, inc) : -FTextHeight; // re-enter from the top
    break;
  case sdDownToUp:
    FY = -FTextHeight < FY ? Moved(FY, -inc) : Height(); // re-enter from the bottom
    break;
  case sdAlternateUpDown:
    StepUpDown();
    break;
  }
}

// A turn moves the text one step the new way in the same tick, so it never rests at an edge.
void TLumoMarquee::StepSideways() {
  const int64_t inc = FScrollIncrement;
  if (FHorizontalPhase == cdLeft) {
    if (FX > 0) {
      FX = Moved(FX, -inc);
    } else {
      FHorizontalPhase = cdRight;
      FX = Moved(FX, inc);
    }
  } else if (int64_t{FX} + FTextWidth < Width()) {
    FX = Moved(FX, inc);
  } else {
    FHorizontalPhase = cdLeft;
    FX = Moved(FX, -inc);
  }
}

void TLumoMarquee::StepUpDown() {
  const int64_t inc = FScrollIncrement;
  if (FVerticalPhase == cdDown) {
    if (FY > 0) {
      FY = Moved(FY, -inc);
    } else {
      FVerticalPhase = cdUp;
      FY = Moved(FY, inc);
    }
  } else if (int64_t{FY} + FTextHeight < Height()) {
    FY = Moved(FY, inc);
  } else {
    FVerticalPhase = cdDown;
    FY = Moved(FY, -inc);
  }
}

void TLumoMarquee::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  FTextWidth = canvas->TextWidth(Caption());
  FTextHeight = std::abs(Font()->Height());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  canvas->TextOut(FX, FY, Caption());
}

namespace LumoMarquee {
void Register() {
  RegisterComponents(Lumo::PaletteName, {&TLumoMarquee::StaticClass()});
}
} // namespace LumoMarquee
