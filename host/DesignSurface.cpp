/*
 * Holds the form being designed together with what its file does not keep: the selection, the
 * places of windowless components' tiles, kept event handlers and the undo history. Each edit
 * changes the form, calls Commit to record a history step, then SelectionChanged and Changed to
 * tell the host. Undo and redo rebuild the whole form from a step's text through RestoreState.
 * Forms come in through SwapForm, which frees the old one. Painting goes to a cached bitmap that
 * UpdateImage repaints only where Changed(area) marked it stale, or whole after Changed().
 */
#include "DesignSurface.h"

#include "DesignClipboard.h"

#include <vcl/Classes.h>
#include <vcl/Menus.h>
#include <vcl/PartialPaint.h>

#include <algorithm>
#include <set>

#include <sys/stat.h>

namespace {

constexpr int NewFormWidth = 480;
constexpr int NewFormHeight = 360;
constexpr int TileGap = 8;
constexpr int DefaultControlWidth = 100;
constexpr int DefaultControlHeight = 20;

// Each form gets a fresh owner in design state, passed to TForm or to the reader.
std::unique_ptr<TComponent> MakeDesigner() {
  auto designer = std::make_unique<TComponent>(nullptr);
  designer->SetComponentState(csDesigning, true);
  return designer;
}

// Swaps edges so a rectangle dragged up or left gets Left <= Right and Top <= Bottom. Example:
// (50,40,10,20) becomes (10,20,50,40).
TRect Normalized(TRect r) {
  if (r.Right < r.Left) std::swap(r.Left, r.Right);
  if (r.Bottom < r.Top) std::swap(r.Top, r.Bottom);
  return r;
}

} // namespace

TDesignSurface::TDesignSurface() {
  NewForm();
}

TDesignSurface::~TDesignSurface() {
  // The selection holds pointers into the form, so it is emptied before the form is freed.
  FSelection.clear();
  delete FForm;
}

// The selection, tiles and drag all point at the old form's components, so they are dropped before
// it is deleted. The new form's tiles are laid out before the form becomes the selection.
void TDesignSurface::SwapForm(std::unique_ptr<TComponent> designer, TForm* form) {
  FSelection.clear();
  FTiles.clear();
  // -1 tells LayOutTiles there is no earlier strip whose tiles need moving.
  FStripTop = -1;
  FDrag = {};
  delete FForm;
  ++FComponentGeneration;
  // Each form has a designer of its own, so the new one may bear the old one's name.
  FDesigner = std::move(designer);
  FForm = form;
  LayOutTiles();
  FSelection.push_back(FForm);
}

// Serves a new, loaded or recovered form. After the swap, the history restarts at the new form's
// state, counted as saved unless told otherwise. The noted class methods start over here, whereas
// RestoreState only adds to them.
void TDesignSurface::ReplaceForm(std::unique_ptr<TComponent> designer, TForm* form, const String& fileName,
                                 const String& rootClass,
                                 std::map<const TComponent*, std::vector<TKeptEvent>> events, bool saved) {
  SwapForm(std::move(designer), form);
  FRootClass = rootClass;
  FKeptEvents = std::move(events);
  FClassMethods.clear();
  NoteClassMethods();
  FFileName = fileName;
  FHistory.Reset(CaptureState(), saved);
  SelectionChanged();
  Changed();
  HistoryChanged();
}

void TDesignSurface::HistoryChanged() {
  if (OnHistoryChange) OnHistoryChange();
}

TDesignState TDesignSurface::CaptureState() const {
  // The text is the whole file text, with the root class and kept events put back.
  TDesignState state{SaveToText(), {}, {}, {}};
  // Tiles are kept by name, since a step is read back into new components. An unnamed component's
  // tile is not kept.
  for (const auto& [c, at] : FTiles)
    if (!c->Name().empty()) state.Tiles[c->Name()] = at;
  for (const TComponent* c : FSelection)
    state.Selection.push_back(c->Name());
  return state;
}

// Reads the step's text into a new form rather than changing the current one, so every component
// is new and tiles and selection are matched again by name. A stored tile only overwrites the
// place LayOutTiles gave during the swap. A name that no longer exists is skipped.
void TDesignSurface::RestoreState(const TDesignState& state) {
  auto designer = MakeDesigner();
  String rootClass;
  std::map<const TComponent*, std::vector<TKeptEvent>> events;
  // The name given to the reader, for its messages, when the form has no file.
  TForm* form = ReadForDesign(state.Text, FFileName.empty() ? String("(the form's history)") : FFileName,
                              designer.get(), rootClass, events);
  SwapForm(std::move(designer), form);
  FRootClass = rootClass;
  FKeptEvents = std::move(events);
  NoteClassMethods();
  for (const auto& [name, at] : state.Tiles)
    if (TComponent* c = FForm->FindComponent(name); c && FTiles.count(c)) FTiles[c] = at;
  FSelection.clear();
  for (const String& name : state.Selection)
    if (TComponent* c = SameText(name, FForm->Name()) ? FForm : FForm->FindComponent(name))
      FSelection.push_back(c);
  // With nothing of the stored selection found, the form is selected, so the selection is never
  // empty.
  if (FSelection.empty()) FSelection.push_back(FForm);
  SelectionChanged();
  Changed();
}

// Compares the captured state with the current step. A change of selection alone is no step. With
// run, Extend may merge the state into the last step.
void TDesignSurface::Commit(const String& what, bool run) {
  // A change that changed nothing (a value written again, a drag back to where it began) is no step.
  TDesignState state = CaptureState();
  const TDesignState& now = FHistory.Current();
  if (state.Text == now.Text && state.Tiles == now.Tiles) return;
  state.What = what;
  // Extend moves from state only when it returns true, so Add still gets the whole state when
  // Extend refuses.
  if (!run || !FHistory.Extend(std::move(state))) FHistory.Add(std::move(state));
  HistoryChanged();
}

void TDesignSurface::CommitRun(const String& what) {
  Commit(what, true);
}

void TDesignSurface::Undo() {
  if (!CanUndo()) return;
  // The history moves first, and RestoreState then rebuilds the form from the step it moved to.
  RestoreState(FHistory.Undo());
  HistoryChanged();
}

void TDesignSurface::Redo() {
  if (!CanRedo()) return;
  RestoreState(FHistory.Redo());
  HistoryChanged();
}

void TDesignSurface::NewForm() {
  auto designer = MakeDesigner();
  auto* form = new TForm(designer.get());
  form->SetName("Form1");
  form->SetCaption("Form1");
  form->SetBounds(0, 0, NewFormWidth, NewFormHeight);
  // An empty file name, with ReplaceForm's remaining arguments left at their defaults.
  ReplaceForm(std::move(designer), form, {});
}

