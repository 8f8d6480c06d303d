// Controls: bounds, alignment, visibility, colour and font inheritance, painting, windows.
#pragma once

#include <vcl/Export.h>

#include <vcl/Classes.h>
#include <vcl/Graphics.h>

#include <memory>
#include <vector>

VCL_INTERFACE_BEGIN

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
VCL_ENUM_NAMES(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")

enum TControlStyleFlag {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents
};
using TControlStyle = TSet<TControlStyleFlag>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateFlag>;

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
                       mrNo = 7, mrAll = 8;

enum TCursor : int {
  crDefault = 0,
  crArrow = -2,
  crIBeam = -4,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHandPoint = -21
};

// Dragging one control onto another with the mouse: automatic drags start when the left button is held
// down on the control and the pointer moves; manual ones when code calls BeginDrag.
enum TDragMode { dmManual, dmAutomatic };
VCL_ENUM_NAMES(TDragMode, "dmManual", "dmAutomatic")
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// (Sender: the control under the pointer, Source: the dragged control, X, Y: the pointer in Sender's
// client coordinates, State, Accept: whether a drop here would be taken; false unless set)
using TDragOverEvent = TEvent<TObject*, TObject*, int, int, TDragState, bool&>;
// (Sender: the control dropped on, Source: the dragged control, X, Y in Sender's client coordinates)
using TDragDropEvent = TEvent<TObject*, TObject*, int, int>;
// (Sender: the dragged control, Target: the control it was dropped on, nullptr when the drag was
// cancelled or not accepted, X, Y: the drop point in Target's client coordinates)
using TEndDragEvent = TEvent<TObject*, TObject*, int, int>;

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject*, int&, TShiftState>;
using TKeyPressEvent = TEvent<TObject*, char&>;

constexpr int VK_RETURN = 13, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
              VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_APPS = 93, VK_F4 = 115;

class TWinControl;
class TPopupMenu;
struct TWindowImpl; // backend window record, private to vcl/src
using HWND = TWindowImpl*;

class TControl : public TComponent {
  VCL_DECLARE_CLASS(TControl, TComponent)
  explicit TControl(TComponent* owner);
  ~TControl() override;

  // A property every control has and each class publishes for itself, in its own place in its
  // table: `P.Add(ControlProperty("Color")).Default(clBtnFace)`.
  static const TPropInfo& ControlProperty(std::string_view name);

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  // The one place every size and position change goes through.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  virtual TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
  virtual int ClientWidth() const { return FWidth; }
  virtual int ClientHeight() const { return FHeight; }
  void SetClientWidth(int v);
  void SetClientHeight(int v);
  virtual void SetClientSize(int width, int height);
  virtual TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v);
  bool Visible() const { return FVisible; }
  // Whether the control shows on its parent: when it is visible, and always while it is being designed,
  // so that a designer can see, select and edit a hidden control (its Visible stays as it is).
  bool ShownOnParent() const { return FVisible || ComponentState().Contains(csDesigning); }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent up to a shown form visible.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool v);

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool v);
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* f) { FFont->Assign(f); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool v);
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool v);
  const String& Hint() const { return FHint; }
  void SetHint(const String& v) { FHint = v; }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c);
  // The menu a right click or the context-menu key pops up; cleared when the menu is freed.
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* v);

  static constexpr TDragMode DefaultDragMode = dmManual;
  static constexpr TCursor DefaultDragCursor = crDrag;
  // How far the pointer moves, held down, before a drag that did not start at once starts.
  static constexpr int DragThreshold = 5;
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode v) { FDragMode = v; }
  // The pointer's shape while this control is dragged over a control that accepts it.
  TCursor DragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor c) { FDragCursor = c; }
  // Starts dragging this control: at once, or once the pointer held down has moved DragThreshold
  // pixels from where it was pressed. The moves and the release of the pointer, which the backend
  // delivers to the control that saw the press, then drive the drag.
  void BeginDrag(bool immediate);
  // Ends this control's drag: dropped on the control under the pointer when `drop` is set and that
  // control accepted it, else cancelled; OnEndDrag follows either way.
  void EndDrag(bool drop);
  bool Dragging() const;
  // The cursor the drag shows now: DragCursor over a control that accepts it, crNoDrop elsewhere.
  static TCursor DragShowsCursor();
  // Asked while `source` is dragged over this control; raises OnDragOver. Accept stays false unless
  // a handler sets it.
  virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
  // `source` was dropped on this control; raises OnDragDrop.
  virtual void DragDrop(TObject* source, int x, int y);

  // The control's text: a label's or button's caption, a form's title.
  const String& Caption() const { return FText; }
  void SetCaption(const String& v) { SetText(v); }
  const String& Text() const { return FText; }
  void SetText(const String& v);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle s) { FControlStyle = s; }

  // Marks the control for painting at the next paint cycle.
  virtual void Invalidate();
  // Paints before returning.
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void Update();
  void BringToFront();
  void SendToBack();

  // The colour and font the control paints with (its own, or the parent's while Parent* is set).
  TColor EffectiveColor() const;

  virtual void Click();
  // Buttons answer: Enter presses the form's default button, Escape its cancel button.
  virtual bool IsDefaultButton() const { return false; }
  virtual bool IsCancelButton() const { return false; }
  // Alt with a letter or digit (`key`, upper case) offered to the form's controls in turn: true when
  // this one took it as its mnemonic. A windowed control offers it to its children.
  virtual bool DialogChar(int key);

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDrag;

  // Streaming: the enclosing control of a form file is the parent.
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

  // Backend entry points (called by vcl/src while delivering input).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void DblClick();
  // The pointer came over the control / left it (flat buttons show their frame meanwhile).
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // The user asked for a context menu at `screen`: the PopupMenu of this control, or else of the
  // nearest parent that has one, pops up there when its AutoPopup is set. True when one did.
  bool ContextMenuRequested(TPoint screen);

protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual void TextChanged() { Invalidate(); }
  virtual void FontChanged();
  virtual void ColorChanged() { Invalidate(); }
  virtual void VisibleChanged();
  virtual void EnabledChanged() { Invalidate(); }
  // Called when the parent's colour or font changes, so Parent* settings follow.
  virtual void ParentColorChanged();
  virtual void ParentFontChanged();
  // Bounds changed: the backend moves a window, the parent re-aligns.
  virtual void BoundsChanged();
  void RequestAlign();
  // Stores bounds without going through SetBounds (for derived classes resizing themselves
  // outside their own SetBounds rules).
  void SetBoundsDirect(int left, int top, int width, int height);
  void SetVisibleDirect(bool v) { FVisible = v; }

  TControlStyle FControlStyle;
  bool FMouseDownInside = false;

private:
  friend class TWinControl;
  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = false;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FShowHint = false;
  bool FParentShowHint = true;
  String FHint;
  TCursor FCursor = crDefault;
  TPopupMenu* FPopupMenu = nullptr;
  TDragMode FDragMode = DefaultDragMode;
  TCursor FDragCursor = DefaultDragCursor;
  String FText;
  bool FAdoptingFont = false;
};

// A control without a window: paints on its parent's surface through Canvas while Paint runs.
class TGraphicControl : public TControl {
  VCL_DECLARE_CLASS(TGraphicControl, TControl)
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  // Valid while Paint runs (and for measuring text at any time).
  TCanvas* Canvas() const { return FCanvas.get(); }
  // Backend: paints the control on `target` (already offset to the control's origin and clipped).
  void PaintTo(TCanvas* target);

protected:
  virtual void Paint() {}

private:
  std::unique_ptr<TCanvas> FCanvas;
};

// A control with a native window, created on demand; it holds child controls.
class TWinControl : public TControl {
  VCL_DECLARE_CLASS(TWinControl, TControl)
  explicit TWinControl(TComponent* owner);
  // Frees the child controls first: they still need this parent while they go.
  ~TWinControl() override;
  // As ControlProperty, with TabOrder, TabStop and the key and focus events too.
  static const TPropInfo& WinControlProperty(std::string_view name);

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int index) const { return FControls.at(index); }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  bool ContainsControl(const TControl* c) const;
  bool DialogChar(int key) override;

  HWND Handle(); // creates the window when it has none
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  void DestroyHandle();
  void RecreateWnd();

  // The three-dimensional look of the control's frame; while ParentCtl3D is set it is the parent's.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool v);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool v);

  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int v);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v) { FTabStop = v; }
  bool Focused() const;
  virtual bool CanFocus() const;
  virtual void SetFocus();

  // Lays out aligned children in the client area.
  void Realign();
  void Invalidate() override;
  void Repaint() override;
  void SetBounds(int left, int top, int width, int height) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

  // Backend entry points.
  virtual void KeyDown(int& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // Paints the window's own face and its graphic children; `canvas` covers the client area.
  void PaintWindow(TCanvas* canvas, const TRect& area);
  // Paints the control and every child, windowed ones included, with its client area's top-left
  // corner at (x, y) of `canvas` (a bitmap's, typically); the window is created when it has none.
  void PaintTo(TCanvas* canvas, int x, int y);
  TWindowImpl* WindowImpl() const { return FHandle; }

protected:
  // Creates the backend window and pushes the whole state to it. Overrides call the inherited
  // version first, then push what they add.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // What the window is: a plain painted surface unless a control maps onto a native widget.
  virtual void CreateWindowHandle();
  // For CreateWindowHandle overrides that map the control onto a native widget: records the
  // window the backend made for it.
  void SetWindowHandle(HWND window) { FHandle = window; }
  // Paints the face (before graphic children); the default fills with the effective colour.
  virtual void PaintBackground(TCanvas* canvas, const TRect& area);
  virtual void PaintFace(TCanvas* /*canvas*/) {}
  void FontChanged() override;
  void ColorChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void TextChanged() override;
  void BoundsChanged() override;
  virtual void AlignControls(TRect& rect);
  void Loaded() override;
  // Ctl3D changed: the frame is drawn again.
  virtual void Ctl3DChanged() { Invalidate(); }

  std::vector<TControl*> FControls;

private:
  friend struct TWindowImpl;
  friend class TControl;
  static bool Intersects(const TControl* c, const TRect& area);
  TWindowImpl* FHandle = nullptr;
  int FWinControlCount = 0; // windowed children, for the tab order of the next one
  int FTabOrder = -1;
  bool FTabStop = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  void AdoptCtl3D(bool v);
  int FAlignLevel = 0;
};

// A windowed control that paints itself through Canvas.
class TCustomControl : public TWinControl {
  VCL_DECLARE_CLASS(TCustomControl, TWinControl)
  explicit TCustomControl(TComponent* owner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return FCanvas.get(); }

protected:
  virtual void Paint() {}
  void PaintFace(TCanvas* canvas) override;

private:
  std::unique_ptr<TCanvas> FCanvas;
};

VCL_INTERFACE_END
