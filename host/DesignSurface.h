// A form being designed: the form in design mode, the components placed on it, the selection, and the
// mouse gestures that place, select, move and resize them. Everything a user does to a design form goes
// through here, without a window, so that it can be driven and checked headless; the workbench's window
// only shows Render() and hands the mouse in.
#pragma once

#include <vcl/Forms.h>
#include <vcl/Graphics.h>
#include <vcl/Resources.h>

#include "DesignAlign.h"
#include "DesignFormClass.h"
#include "DesignHistory.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

class TDesignSurface {
public:
  // Side of the square grab handles around a selected control.
  static constexpr int HandleSize = 6;
  // Side of the tile a component without a window shows as: its palette image and a frame.
  static constexpr int IconSize = 28;
  enum THandle { hNone = -1, hTopLeft, hTop, hTopRight, hRight, hBottomRight, hBottom, hBottomLeft, hLeft };

  // Starts with a new, empty form.
  TDesignSurface();
  ~TDesignSurface();
  TDesignSurface(const TDesignSurface&) = delete;
  TDesignSurface& operator=(const TDesignSurface&) = delete;

  // The form being designed; its owner marks it, and all it owns, as being designed.
  TForm* Form() const { return FForm; }
  // Replaces the form with a new empty one named Form1.
  void NewForm();
  // Reads a form file into a new design form; on an error (EFormFileError, EClassNotFound, ...) the
  // current form stays as it was and the error goes on.
  void LoadFromText(std::string_view text, const String& fileName);
  void LoadFromFile(const String& path);
  // A form brought back from a recovery copy: its file named `fileName` ("": a new form), its changes
  // not saved there.
  void LoadRecovered(std::string_view text, const String& fileName);
  // The form file text, exactly as the form writer writes it.
  String SaveToText() const;
  // The form as it is designed: a TForm, without the handlers kept for its own class, which names a class
  // and methods that only its program has. What a preview runs.
  String DesignText() const;
  // Writes the form file atomically (see ReplacesFile for what is refused).
  void SaveToFile(const String& path);
  // Whether writing `path` replaces a file there. A named pipe is refused (EInOutError) before anything
  // opens it: opening one to write waits until someone reads it.
  static bool ReplacesFile(const String& path);
  const String& FileName() const { return FFileName; }
  // Whether the form differs from what its file holds (undoing back to the saved state: it does not).
  bool Modified() const { return !FHistory.AtSaved(); }

  // Undo and redo: placing, deleting, moving, resizing, a property written through the inspector,
  // aligning and sizing are one step each; many steps deep.
  bool CanUndo() const { return FHistory.CanUndo(); }
  bool CanRedo() const { return FHistory.CanRedo(); }
  void Undo();
  void Redo();
  // Marks a change made from outside (the inspector) as one step; `what` names it for Undo. With `run`,
  // a change like the last one, of the same selection, joins its step (a run of key presses).
  void Commit(const String& what = "change", bool run = false);
  void CommitRun(const String& what);
  // What Undo (Redo) would take back (make again): "" when there is nothing.
  String UndoWhat() const { return FHistory.UndoWhat(); }
  String RedoWhat() const { return FHistory.RedoWhat(); }