// Prepares the text so a root of an unregistered class reads as a TForm and its class-only event
// lines are taken out, then reads it. A root that is not a TForm is freed before the throw.
TForm* TDesignSurface::ReadForDesign(std::string_view text, const String& fileName, TComponent* designer,
                                     String& rootClass,
                                     std::map<const TComponent*, std::vector<TKeptEvent>>& events) const {
  TDesignText prepared = PrepareDesignText(text);
  TComponent* root = ReadComponentFromText(prepared.Text, fileName, designer);
  auto* form = dynamic_cast<TForm*>(root);
  if (!form) {
    String className = root->ClassName();
    delete root;
    throw EFormFileError(fileName + ": the workbench designs forms; the file describes a " + className);
  }
  rootClass = prepared.RootClass;
  // Kept events are keyed by the component they name. An event whose component is not found is
  // dropped.
  events.clear();
  for (TKeptEvent& e : prepared.Events)
    if (TComponent* c = SameText(e.Component, form->Name()) ? form : form->FindComponent(e.Component))
      events[c].push_back(std::move(e));
  return form;
}

void TDesignSurface::LoadFromText(std::string_view text, const String& fileName) {
  auto designer = MakeDesigner();
  String rootClass;
  std::map<const TComponent*, std::vector<TKeptEvent>> events;
  TForm* form = ReadForDesign(text, fileName, designer.get(), rootClass, events);
  ReplaceForm(std::move(designer), form, fileName, rootClass, std::move(events));
}

// Passes saved as false: the recovered text is not what the file holds, so the form starts out
// modified.
void TDesignSurface::LoadRecovered(std::string_view text, const String& fileName) {
  auto designer = MakeDesigner();
  String rootClass;
  std::map<const TComponent*, std::vector<TKeptEvent>> events;
  TForm* form = ReadForDesign(text, fileName.empty() ? String("(the recovered form)") : fileName,
                              designer.get(), rootClass, events);
  ReplaceForm(std::move(designer), form, fileName, rootClass, std::move(events), false);
}

void TDesignSurface::LoadFromFile(const String& path) {
  // The reader's own file reading: a folder, a device without end or an unreadable file says so.
  LoadFromText(ReadFormFileText(path), path);
}

String TDesignSurface::SaveToText() const {
  // Kept handlers under their components' names now (a renamed component keeps its handlers).
  std::vector<TKeptEvent> events;
  // FKeptEvents is keyed by pointer, so each component's name is read now. A component renamed
  // since reading writes its handlers under its new name.
  for (const auto& [c, kept] : FKeptEvents)
    for (TKeptEvent e : kept) {
      e.Component = c->Name();
      events.push_back(std::move(e));
    }
  return RestoreDesignText(WriteComponentToText(FForm), FRootClass, events);
}

// Unlike SaveToText, the root class and kept events are not put back: this is the text as the
// workbench's own classes write it.
String TDesignSurface::DesignText() const {
  return WriteComponentToText(FForm);
}

// Returns true only for an existing regular file, and false for a path that does not exist or is
// some other kind of entry. A named pipe throws before anything is written.
bool TDesignSurface::ReplacesFile(const String& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISFIFO(st.st_mode))
    throw EInOutError("Cannot write the form file \"" + path +
                      "\": it is a named pipe, not a file (the form is not saved)");
  return S_ISREG(st.st_mode);
}

void TDesignSurface::SaveToFile(const String& path) {
  // Called for its throw on a named pipe; the result is not needed here.
  ReplacesFile(path);
  WriteFileAtomically(path, SaveToText(), "the form file");
  FFileName = path;
  // Reached only when the write did not throw, so a failed save leaves the history's saved mark
  // where it was.
  FHistory.MarkSaved();
  Changed();
  HistoryChanged();
}

bool TDesignSurface::IsVisual(const TComponent* c) const {
  return dynamic_cast<const TControl*>(c) != nullptr;
}

// Controls always have a place. Other components have one only when they have a tile, which leaves
// menu items out.
bool TDesignSurface::HasPlace(const TComponent* c) const {
  return IsVisual(c) || FTiles.count(c);
}

void TDesignSurface::LayOutTiles() {
  // Form files keep no place for components without a window: they line up in a strip below the form,
  // where they cover no control, in rows as wide as the form; those that have a place keep it.
  int top = FForm->ClientHeight() + TileGap, step = IconSize + TileGap;
  // The strip follows the form's bottom edge: its tiles move with it when the form grows or shrinks.
  if (FStripTop >= 0 && FStripTop != top)
    for (auto& [c, at] : FTiles)
      if (at.Y >= FStripTop) at.Y += top - FStripTop;
  FStripTop = top;
  // At least one per row, even on a form narrower than a step. Example: a width of 480 with step
  // 32 gives (480 - 8) / 32 = 14.
  int perRow = std::max(1, (std::max(FForm->ClientWidth(), step) - TileGap) / step);
  int next = 0;
  for (const auto& [c, at] : FTiles)
    if (at.Y >= top) next = std::max(next, (at.Y - top) / step * perRow + (at.X - TileGap) / step + 1);
  for (int i = 0; i < FForm->ComponentCount(); ++i) {
    TComponent* c = FForm->Components(i);
    // A menu's items show in its menu (and in the object tree), not as tiles of their own.
    if (IsVisual(c) || dynamic_cast<TMenuItem*>(c) || FTiles.count(c)) continue;
    // Slot n goes to column n % perRow and row n / perRow.
    FTiles[c] = Point(TileGap + next % perRow * step, top + next / perRow * step);
    ++next;
  }
}

// Every method a kept event names is taken as one the root's class has, stored uppercased so
// lookups ignore case. Only ever adds.
void TDesignSurface::NoteClassMethods() {
  for (const auto& [c, kept] : FKeptEvents)
    for (const TKeptEvent& e : kept)
      FClassMethods.insert(UpperCase(e.Value));
}

// With no root class kept, the form is of the workbench's own class, which is asked directly.
// Otherwise only methods named by kept events count.
bool TDesignSurface::FormClassHas(const String& method) const {
  if (FRootClass.empty()) return FForm->ClassType().FindMethod(method) != nullptr;
  return FClassMethods.count(UpperCase(method)) > 0;
}

// Writes the whole form's text and lets ComponentsToText pick out the named components, so their
// kept events go along. The form itself is never copied. A selection of only the form gives "".
String TDesignSurface::CopySelection() const {
  std::vector<String> names;
  for (const TComponent* c : FSelection)
    if (c != FForm) names.push_back(c->Name());
  if (names.empty()) return {};
  return ComponentsToText(SaveToText(), names);
}

// Pastes into a lone selected container that accepts controls, otherwise into the form.
TWinControl* TDesignSurface::PasteParent() const {
  auto* container = FSelection.size() == 1 ? dynamic_cast<TWinControl*>(FSelection.front()) : nullptr;
  if (container && container != FForm && container->ControlStyle().Contains(csAcceptsControls))
    return container;
  return FForm;
}

