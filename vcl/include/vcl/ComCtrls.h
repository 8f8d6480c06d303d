// Common controls: the animation control and the status bar.
#pragma once

#include <vcl/ExtCtrls.h>

#include <functional>
#include <memory>
#include <vector>

enum TCommonAVI {
  aviNone,
  aviFindFolder,
  aviFindFile,
  aviFindComputer,
  aviCopyFiles,
  aviCopyFile,
  aviRecycleFile,
  aviEmptyRecycle,
  aviDeleteFile
};
VCL_ENUM_NAMES(TCommonAVI, "aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles",
               "aviCopyFile", "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile")

// Draws frame `frame` (1-based) of a clip on `canvas`, which covers exactly one frame.
using TFrameDrawer = std::function<void(TCanvas* canvas, int frame)>;

// Plays a silent clip: a series of frames shown one after another on a timer. The clip is a list
// of bitmaps (SetFrames), a drawing routine (SetFrameDrawer), or one of the built-in common clips
// (CommonAVI). Frames are numbered from 1.
class TAnimate : public TCustomControl {
  VCL_DECLARE_CLASS(TAnimate, TCustomControl)
  static constexpr bool DefaultActive = false;
  static constexpr bool DefaultAutoSize = true;
  static constexpr bool DefaultCenter = true;
  static constexpr TCommonAVI DefaultCommonAVI = aviNone;
  static constexpr int DefaultRepetitions = 0;
  static constexpr int DefaultStartFrame = 1;
  static constexpr bool DefaultTransparent = true;
  // Milliseconds a frame stays on screen.
  static constexpr int DefaultFrameInterval = 80;

  explicit TAnimate(TComponent* owner);
  ~TAnimate() override;

  // Playing: from StartFrame to StopFrame, Repetitions times (0: until stopped).
  bool Active() const { return FActive; }
  void SetActive(bool v);
  // Sizes the control to one frame.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool Center() const { return FCenter; }
  void SetCenter(bool v);
  TCommonAVI CommonAVI() const { return FCommonAVI; }
  void SetCommonAVI(TCommonAVI v);
  int Repetitions() const { return FRepetitions; }
  void SetRepetitions(int v);
  int StartFrame() const { return FStartFrame; }
  void SetStartFrame(int v);
  // 0 until a clip is open; opening one sets it to the last frame.
  int StopFrame() const { return FStopFrame; }
  void SetStopFrame(int v);
  // The background shows the parent's colour, and each frame's background colour (its
  // bottom-left pixel) is left out.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);

  int FrameCount() const { return FFrameCount; }
  int FrameWidth() const { return FFrameWidth; }
  int FrameHeight() const { return FFrameHeight; }
  // The frame shown now.
  int CurrentFrame() const { return FCurrentFrame; }
  int FrameInterval() const { return FFrameInterval; }
  void SetFrameInterval(int ms);

  // A clip of bitmaps, all of the first one's size; the control takes them.
  void SetFrames(std::vector<std::unique_ptr<TBitmap>> frames);
  // A clip drawn frame by frame by `drawer` on a canvas of width x height.
  void SetFrameDrawer(int frameCount, int width, int height, TFrameDrawer drawer);

  // Plays frames `fromFrame` to `toFrame`, `count` times (0: until stopped).
  void Play(int fromFrame, int toFrame, int count);
  // Stops at the frame shown.
  void Stop();
  // Shows one frame without playing.
  void Seek(int frame);
  // Stops and drops the clip.
  void Reset();

  TNotifyEvent OnOpen;
  TNotifyEvent OnClose;
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

protected:
  void Paint() override;
  void Loaded() override;

private:
  void OpenClip(int frameCount, int width, int height);
  void CloseClip();
  void OpenCommonClip();
  void Advance(TObject* sender);
  void DrawFrame(TCanvas* canvas, int frame, const TRect& dest);
  void AdjustSize();
  TRect FrameRect() const;
  bool FActive = DefaultActive;
  bool FAutoSize = DefaultAutoSize;
  bool FCenter = DefaultCenter;
  TCommonAVI FCommonAVI = DefaultCommonAVI;
  int FRepetitions = DefaultRepetitions;
  int FStartFrame = DefaultStartFrame;
  int FStopFrame = 0;
  bool FTransparent = DefaultTransparent;
  int FFrameInterval = DefaultFrameInterval;
  int FFrameCount = 0, FFrameWidth = 0, FFrameHeight = 0;
  int FCurrentFrame = 1;
  int FPlayFrom = 1, FPlayTo = 1, FPlaysLeft = 0; // FPlaysLeft 0: until stopped
  std::vector<std::unique_ptr<TBitmap>> FFrames;
  TFrameDrawer FDrawer;
  std::unique_ptr<TBitmap> FFrameBuffer;
  TTimer* FTimer; // owned as a component
};

// The built-in clip of a common animation, drawn frame by frame: its frame count and size.
struct TCommonClip {
  int FrameCount = 0;
  int Width = 0;
  int Height = 0;
  TFrameDrawer Drawer;
};
TCommonClip CommonClip(TCommonAVI avi);

// ---------------------------------------------------------------------------------------------------------
// Status bars

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
VCL_ENUM_NAMES(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")

class TStatusPanels;

// One panel of a status bar: a text in a framed strip of fixed width (the last panel reaches the
// bar's right end).
class TStatusPanel : public TPersistent {
  VCL_DECLARE_CLASS(TStatusPanel, TPersistent)
  static constexpr int DefaultWidth = 50;
  explicit TStatusPanel(TStatusPanels* owner) : FOwner(owner) {}
  void Assign(const TPersistent* source) override;
  const String& Text() const { return FText; }
  void SetText(const String& v);
  int Width() const { return FWidth; }
  void SetWidth(int v);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel v);
  int Index() const;

private:
  void Changed();
  TStatusPanels* FOwner;
  String FText;
  int FWidth = DefaultWidth;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

// The panels of a status bar, in order from the left.
class TStatusPanels : public TPersistent {
  VCL_DECLARE_CLASS(TStatusPanels, TPersistent)
  TStatusPanels();
  ~TStatusPanels() override;
  void Assign(const TPersistent* source) override;
  TStatusPanel* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError for an index out of range.
  TStatusPanel* Items(int index) const;
  void Delete(int index);
  void Clear();
  TNotifyEvent OnChange;

private:
  friend class TStatusPanel;
  void Changed() { OnChange(this); }
  std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

// A strip at the bottom of a form: one simple text, or a row of panels.
class TStatusBar : public TCustomControl {
  VCL_DECLARE_CLASS(TStatusBar, TCustomControl)
  static constexpr bool DefaultSimplePanel = false;
  static constexpr bool DefaultSizeGrip = true;
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(const TStatusPanels* v) { FPanels->Assign(v); }
  // Shows SimpleText across the whole bar instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& v);
  // Diagonal grip lines at the right end while the form can be resized.
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool v);
  // Where panel `index` is drawn, in client coordinates.
  TRect PanelRect(int index) const;

protected:
  void Paint() override;

private:
  bool ShowsGrip() const;
  void DrawPanel(const TRect& rect, const String& text, TAlignment alignment, TStatusPanelBevel bevel);
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = DefaultSimplePanel;
  String FSimpleText;
  bool FSizeGrip = DefaultSizeGrip;
};