  // Snapping to the grid for placing, moving and resizing (below 2: none).
  int GridSize() const { return FGridSize; }
  void SetGridSize(int size) { FGridSize = size; }
  // Whether placing, moving and resizing snap to the grid (and the grid shows).
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool snap);
  static constexpr int DefaultGridSize = 8;

  // The object tree: the form, its controls nested by parent, its other components, and menu items
  // under their menus, each level in the form's order.
  struct TObjectNode {
    TComponent* Component = nullptr;
    std::vector<TObjectNode> Children;
  };
  TObjectNode ObjectTree() const;
  // Changes whenever the components are made anew (an undo, a redo, another form): a view that keeps
  // pointers to them builds its items again then, even when the names and classes read the same.
  unsigned ComponentGeneration() const { return FComponentGeneration; }
  // Selects these components (nothing, or the form alone: the form), as a selection in the tree does.
  void SelectComponents(const std::vector<TComponent*>& components);

  // The clipboard's side: the selected components as form-file text ("": nothing but the form is
  // selected), and pasting such text onto the form (the pasted components are selected; one step).
  // Pasted onto their originals, they take free names and land a grid step lower and to the right.
  // Event handlers go with their components and are kept where the form's class has the method. A
  // single selected container takes the pasted controls; a paste where its copies would cover others
  // of the same kind lands a grid step further each time.
  String CopySelection() const;
  void PasteText(std::string_view text);

  // The selected controls (components without a window have no size) relative to the first selected
  // among those of the same parent; a control alone in its parent stays.
  bool CanArrangeSelection() const;
  void AlignSelection(TAlignKind how);
  void SizeSelection(TSizeKind how);

  // Brings the selected controls to the front of their parents' stacking order, or sends them to the
  // back; the form file keeps that order. One step.
  void BringSelectionToFront();
  void SendSelectionToBack();

  // The keyboard: moves (Ctrl+arrow) or resizes (Shift+arrow) the selection by a pixel, a run of presses
  // one step, down to a pixel wide or high; an arrow alone selects the nearest component in that direction;
  // Tab and Shift+Tab step through the form's components in their order; Escape selects the selected
  // control's parent.
  void NudgeSelection(int dx, int dy);
  void ResizeSelection(int dw, int dh);
  void SelectNeighbour(int dx, int dy);
  void SelectNext(bool forward);
  void SelectParent();

  // Creates a component of `cls` owned by the form, named after the class ("LumoGauge1"), with its
  // top-left corner at `at` (form client coordinates); a control is placed on the form, any other
  // component shows as a tile there. The new component is selected.
  TComponent* Place(const TMetaClass& cls, TPoint at);
  // The class the next click on the form places (nullptr: a click selects).
  const TMetaClass* PendingClass() const { return FPending; }
  void SetPendingClass(const TMetaClass* cls) { FPending = cls; }

  // The selection; the form itself when nothing else is selected.
  const std::vector<TComponent*>& Selection() const { return FSelection; }
  void Select(TComponent* component, bool add = false);
  void SelectAll();
  bool IsSelected(const TComponent* component) const;
  // Frees every selected component but the form; the form is selected afterwards.
  void DeleteSelection();
  // The components of the form whose class lives in `module`.
  std::vector<TComponent*> ComponentsOf(HMODULE module) const;
  // Frees every component of the form whose class lives in `module` and forgets a palette choice of
  // one of its classes (before that module is unloaded).
  void RemoveComponentsOf(HMODULE module);

  // The designable component under a point: a tile, else the top-most control owned by the form, else
  // the form. Controls a component made for itself (a label list's labels) count as their maker.
  TComponent* ComponentAt(TPoint p) const;
  // Where a component shows, in form client coordinates.
  TRect ComponentRect(const TComponent* component) const;
  TRect HandleRect(const TControl* control, THandle handle) const;
  THandle HandleAt(TPoint p) const;
  // The form's own edges, grabbed within FormEdgeSize pixels inside its client area: the right edge, the
  // bottom edge, or both at the corner. Dragging one resizes the form.
  static constexpr int FormEdgeSize = 4;
  enum TFormEdge { feNone, feRight, feBottom, feCorner };
  TFormEdge FormEdgeAt(TPoint p) const;

  // Mouse gestures in form client coordinates. A press with a pending class places it; on a handle of
  // the one selected control it starts a resize; on a component it selects (Shift: adds or takes away)
  // and starts a move of the selection; elsewhere it selects the form.
  // Places, moves and resizes snap to the grid unless `free` (Alt held). A press on the bare form
  // draws a rubber band that selects every component it touches; with `inside` (Ctrl held) a press on
  // a container draws one that selects among the container's controls.
  void MouseDown(TPoint p, bool shift, bool free = false, bool inside = false);
  void MouseMove(TPoint p, bool free = false);
  void MouseUp(TPoint p, bool free = false);

  // The form's client area as it looks at design time, with tiles and grab handles.
  std::unique_ptr<TBitmap> Render();
  // The same picture kept from call to call for a view: painted again only where something changed since
  // the last call, all of it when its size changed. `repainted` receives the part painted again (empty:
  // nothing). The bitmap lives as long as the surface.
  const TBitmap& UpdateImage(TRect* repainted = nullptr);
  // The palette image a tile shows for a class; the workbench supplies it (its palette's images).
  std::function<const TBitmap*(const TMetaClass&)> ImageFor;

  // Called after anything that changes how the form looks or what is selected.
  std::function<void()> OnChange;
  // Called when the selection changes (for the inspector), and when components come, go or change
  // their order, which always goes with one.
  std::function<void()> OnSelectionChange;

  // Called when the form's history moves: a change, an undo or redo, a save, another form.
  std::function<void()> OnHistoryChange;

  // Tells the surface that a property of a component was changed from outside (the inspector).
  void PropertyChanged();