// Moves the pasted controls down and right by grid steps until the first one's corner is free of
// the parent's other controls, so a paste over its own source stays visible. Example: grid 4 gives
// a step of 8. A lead at (10,10), with others at (10,10) and (18,18), lands at (26,26).
void TDesignSurface::OffsetPasted(const std::vector<TComponent*>& pasted) {
  std::vector<TControl*> controls;
  for (TComponent* c : pasted)
    if (auto* control = dynamic_cast<TControl*>(c)) controls.push_back(control);
  if (controls.empty()) return;
  TControl* lead = controls.front();
  TWinControl* parent = lead->Parent();
  std::set<const TControl*> mine(controls.begin(), controls.end());
  std::set<std::pair<int, int>> taken; // where the parent's other controls stand
  for (int i = 0; parent && i < parent->ControlCount(); ++i)
    if (TControl* c = parent->Controls(i); !mine.count(c)) taken.emplace(c->Left(), c->Top());
  const int step = std::max(FGridSize, 8);
  int offset = 0;
  while (taken.count({lead->Left() + offset, lead->Top() + offset}))
    offset += step;
  if (offset == 0) return;
  for (TControl* c : controls)
    c->SetBounds(c->Left() + offset, c->Top() + offset, c->Width(), c->Height());
}

// New names come from UniqueName, asked against the form and against the names the paste has
// already taken. A pasted event is kept only when the form's class has its method; the others are
// dropped.
void TDesignSurface::PasteText(std::string_view text) {
  TPasted pasted =
      ComponentsFromText(FForm, PasteParent(), text,
                         [this](const TMetaClass& cls, const std::function<bool(const String&)>& taken) {
                           return UniqueName(cls, taken);
                         });
  for (auto& [c, events] : pasted.Events)
    for (TKeptEvent& e : events)
      if (FormClassHas(e.Value)) FKeptEvents[c].push_back(std::move(e));
  OffsetPasted(pasted.Components);
  // Lays out tiles for pasted windowless components before Commit, so the step records their
  // places.
  LayOutTiles();
  FSelection = pasted.Components;
  Commit("paste");
  SelectionChanged();
  Changed();
}

// Drops a leading T or t from the class name and counts up from 1. Example: TButton gives Button1,
// or Button2 when Button1 is taken. A class name of one letter keeps that letter.
String TDesignSurface::UniqueName(const TMetaClass& cls,
                                  const std::function<bool(const String&)>& taken) const {
  String base = cls.ClassName();
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  for (int n = 1;; ++n) {
    String name = base + std::to_string(n);
    if (!taken(name)) return name;
  }
}

String TDesignSurface::UniqueName(const TMetaClass& cls) const {
  return UniqueName(cls, [this](const String& name) {
    // A name taken by any component or by the form itself counts as taken.
    return FForm->FindComponent(name) || SameText(name, FForm->Name());
  });
}

// Created with the form as owner. The unique_ptr frees it if anything below throws before the
// release.
TComponent* TDesignSurface::Place(const TMetaClass& cls, TPoint at) {
  if (!cls.CanCreate()) throw EComponentError("Cannot create an instance of " + cls.ClassName());
  std::unique_ptr<TComponent> c(cls.Create(FForm));
  c->SetName(UniqueName(cls));
  if (auto* control = dynamic_cast<TControl*>(c.get())) {
    // As designers do: a control that shows its text starts out showing its name, and one that
    // comes without a size gets one it can be seen and grabbed at.
    if (control->ControlStyle().Contains(csSetCaption) && control->Caption().empty())
      control->SetCaption(control->Name());
    // Parented before sizing, so the bounds are relative to the form.
    control->SetParent(FForm);
    control->SetBounds(at.X, at.Y, control->Width() > 0 ? control->Width() : DefaultControlWidth,
                       control->Height() > 0 ? control->Height() : DefaultControlHeight);
  } else {
    // A windowless component gets a tile at the point pressed.
    FTiles[c.get()] = at;
  }
  TComponent* placed = c.release();
  FSelection = {placed};
  Commit("placing " + placed->Name());
  SelectionChanged();
  Changed();
  return placed;
}

bool TDesignSurface::IsSelected(const TComponent* component) const {
  return std::find(FSelection.begin(), FSelection.end(), component) != FSelection.end();
}

// A null component means the form. With add, the component is toggled in a multi-selection and the
// form leaves it; toggling the last one off selects the form again. Without add, or for the form
// itself, the selection becomes that one component.
void TDesignSurface::Select(TComponent* component, bool add) {
  if (!component) component = FForm;
  if (add && component != FForm) {
    std::erase(FSelection, FForm);
    auto it = std::find(FSelection.begin(), FSelection.end(), component);
    if (it != FSelection.end())
      FSelection.erase(it);
    else
      FSelection.push_back(component);
    if (FSelection.empty()) FSelection.push_back(FForm);
  } else {
    FSelection = {component};
  }
  SelectionChanged();
  Changed();
}

// Every component the form owns, menu items included. The form is selected only when it owns none.
void TDesignSurface::SelectAll() {
  FSelection.clear();
  for (int i = 0; i < FForm->ComponentCount(); ++i)
    FSelection.push_back(FForm->Components(i));
  if (FSelection.empty()) FSelection.push_back(FForm);
  SelectionChanged();
  Changed();
}

namespace {

// Hears of every component of the form that is freed, whoever frees it: a menu frees its items, an
// item its sub-items, a control its children, an owner what it owns.
class TFreeWatcher : public TComponent {
public:
  // Watches every component the form owns at construction. When one of them is freed, Notification
  // removes it from the watch list and reports it through the callback.
  TFreeWatcher(TForm* form, std::function<void(TComponent*)> freed)
      : TComponent(nullptr), FFreed(std::move(freed)) {
    for (int i = 0; i < form->ComponentCount(); ++i)
      FWatched.insert(form->Components(i));
    for (TComponent* c : FWatched)
      FreeNotification(c);
  }
  // Those still there need not hear that the watcher goes.
  ~TFreeWatcher() override {
    for (TComponent* c : FWatched)
      RemoveFreeNotification(c);
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Only removals matter. Inserts are ignored.
    if (operation != opRemove) return;
    FWatched.erase(component);
    FFreed(component);
  }

private:
  std::function<void(TComponent*)> FFreed;
  std::set<TComponent*> FWatched;
};

} // namespace

// Drops every pointer the surface keeps to c: its kept events, its place in the selection, its
// tile and its drag origin.
void TDesignSurface::Forget(TComponent* c) {
  FKeptEvents.erase(c);
  std::erase(FSelection, c);
  FTiles.erase(c);
  std::erase_if(FDrag.Origins, [c](const auto& origin) { return origin.first == c; });
}

