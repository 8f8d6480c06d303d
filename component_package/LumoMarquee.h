// TLumoMarquee: a label whose caption moves through the control on a timer, sideways or up and down,
// wrapping round or bouncing between the edges.
#pragma once

#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

enum TScrollDirection {
  sdLeftToRight,
  sdRightToLeft,
  sdAlternateSideways,
  sdUpToDown,
  sdDownToUp,
  sdAlternateUpDown
};
VCL_ENUM_NAMES(TScrollDirection, "sdLeftToRight", "sdRightToLeft", "sdAlternateSideways", "sdUpToDown",
               "sdDownToUp", "sdAlternateUpDown")

// The way a bouncing caption goes now. Vertically, cdDown is the phase in which the text rises
// (its top edge decreases) and cdUp the one in which it sinks.
enum TCurrentDirection { cdLeft, cdRight, cdDown, cdUp };
VCL_ENUM_NAMES(TCurrentDirection, "cdLeft", "cdRight", "cdDown", "cdUp")

class TLumoMarquee : public TLabel {
  VCL_DECLARE_CLASS(TLumoMarquee, TLabel)
  static constexpr int DefaultScrollSpeed = 500;
  static constexpr int DefaultScrollIncrement = 5;
  static constexpr TScrollDirection InitialScrollDirection = sdLeftToRight;
  static constexpr int InitialStartPosition = 0;
  static constexpr int InitialTop = 2;

  explicit TLumoMarquee(TComponent* owner);
  ~TLumoMarquee() override;

  // Milliseconds between two steps: the timer's interval (0 or less: the timer never ticks).
  int ScrollSpeed() const { return FScrollSpeed; }
  void SetScrollSpeed(int value);
  TScrollDirection ScrollDirection() const { return FScrollDirection; }
  void SetScrollDirection(TScrollDirection value) { FScrollDirection = value; }
  // Pixels moved per step.
  int ScrollIncrement() const { return FScrollIncrement; }
  void SetScrollIncrement(int value) { FScrollIncrement = value; }
  // The left edge the text starts from. Assigning it (in code or from a form file) moves the text's
  // left edge there at once; the motion goes on from it.
  int StartPosition() const { return FStartPosition; }
  void SetStartPosition(int value);

  // Starts / stops the timer; the text stays where it is and moving resumes from there.
  void Start();
  void Stop();
  bool Running() const { return FTimer->Enabled(); }

  // The tick handler: one step of the motion, then a repaint.
  void OnTimer(TObject* sender);

  // Where the text's top-left corner is, and the bounce phases.
  int TextLeft() const { return FX; }
  int TextTop() const { return FY; }
  TCurrentDirection HorizontalPhase() const { return FHorizontalPhase; }
  TCurrentDirection VerticalPhase() const { return FVerticalPhase; }
  // The caption's size as the last paint measured it (0 before the first paint).
  int MeasuredTextWidth() const { return FTextWidth; }
  int MeasuredTextHeight() const { return FTextHeight; }

protected:
  void Paint() override;

private:
  void Step();
  void StepSideways();
  void StepUpDown();
  TTimer* FTimer = nullptr;
  int FScrollSpeed = DefaultScrollSpeed;
  TScrollDirection FScrollDirection = InitialScrollDirection;
  int FScrollIncrement = DefaultScrollIncrement;
  int FStartPosition = InitialStartPosition;
  int FTextWidth = 0;
  int FTextHeight = 0;
  TCurrentDirection FHorizontalPhase = cdRight;
  TCurrentDirection FVerticalPhase = cdDown;
  int FX = InitialStartPosition;
  int FY = InitialTop;
};

namespace LumoMarquee {
void Register();
} // namespace LumoMarquee

LUMO_INTERFACE_END