private:
  struct TDrag {
    bool Active = false;
    bool Moved = false; // anything changed since the press
    // Dragging the form's own right edge, bottom edge or both (its corner), from this client size.
    bool FormRight = false, FormBottom = false;
    TPoint FormSize;
    THandle Handle = hNone;
    TPoint Start;
    std::vector<std::pair<TComponent*, TRect>> Origins;
    // A rubber band drawn from Start to BandEnd selects the components of BandIn that it touches.
    TWinControl* BandIn = nullptr;
    TPoint BandEnd;
  };
  void FinishBand();
  // The picture's size: the form's client area and the strip of tiles below it.
  TPoint ImageSize() const;
  // Paints the picture's part `area`; what lies outside it may be painted too.
  void PaintArea(TCanvas* canvas, const TRect& area) const;
  void PaintGrid(TCanvas* canvas, const TRect& area) const;
  // The controls a drag moves, painted again over the others they pass (windowed controls; a graphic
  // control is painted by its parent and stays in its place in the order).
  void PaintDraggedOnTop(TCanvas* canvas, const TRect& area) const;
  // Where the given components and their grab handles or frames show.
  TRect AreaOf(const std::vector<std::pair<TComponent*, TRect>>& components) const;
  void ReplaceForm(std::unique_ptr<TComponent> designer, TForm* form, const String& fileName,
                   const String& rootClass = {},
                   std::map<const TComponent*, std::vector<TKeptEvent>> events = {}, bool saved = true);
  void HistoryChanged();
  // Swaps in a form read elsewhere, forgetting everything that pointed into the old one.
  void SwapForm(std::unique_ptr<TComponent> designer, TForm* form);
  TDesignState CaptureState() const;
  void RestoreState(const TDesignState& state);
  int Snap(int value, bool free) const {
    return free || !FSnapToGrid ? value : ::SnapToGrid(value, FGridSize);
  }
  // The selected controls and their rectangles in form client coordinates.
  std::vector<TControl*> SelectedControls() const;
  void SetClientRect(TControl* control, const TRect& r);
  void Restack(bool toFront);
  // Moves and sizes the selected controls (two or more) to what `arrange` makes of their rectangles.
  void ArrangeSelection(const String& what,
                        const std::function<std::vector<TRect>(std::vector<TRect>)>& arrange);
  void LayOutTiles();
  bool IsVisual(const TComponent* c) const;
  // A control, or a component shown as a tile: something that can be moved on the form (a menu item
  // shows in its menu instead).
  bool HasPlace(const TComponent* c) const;
  // Whether the form's class has the method an event handler names: for a class the workbench does not
  // have, one its file's handlers named.
  bool FormClassHas(const String& method) const;
  void NoteClassMethods();
  // Where pasted controls go: a single selected container, else the form.
  TWinControl* PasteParent() const;
  // Moves the pasted controls on by grid steps until the first lands where no other control of its
  // parent stands (pasted again onto the originals: beside the last copy).
  void OffsetPasted(const std::vector<TComponent*>& pasted);
  String UniqueName(const TMetaClass& cls, const std::function<bool(const String&)>& taken) const;
  String UniqueName(const TMetaClass& cls) const;
  TComponent* ControlAt(TWinControl* parent, TPoint p, TPoint origin) const;
  TPoint ClientOrigin(const TControl* control) const;
  void SelectionChanged();
  // Tells the view that the picture changed: everywhere, or only inside `area`.
  void Changed();
  void Changed(const TRect& area);
  void Forget(TComponent* c);
  // Frees each of `doomed` once, whoever frees it, forgetting every component that goes with them.
  void FreeComponents(std::vector<TComponent*> doomed);

  // Reads a form file for designing (see DesignFormClass.h): the form, its class name to write back and
  // the event handlers kept for writing back, by component.
  TForm* ReadForDesign(std::string_view text, const String& fileName, TComponent* designer, String& rootClass,
                       std::map<const TComponent*, std::vector<TKeptEvent>>& events) const;

  std::unique_ptr<TComponent> FDesigner; // owns the form and is marked as designing
  String FRootClass;
  std::map<const TComponent*, std::vector<TKeptEvent>> FKeptEvents;
  std::set<String> FClassMethods; // upper case: the handlers the form's file named, for FormClassHas
  TForm* FForm = nullptr;
  String FFileName;
  TDesignHistory FHistory;
  int FGridSize = DefaultGridSize;
  bool FSnapToGrid = true;
  const TMetaClass* FPending = nullptr;
  std::vector<TComponent*> FSelection;
  std::map<const TComponent*, TPoint> FTiles; // where each component without a window shows
  int FStripTop = -1;                         // where the strip of tiles began when they were laid out
  TDrag FDrag;
  std::unique_ptr<TBitmap> FImage; // the view's picture (UpdateImage)
  unsigned FComponentGeneration = 0;
  bool FImageStale = true; // all of it is to be painted again
  TRect FStaleArea;        // else the part to paint again (empty: none)
};