// Deleting one component can free others it owns or parents. The watcher forgets each of those and
// takes it off the list, so none is deleted twice.
void TDesignSurface::FreeComponents(std::vector<TComponent*> doomed) {
  TFreeWatcher watcher(FForm, [&](TComponent* freed) {
    Forget(freed);
    std::erase(doomed, freed);
  });
  // Each one is freed once: whatever another one's freeing took along has left the list already.
  while (!doomed.empty()) {
    TComponent* c = doomed.back();
    doomed.pop_back();
    // Forgotten before delete. The watcher's later call for c finds nothing left to forget.
    Forget(c);
    delete c;
  }
}

void TDesignSurface::DeleteSelection() {
  std::vector<TComponent*> doomed;
  for (TComponent* c : FSelection)
    if (c != FForm) doomed.push_back(c);
  if (doomed.empty()) return;
  FreeComponents(std::move(doomed));
  // The deleted components left the selection through Forget, so the form is selected afresh.
  FSelection = {FForm};
  Commit("delete");
  SelectionChanged();
  Changed();
}

// The components the form owns whose classes were loaded from that module.
std::vector<TComponent*> TDesignSurface::ComponentsOf(HMODULE module) const {
  std::vector<TComponent*> found;
  for (int i = 0; i < FForm->ComponentCount(); ++i)
    if (FindHInstance(&FForm->Components(i)->ClassType()) == module) found.push_back(FForm->Components(i));
  return found;
}

void TDesignSurface::RemoveComponentsOf(HMODULE module) {
  // Nothing may point into the module once it is gone: a class picked on the palette neither.
  if (FPending && FindHInstance(FPending) == module) FPending = nullptr;
  std::vector<TComponent*> doomed = ComponentsOf(module);
  if (doomed.empty()) return;
  // The drag's origins may point at components about to be freed.
  FDrag = {};
  FreeComponents(std::move(doomed));
  // The components freed may have been all that was selected.
  if (FSelection.empty()) FSelection.push_back(FForm);
  // The steps before would bring back components whose classes are going: the history starts here.
  FHistory.Reset(CaptureState(), false);
  SelectionChanged();
  Changed();
  HistoryChanged();
}

TPoint TDesignSurface::ClientOrigin(const TControl* control) const {
  // Where the control's own top-left corner lies in the form's client area.
  TPoint p{0, 0};
  // Adds each Left and Top up the parent chain until the form. Example: a button at (5,5) in a
  // panel at (20,30) lies at (25,35).
  for (const TControl* c = control; c && c != FForm; c = c->Parent()) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

// Gives rectangles in form client coordinates: the form's client area, a control's box, or a
// tile's icon square. A component with neither (a menu item) gives an empty rectangle.
TRect TDesignSurface::ComponentRect(const TComponent* component) const {
  if (component == FForm) return Rect(0, 0, FForm->ClientWidth(), FForm->ClientHeight());
  if (auto* control = dynamic_cast<const TControl*>(component)) {
    TPoint o = ClientOrigin(control);
    return Bounds(o.X, o.Y, control->Width(), control->Height());
  }
  auto it = FTiles.find(component);
  if (it == FTiles.end()) return {};
  return Bounds(it->second.X, it->second.Y, IconSize, IconSize);
}

// Searches from the last control, the one on top, and descends into windowed controls, so the
// innermost hit wins. Hidden controls are skipped unless the form owns them.
TComponent* TDesignSurface::ControlAt(TWinControl* parent, TPoint p, TPoint origin) const {
  for (int i = parent->ControlCount() - 1; i >= 0; --i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() && c->Owner() != FForm) continue;
    TRect r = Bounds(origin.X + c->Left(), origin.Y + c->Top(), c->Width(), c->Height());
    if (!r.Contains(p)) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TComponent* inner = ControlAt(w, p, Point(r.Left, r.Top))) return inner;
    // A hit on a part the form does not own gives no answer here, so the enclosing form-owned
    // control answers for it.
    if (c->Owner() == FForm) return c;
  }
  return nullptr;
}

TComponent* TDesignSurface::ComponentAt(TPoint p) const {
  // Tiles lie below the form, so they are tested first. A press that hits nothing is on the form.
  for (const auto& [c, at] : FTiles)
    if (Bounds(at.X, at.Y, IconSize, IconSize).Contains(p)) return const_cast<TComponent*>(c);
  if (TComponent* c = ControlAt(FForm, p, Point(0, 0))) return c;
  return FForm;
}

// Handles are numbered clockwise from the top left. Column and Row pick the near edge, the middle
// or the far edge. Example: index 3 is column 2, row 1, the middle of the right edge.
TRect TDesignSurface::HandleRect(const TControl* control, THandle handle) const {
  TRect r = ComponentRect(control);
  int xs[] = {r.Left, (r.Left + r.Right) / 2, r.Right};
  int ys[] = {r.Top, (r.Top + r.Bottom) / 2, r.Bottom};
  static constexpr int Column[] = {0, 1, 2, 2, 2, 1, 0, 0};
  static constexpr int Row[] = {0, 0, 0, 1, 2, 2, 2, 1};
  int x = xs[Column[handle]], y = ys[Row[handle]];
  return Bounds(x - HandleSize / 2, y - HandleSize / 2, HandleSize, HandleSize);
}

// Only inside the client area, within FormEdgeSize of the right or bottom edge. Both at once is
// the corner.
TDesignSurface::TFormEdge TDesignSurface::FormEdgeAt(TPoint p) const {
  int w = FForm->ClientWidth(), h = FForm->ClientHeight();
  if (p.X < 0 || p.Y < 0 || p.X >= w || p.Y >= h) return feNone;
  bool right = p.X >= w - FormEdgeSize, bottom = p.Y >= h - FormEdgeSize;
  return right && bottom ? feCorner : right ? feRight : bottom ? feBottom : feNone;
}

TDesignSurface::THandle TDesignSurface::HandleAt(TPoint p) const {
  // Handles exist only when exactly one control is selected.
  if (FSelection.size() != 1) return hNone;
  auto* control = dynamic_cast<const TControl*>(FSelection.front());
  if (!control || control == FForm) return hNone;
  for (int h = hTopLeft; h <= hLeft; ++h)
    if (HandleRect(control, static_cast<THandle>(h)).Contains(p)) return static_cast<THandle>(h);
  return hNone;
}

// Handles a press in order of precedence: placing a picked palette class, grabbing the form's
// right or bottom edge to resize it, pressing on the form or an accepting container to start a
// rubber band, then selecting and starting to move, or to resize by a handle.
void TDesignSurface::MouseDown(TPoint p, bool shift, bool free, bool inside) {
  FDrag = {};
  if (FPending) {
    const TMetaClass* cls = FPending;
    FPending = nullptr;
    Place(*cls, Point(Snap(p.X, free), Snap(p.Y, free)));
    return;
  }
  THandle handle = HandleAt(p);
  if (TFormEdge edge = handle == hNone ? FormEdgeAt(p) : feNone; edge != feNone) {
    Select(FForm);
    FDrag.Active = true;
    FDrag.Start = p;
    // The corner and the right edge change the width, and the corner and the bottom edge the
    // height.
    FDrag.FormRight = edge != feBottom;
    FDrag.FormBottom = edge != feRight;
    FDrag.FormSize = Point(FForm->ClientWidth(), FForm->ClientHeight());
    return;
  }
  if (handle == hNone) {
    TComponent* c = ComponentAt(p);
    auto* container = dynamic_cast<TWinControl*>(c);
    // A windowed control that takes no children is treated like any other control: pressed to
    // select and move.
    if (c != FForm && container && !container->ControlStyle().Contains(csAcceptsControls))
      container = nullptr;
    // With inside, a press on an accepting container starts a band within it rather than moving
    // it.
    if (c == FForm || (inside && container)) {
      // Shift keeps the current selection, so the band's finds are added to it.
      if (!shift) Select(FForm);
      FDrag.Active = true;
      FDrag.BandIn = container;
      FDrag.Start = FDrag.BandEnd = p;
      return;
    }
    if (shift)
      Select(c, true);
    else if (!IsSelected(c))
      Select(c);
    // Nothing drags after a shift-click that took c out of the selection.
    if (c == FForm || !IsSelected(c)) return;
  }
  FDrag.Active = true;
  FDrag.Handle = handle;
  FDrag.Start = p;
  // Origins hold each component's starting rectangle: a control's BoundsRect, relative to its
  // parent, or a tile's rectangle on the form. Menu items have no place and are left out.
  for (TComponent* c : FSelection)
    if (c != FForm && HasPlace(c))
      FDrag.Origins.emplace_back(c, IsVisual(c) ? static_cast<TControl*>(c)->BoundsRect() : ComponentRect(c));
}

void TDesignSurface::MouseMove(TPoint p, bool free) {
  if (FDrag.Active && FDrag.BandIn) {
    // The band's old and new rectangles are repainted together, so the old outline is erased.
    TRect before = Normalized(Rect(FDrag.Start.X, FDrag.Start.Y, FDrag.BandEnd.X, FDrag.BandEnd.Y));
    FDrag.BandEnd = p;
    TRect after = Normalized(Rect(FDrag.Start.X, FDrag.Start.Y, FDrag.BandEnd.X, FDrag.BandEnd.Y));
    TRect changed;
    UnionRect(changed, before, after);
    InflateRect(changed, 1, 1); // the band's outline reaches one pixel further
    return Changed(changed);
  }
  if (FDrag.Active && (FDrag.FormRight || FDrag.FormBottom)) {
    int width = FDrag.FormSize.X, height = FDrag.FormSize.Y;
    // The size is snapped and kept at least IconSize, so the form's edge can still be grabbed.
    if (FDrag.FormRight) width = std::max(IconSize, Snap(width + p.X - FDrag.Start.X, free));
    if (FDrag.FormBottom) height = std::max(IconSize, Snap(height + p.Y - FDrag.Start.Y, free));
    if (width == FForm->ClientWidth() && height == FForm->ClientHeight()) return;
    FForm->SetClientSize(width, height);
    // Tiles in the strip follow the form's bottom edge.
    LayOutTiles();
    FDrag.Moved = true;
    return Changed();
  }
  if (!FDrag.Active || FDrag.Origins.empty()) return;
  int dx = p.X - FDrag.Start.X, dy = p.Y - FDrag.Start.Y;
  // The grid catches the edge being dragged: the first component's corner when moving, the handle's
  // edges when resizing.
  const TRect& lead = FDrag.Origins.front().second;
  bool movesLeft = FDrag.Handle == hNone || FDrag.Handle == hTopLeft || FDrag.Handle == hBottomLeft ||
                   FDrag.Handle == hLeft;
  bool movesTop =
      FDrag.Handle == hNone || FDrag.Handle == hTopLeft || FDrag.Handle == hTopRight || FDrag.Handle == hTop;
  int edgeX = movesLeft ? lead.Left : lead.Right, edgeY = movesTop ? lead.Top : lead.Bottom;
  // The offset is adjusted so the dragged edge, not the mouse offset, lands where Snap puts it.
  dx = Snap(edgeX + dx, free) - edgeX;
  dy = Snap(edgeY + dy, free) - edgeY;
  // The rectangles before the change, for the repaint.
  std::vector<std::pair<TComponent*, TRect>> before;
  for (const auto& [c, r] : FDrag.Origins)
    before.emplace_back(c, ComponentRect(c));
  for (auto& [c, r] : FDrag.Origins) {
    TRect n = r;
    switch (FDrag.Handle) {
    case hNone:
      OffsetRect(n, dx, dy);
      break;
    case hTopLeft:
      n.Left += dx, n.Top += dy;
      break;
    case hTop:
      n.Top += dy;
      break;
    case hTopRight:
      n.Right += dx, n.Top += dy;
      break;
    case hRight:
      n.Right += dx;
      break;
    case hBottomRight:
      n.Right += dx, n.Bottom += dy;
      break;
    case hBottom:
      n.Bottom += dy;
      break;
    case hBottomLeft:
      n.Left += dx, n.Bottom += dy;
      break;
    case hLeft:
      n.Left += dx;
      break;
    }
    // Dragging an edge past the opposite one flips the rectangle rather than giving it a negative
    // size.
    n = Normalized(n);
    if (auto* control = dynamic_cast<TControl*>(c))
      control->SetBoundsRect(n);
    else
      FTiles[c] = Point(n.Left, n.Top);
  }
  // Stays true once set, even if the drag comes back to its start. Commit then finds no change and
  // records no step.
  FDrag.Moved = FDrag.Moved || dx || dy;
  // Only what the moved components covered before and cover now looks different, unless one of them is
  // aligned, which moves its neighbours too. A step the grid swallowed changes nothing.
  bool aligned = false;
  std::vector<std::pair<TComponent*, TRect>> after;
  for (const auto& [c, r] : before) {
    auto* control = dynamic_cast<TControl*>(c);
    aligned = aligned || (control && control->Align() != alNone);
    after.emplace_back(c, ComponentRect(c));
  }
  if (after == before) return;
  if (aligned) return Changed();
  TRect changed;
  UnionRect(changed, AreaOf(before), AreaOf(after));
  Changed(changed);
}

void TDesignSurface::MouseUp(TPoint p, bool free) {
  if (!FDrag.Active) return;
  // Applies the release position as a last move before finishing.
  MouseMove(p, free);
  if (FDrag.BandIn) return FinishBand();
  bool moved = FDrag.Moved;
  // The history step's name comes from the kind of drag.
  String what = FDrag.FormRight || FDrag.FormBottom ? "form size" : FDrag.Handle == hNone ? "move" : "resize";
  FDrag = {};
  if (!moved) return;
  Commit(what);
  SelectionChanged(); // bounds shown in the inspector changed
  Changed();
}

// Adds to the selection every component the band touches, edges included: controls whose parent is
// the container it started in, and tiles when it started on the form. A band of no width and no
// height is a click and finds nothing.
void TDesignSurface::FinishBand() {
  TRect band = Normalized(Rect(FDrag.Start.X, FDrag.Start.Y, FDrag.BandEnd.X, FDrag.BandEnd.Y));
  TWinControl* in = FDrag.BandIn;
  FDrag = {};
  auto touches = [&band](const TRect& r) {
    return r.Left <= band.Right && band.Left <= r.Right && r.Top <= band.Bottom && band.Top <= r.Bottom;
  };
  bool moved = band.Width() > 0 || band.Height() > 0;
  std::vector<TComponent*> found;
  for (int i = 0; moved && i < FForm->ComponentCount(); ++i) {
    TComponent* c = FForm->Components(i);
    auto* control = dynamic_cast<TControl*>(c);
    bool candidate = control ? control->Parent() == in : in == FForm && FTiles.count(c);
    if (candidate && touches(ComponentRect(c))) found.push_back(c);
  }
  if (found.empty()) return Changed(); // a click, or a band over nothing: the press selected already
  // The form leaves the selection. Components already selected are not added twice.
  std::vector<TComponent*> selection = FSelection;
  std::erase(selection, FForm);
  for (TComponent* c : found)
    if (!IsSelected(c)) selection.push_back(c);
  FSelection = selection;
  SelectionChanged();
  Changed();
}

void TDesignSurface::PaintGrid(TCanvas* canvas, const TRect& area) const {
  const int g = FGridSize;
  if (g < 2 || !FSnapToGrid) return;
  // Dots on the bare form only: the grid points each control covers are marked first, so the cost is
  // the number of points in the area, however many controls stand on the form.
  TRect form;
  if (!IntersectRect(form, area, Rect(0, 0, FForm->ClientWidth(), FForm->ClientHeight()))) return;
  // Example: g 8 and an area from x 5 to 30 give left 1 and columns (29 / 8) - 1 + 1 = 3, so the
  // points are at x 8, 16 and 24.
  const int left = (form.Left + g - 1) / g, top = (form.Top + g - 1) / g; // the first points inside
  const int columns = (form.Right - 1) / g - left + 1, rows = (form.Bottom - 1) / g - top + 1;
  if (columns <= 0 || rows <= 0) return;
  auto at = [columns](int row, int column) {
    return static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
  };
  std::vector<char> covered(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  // Only the form's direct children cover points. Their BoundsRect is already in form coordinates.
  for (int i = 0; i < FForm->ControlCount(); ++i) {
    TRect r = FForm->Controls(i)->BoundsRect();
    // The points inside the control, counted from the area's first point.
    int firstColumn = std::max(0, (r.Left + g - 1) / g - left),
        firstRow = std::max(0, (r.Top + g - 1) / g - top);
    // Rows and columns stop at the control's right and bottom edges, which are exclusive.
    for (int row = firstRow; row < rows && (top + row) * g < r.Bottom; ++row)
      for (int column = firstColumn; column < columns && (left + column) * g < r.Right; ++column)
        covered[at(row, column)] = 1;
  }
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      if (!covered[at(row, column)]) canvas->SetPixel((left + column) * g, (top + row) * g, clGray);
}

void TDesignSurface::PropertyChanged() {
  // Commits after laying out, so the step keeps the tiles' new places.
  LayOutTiles(); // the form's height may have changed
  Commit("property change");
  Changed();
}

TPoint TDesignSurface::ImageSize() const {
  // The form's client area, and below it the strip of the tiles that stand there.
  int height = FForm->ClientHeight();
  // Extends below the form to the lowest tile plus a gap. Every dimension is at least 1, so the
  // bitmap is never empty.
  for (const auto& [c, at] : FTiles)
    height = std::max(height, at.Y + IconSize + TileGap);
  return Point(std::max(1, FForm->ClientWidth()), std::max(1, height));
}

// A fresh bitmap, painted whole, apart from the cached image.
std::unique_ptr<TBitmap> TDesignSurface::Render() {
  TPoint size = ImageSize();
  auto bitmap = std::make_unique<TBitmap>(size.X, size.Y);
  PaintArea(bitmap->Canvas(), Rect(0, 0, size.X, size.Y));
  return bitmap;
}

// Keeps one bitmap. A new size or a call to Changed() repaints it whole; otherwise only the area
// collected through Changed(area) since the last update, cut to the bitmap, is repainted.
// repainted receives that area, which is empty when nothing was painted.
const TBitmap& TDesignSurface::UpdateImage(TRect* repainted) {
  TPoint size = ImageSize();
  if (!FImage || FImage->Width() != size.X || FImage->Height() != size.Y) {
    FImage = std::make_unique<TBitmap>(size.X, size.Y);
    FImageStale = true;
  }
  TRect area;
  if (FImageStale)
    area = Rect(0, 0, size.X, size.Y);
  else
    IntersectRect(area, FStaleArea, Rect(0, 0, size.X, size.Y));
  if (!IsRectEmpty(area)) {
    // Clipped, so painting stays within the stale area.
    TCanvasClip clip(FImage->Canvas(), area);
    PaintArea(FImage->Canvas(), area);
  }
  FImageStale = false;
  FStaleArea = {};
  if (repainted) *repainted = area;
  return *FImage;
}

TRect TDesignSurface::AreaOf(const std::vector<std::pair<TComponent*, TRect>>& components) const {
  // Grab handles stand half outside a control, a tile's selection frame two pixels outside the tile.
  TRect area;
  for (const auto& [c, r] : components) {
    TRect handles = r;
    // Inflating by the whole HandleSize covers handles that stand half outside the rectangle, and
    // a tile's two-pixel frame.
    InflateRect(handles, HandleSize, HandleSize);
    UnionRect(area, area, handles);
  }
  return area;
}

// Paints in layers, each over the one before: the strip's background, the form and its controls, a
// dragged control again on top, the grid, the tiles, the band, and last the selection marks.
void TDesignSurface::PaintArea(TCanvas* canvas, const TRect& area) const {
  const int formHeight = FForm->ClientHeight();
  // Only the part of the area below the form is filled with the strip's colour.
  if (area.Bottom > formHeight) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FillRect(Rect(area.Left, std::max(area.Top, formHeight), area.Right, area.Bottom));
  }
  TRect form;
  if (IntersectRect(form, area, Rect(0, 0, FForm->ClientWidth(), formHeight))) {
    PaintControlArea(FForm, canvas, 0, 0, form);
    PaintDraggedOnTop(canvas, form);
  }
  PaintGrid(canvas, area);
  for (const auto& [c, at] : FTiles) {
    TRect r = Bounds(at.X, at.Y, IconSize, IconSize);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Rectangle(r);
    // With no ImageFor, or no image for the class, a tile is a bare framed square. The image is
    // centred in the tile.
    if (const TBitmap* image = ImageFor ? ImageFor(c->ClassType()) : nullptr)
      canvas->Draw(r.Left + (IconSize - image->Width()) / 2, r.Top + (IconSize - image->Height()) / 2, image);
  }
  if (FDrag.Active && FDrag.BandIn) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Pen()->SetColor(clHighlight);
    TRect band = Normalized(Rect(FDrag.Start.X, FDrag.Start.Y, FDrag.BandEnd.X, FDrag.BandEnd.Y));
    // Right and bottom are widened by one, so the outline includes the band's last pixel on each
    // side, matching the one-pixel inflate in MouseMove.
    canvas->Rectangle(band.Left, band.Top, band.Right + 1, band.Bottom + 1);
  }
  canvas->Brush()->SetStyle(bsSolid);
  for (TComponent* c : FSelection) {
    if (c == FForm) continue;
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) {
      // A tile shows its selection as a frame; a menu item has none.
      if (!FTiles.count(c)) continue;
      TRect r = ComponentRect(c);
      canvas->Brush()->SetStyle(bsClear);
      canvas->Pen()->SetColor(clHighlight);
      canvas->Rectangle(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 2);
      canvas->Brush()->SetStyle(bsSolid);
      continue;
    }
    // One selected control gets black handles that resize it; several get grey ones.
    canvas->Brush()->SetColor(FSelection.size() == 1 ? clBlack : clGray);
    for (int h = hTopLeft; h <= hLeft; ++h)
      canvas->FillRect(HandleRect(control, static_cast<THandle>(h)));
  }
}

// While a move is under way, each dragged windowed control is painted again over its siblings. It
// is clipped to its parent's client area and to the area being painted.
void TDesignSurface::PaintDraggedOnTop(TCanvas* canvas, const TRect& area) const {
  if (!FDrag.Active || FDrag.Handle != hNone || !FDrag.Moved) return;
  for (const auto& [c, r] : FDrag.Origins) {
    auto* control = dynamic_cast<TWinControl*>(c);
    if (!control || !control->Parent()) continue;
    // Within its own parent's client area, over its siblings.
    TRect visible, shown = ComponentRect(control), parent = ComponentRect(control->Parent());
    if (!IntersectRect(visible, shown, parent) || !IntersectRect(visible, visible, area)) continue;
    TCanvasClip clip(canvas, visible);
    // Converted into the control's own coordinates for PaintControlArea.
    OffsetRect(visible, -shown.Left, -shown.Top);
    PaintControlArea(control, canvas, shown.Left, shown.Top, visible);
  }
}

void TDesignSurface::SelectionChanged() {
  if (OnSelectionChange) OnSelectionChange();
}

void TDesignSurface::Changed() {
  // The whole image is repainted on the next update.
  FImageStale = true;
  if (OnChange) OnChange();
}

void TDesignSurface::Changed(const TRect& area) {
  // Adds to the stale area, which the next UpdateImage repaints and then empties.
  UnionRect(FStaleArea, FStaleArea, area);
  if (OnChange) OnChange();
}

// ---------------------------------------------------------------------------------------------------------
// Editing commands

std::vector<TControl*> TDesignSurface::SelectedControls() const {
  // The form itself is never among them.
  std::vector<TControl*> controls;
  for (TComponent* c : FSelection)
    if (auto* control = dynamic_cast<TControl*>(c); control && c != FForm) controls.push_back(control);
  return controls;
}

void TDesignSurface::SetClientRect(TControl* control, const TRect& r) {
  // The inverse of ComponentRect for a control: form client coordinates are turned back into
  // coordinates relative to its parent.
  TPoint parent = control->Parent() ? ClientOrigin(control->Parent()) : Point(0, 0);
  control->SetBounds(r.Left - parent.X, r.Top - parent.Y, r.Width(), r.Height());
}

void TDesignSurface::ArrangeSelection(const String& what,
                                      const std::function<std::vector<TRect>(std::vector<TRect>)>& arrange) {
  // Each parent's selected controls after the first of them: a control lined up with one in another
  // container would land outside its own, out of sight.
  std::vector<std::vector<TControl*>> groups;
  for (TControl* c : SelectedControls()) {
    // Groups keep the order in which their first member was selected, and each group keeps
    // selection order. The first control stays first, as arrange expects.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [c](const auto& g) { return g.front()->Parent() == c->Parent(); });
    if (group == groups.end())
      groups.push_back({c});
    else
      group->push_back(c);
  }
  bool any = false;
  for (const std::vector<TControl*>& controls : groups) {
    // A parent with one selected control has nothing to line up with.
    if (controls.size() < 2) continue;
    std::vector<TRect> rects;
    for (TControl* c : controls)
      rects.push_back(ComponentRect(c));
    // arrange must return one rectangle per input, in the same order.
    rects = arrange(std::move(rects));
    for (size_t i = 0; i < controls.size(); ++i)
      SetClientRect(controls[i], rects[i]);
    any = true;
  }
  if (!any) return;
  Commit(what);
  SelectionChanged();
  Changed();
}

// True exactly when two selected controls share a parent, the case in which ArrangeSelection does
// anything.
bool TDesignSurface::CanArrangeSelection() const {
  std::vector<TControl*> controls = SelectedControls();
  std::set<const TWinControl*> parents;
  for (const TControl* c : controls)
    if (!parents.insert(c->Parent()).second) return true;
  return false;
}

void TDesignSurface::SetSnapToGrid(bool snap) {
  FSnapToGrid = snap;
  Changed(); // the grid's dots come and go with it
}

void TDesignSurface::AlignSelection(TAlignKind how) {
  ArrangeSelection("align", [how](std::vector<TRect> rects) { return AlignRects(std::move(rects), how); });
}

void TDesignSurface::SizeSelection(TSizeKind how) {
  ArrangeSelection("size", [how](std::vector<TRect> rects) { return SizeRects(std::move(rects), how); });
}

void TDesignSurface::Restack(bool toFront) {
  std::vector<TControl*> controls = SelectedControls();
  if (controls.empty()) return;
  // The form file stacks controls in the form's order of components: the selected ones move to its end
  // (the front) or its start (the back) there too, the others keeping their order.
  std::vector<TComponent*> all;
  for (int i = 0; i < FForm->ComponentCount(); ++i)
    all.push_back(FForm->Components(i));
  std::vector<TComponent*> order;
  std::copy_if(all.begin(), all.end(), std::back_inserter(order),
               [&](TComponent* c) { return IsSelected(c) != toFront; });
  std::copy_if(all.begin(), all.end(), std::back_inserter(order),
               [&](TComponent* c) { return IsSelected(c) == toFront; });
  // The links between the form's components are saved before the reinsertion and restored after
  // it.
  std::vector<TReferenceLink> links = SaveReferences(all);
  for (TComponent* c : order)
    FForm->InsertComponent(c); // taken out and put back at the end
  RestoreReferences(links);
  // Sending to the back goes in reverse, so the first selected control ends up at the very back
  // and the selected controls keep their order among themselves.
  if (toFront)
    for (TControl* c : controls)
      c->BringToFront();
  else
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
      (*it)->SendToBack();
  Commit(toFront ? "bring to front" : "send to back");
  SelectionChanged(); // the selection's place among the components changed: the tree shows it
  Changed();
}

void TDesignSurface::BringSelectionToFront() {
  Restack(true);
}

void TDesignSurface::SendSelectionToBack() {
  Restack(false);
}

// Moves controls and tiles alike. CommitRun merges a run of nudges of the same selection into one
// history step.
void TDesignSurface::NudgeSelection(int dx, int dy) {
  bool any = false;
  for (TComponent* c : FSelection) {
    if (c == FForm || !HasPlace(c)) continue;
    TRect r = ComponentRect(c);
    OffsetRect(r, dx, dy);
    if (auto* control = dynamic_cast<TControl*>(c))
      SetClientRect(control, r);
    else
      FTiles[c] = Point(r.Left, r.Top);
    any = true;
  }
  if (!any) return;
  CommitRun("move");
  SelectionChanged();
  Changed();
}

void TDesignSurface::ResizeSelection(int dw, int dh) {
  std::vector<TControl*> controls = SelectedControls();
  for (TControl* c : controls) {
    TRect r = ComponentRect(c);
    // A control of no width or height could not be seen nor grabbed again.
    r.Right = std::max(r.Left + 1, r.Right + dw);
    r.Bottom = std::max(r.Top + 1, r.Bottom + dh);
    SetClientRect(c, r);
  }
  // Checked after the loop, which does nothing on an empty selection.
  if (controls.empty()) return;
  CommitRun("resize");
  SelectionChanged();
  Changed();
}

// Picks, by arrow direction, among the components that have a place. With the form selected, the
// first of them is taken.
void TDesignSurface::SelectNeighbour(int dx, int dy) {
  std::vector<TComponent*> all;
  for (int i = 0; i < FForm->ComponentCount(); ++i)
    if (IsVisual(FForm->Components(i)) || FTiles.count(FForm->Components(i)))
      all.push_back(FForm->Components(i));
  if (all.empty()) return;
  TComponent* from = FSelection.front();
  if (from == FForm) return Select(all.front());
  TRect r = ComponentRect(from);
  auto centre = [](const TRect& b) { return Point(b.Left + b.Width() / 2, b.Top + b.Height() / 2); };
  TPoint c0 = centre(r);
  // The nearest component whose centre lies in that direction, within 45 degrees of it.
  TComponent* best = nullptr;
  int64_t bestDistance = 0;
  for (TComponent* c : all) {
    if (c == from) continue;
    TPoint c1 = centre(ComponentRect(c));
    // along is the offset in the arrow's direction, across the offset sideways. Example: going
    // right from a centre at (100,50), one at (160,90) gives along 60 and across 40. It qualifies,
    // with distance 3600 + 1600 = 5200.
    int64_t along = int64_t{c1.X - c0.X} * dx + int64_t{c1.Y - c0.Y} * dy;
    int64_t across = std::abs(int64_t{c1.X - c0.X} * dy) + std::abs(int64_t{c1.Y - c0.Y} * dx);
    if (along <= 0 || across > along) continue;
    int64_t distance = along * along + across * across;
    if (!best || distance < bestDistance) best = c, bestDistance = distance;
  }
  if (best) Select(best);
}

// Steps through the components that have a place, in the form's order, and wraps at either end.
// From a selection not among them (the form), forward takes the first and backward the last.
void TDesignSurface::SelectNext(bool forward) {
  // Only what shows its selection on the form: a menu item shows in its menu (the tree reaches it).
  std::vector<TComponent*> shown;
  for (int i = 0; i < FForm->ComponentCount(); ++i)
    if (HasPlace(FForm->Components(i))) shown.push_back(FForm->Components(i));
  int count = static_cast<int>(shown.size());
  if (count == 0) return;
  auto it = std::find(shown.begin(), shown.end(), FSelection.back());
  int at = it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
  // Example: with 5 shown, going back from index 0 gives (0 + 4) % 5 = 4.
  int next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
  Select(shown[next]);
}

void TDesignSurface::SelectParent() {
  auto* control = dynamic_cast<TControl*>(FSelection.front());
  // From the form or a non-control component, the form is selected.
  if (!control || control == FForm) return Select(FForm);
  // A control's parent may be a part its maker made for itself (a label list's panel): up to a component
  // of the form.
  TWinControl* parent = control->Parent();
  while (parent && parent != FForm && parent->Owner() != FForm)
    parent = parent->Parent();
  Select(parent ? parent : FForm);
}

// Builds the tree the object tree shows. Each owned component hangs under its nearest parent
// component that is the form or one the form owns. Children keep the form's order of components.
TDesignSurface::TObjectNode TDesignSurface::ObjectTree() const {
  // Where each component hangs: its parent control or enclosing component, up to one the form owns.
  std::map<const TComponent*, std::vector<TComponent*>> children;
  for (int i = 0; i < FForm->ComponentCount(); ++i) {
    TComponent* c = FForm->Components(i);
    TComponent* up = c->GetParentComponent();
    while (up && up != FForm && up->Owner() != FForm)
      up = up->GetParentComponent();
    children[up ? up : FForm].push_back(c);
  }
  std::function<TObjectNode(TComponent*)> node = [&](TComponent* c) {
    TObjectNode n{c, {}};
    if (auto it = children.find(c); it != children.end())
      for (TComponent* child : it->second)
        n.Children.push_back(node(child));
    return n;
  };
  return node(FForm);
}

// Keeps only components the form owns, never the form itself, and falls back to the form. An
// unchanged selection sends no notifications.
void TDesignSurface::SelectComponents(const std::vector<TComponent*>& components) {
  std::vector<TComponent*> selection;
  for (TComponent* c : components)
    if (c && c != FForm && (c->Owner() == FForm)) selection.push_back(c);
  if (selection.empty()) selection.push_back(FForm);
  if (selection == FSelection) return;
  FSelection = selection;
  SelectionChanged();
  Changed();
}
