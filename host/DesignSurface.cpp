#include "DesignSurface.h"

#include <vcl/Classes.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

constexpr int NewFormWidth = 480;
constexpr int NewFormHeight = 360;
constexpr int TileGap = 8;
constexpr int DefaultControlWidth = 100;
constexpr int DefaultControlHeight = 20;

std::unique_ptr<TComponent> MakeDesigner() {
  auto designer = std::make_unique<TComponent>(nullptr);
  designer->SetComponentState(csDesigning, true);
  return designer;
}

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
  FSelection.clear();
  delete FForm;
}

void TDesignSurface::ReplaceForm(std::unique_ptr<TComponent> designer, TForm* form, const String& fileName) {
  FSelection.clear();
  FTiles.clear();
  FDrag = {};
  delete FForm;
  // Each form has a designer of its own, so the new one may bear the old one's name.
  FDesigner = std::move(designer);
  FForm = form;
  FFileName = fileName;
  FModified = false;
  LayOutTiles();
  FSelection.push_back(FForm);
  SelectionChanged();
  Changed();
}

void TDesignSurface::NewForm() {
  auto designer = MakeDesigner();
  auto* form = new TForm(designer.get());
  form->SetName("Form1");
  form->SetCaption("Form1");
  form->SetBounds(0, 0, NewFormWidth, NewFormHeight);
  ReplaceForm(std::move(designer), form, {});
}

void TDesignSurface::LoadFromText(std::string_view text, const String& fileName) {
  auto designer = MakeDesigner();
  TComponent* root = ReadComponentFromText(text, fileName, designer.get());
  auto* form = dynamic_cast<TForm*>(root);
  if (!form)
    throw EFormFileError(fileName + ": the workbench designs forms; the file describes a " +
                         root->ClassName());
  ReplaceForm(std::move(designer), form, fileName);
}

void TDesignSurface::LoadFromFile(const String& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError("Cannot open the form file \"" + path + "\"");
  std::ostringstream text;
  text << in.rdbuf();
  LoadFromText(text.str(), path);
}

String TDesignSurface::SaveToText() const {
  return WriteComponentToText(FForm);
}

void TDesignSurface::SaveToFile(const String& path) {
  WriteFileAtomically(path, SaveToText(), "the form file");
  FFileName = path;
  FModified = false;
  Changed();
}

bool TDesignSurface::IsVisual(const TComponent* c) const {
  return dynamic_cast<const TControl*>(c) != nullptr;
}

void TDesignSurface::LayOutTiles() {
  // Form files keep no place for components without a window: they line up along the bottom.
  int x = TileGap;
  for (int i = 0; i < FForm->ComponentCount(); ++i) {
    TComponent* c = FForm->Components(i);
    if (IsVisual(c)) continue;
    FTiles[c] = Point(x, std::max(0, FForm->ClientHeight() - IconSize - TileGap));
    x += IconSize + TileGap;
  }
}

String TDesignSurface::UniqueName(const TMetaClass& cls) const {
  String base = cls.ClassName();
  if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
  for (int n = 1;; ++n) {
    String name = base + std::to_string(n);
    if (!FForm->FindComponent(name) && !SameText(name, FForm->Name())) return name;
  }
}

TComponent* TDesignSurface::Place(const TMetaClass& cls, TPoint at) {
  if (!cls.CanCreate()) throw EComponentError("Cannot create an instance of " + cls.ClassName());
  std::unique_ptr<TComponent> c(cls.Create(FForm));
  c->SetName(UniqueName(cls));
  if (auto* control = dynamic_cast<TControl*>(c.get())) {
    // As designers do: a control that shows its text starts out showing its name, and one that
    // comes without a size gets one it can be seen and grabbed at.
    if (control->ControlStyle().Contains(csSetCaption) && control->Caption().empty())
      control->SetCaption(control->Name());
    control->SetParent(FForm);
    control->SetBounds(at.X, at.Y, control->Width() > 0 ? control->Width() : DefaultControlWidth,
                       control->Height() > 0 ? control->Height() : DefaultControlHeight);
  } else {
    FTiles[c.get()] = at;
  }
  TComponent* placed = c.release();
  FModified = true;
  FSelection = {placed};
  SelectionChanged();
  Changed();
  return placed;
}

bool TDesignSurface::IsSelected(const TComponent* component) const {
  return std::find(FSelection.begin(), FSelection.end(), component) != FSelection.end();
}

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
    if (operation != opRemove) return;
    FWatched.erase(component);
    FFreed(component);
  }

private:
  std::function<void(TComponent*)> FFreed;
  std::set<TComponent*> FWatched;
};

} // namespace

void TDesignSurface::Forget(TComponent* c) {
  std::erase(FSelection, c);
  FTiles.erase(c);
  std::erase_if(FDrag.Origins, [c](const auto& origin) { return origin.first == c; });
}

void TDesignSurface::FreeComponents(std::vector<TComponent*> doomed) {
  TFreeWatcher watcher(FForm, [&](TComponent* freed) {
    Forget(freed);
    std::erase(doomed, freed);
  });
  // Each one is freed once: whatever another one's freeing took along has left the list already.
  while (!doomed.empty()) {
    TComponent* c = doomed.back();
    doomed.pop_back();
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
  FSelection = {FForm};
  FModified = true;
  SelectionChanged();
  Changed();
}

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
  FDrag = {};
  FreeComponents(std::move(doomed));
  if (FSelection.empty()) FSelection.push_back(FForm);
  FModified = true;
  SelectionChanged();
  Changed();
}

TPoint TDesignSurface::ClientOrigin(const TControl* control) const {
  // Where the control's own top-left corner lies in the form's client area.
  TPoint p{0, 0};
  for (const TControl* c = control; c && c != FForm; c = c->Parent()) {
    p.X += c->Left();
    p.Y += c->Top();
  }
  return p;
}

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

TComponent* TDesignSurface::ControlAt(TWinControl* parent, TPoint p, TPoint origin) const {
  for (int i = parent->ControlCount() - 1; i >= 0; --i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() && c->Owner() != FForm) continue;
    TRect r = Bounds(origin.X + c->Left(), origin.Y + c->Top(), c->Width(), c->Height());
    if (!r.Contains(p)) continue;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TComponent* inner = ControlAt(w, p, Point(r.Left, r.Top))) return inner;
    if (c->Owner() == FForm) return c;
  }
  return nullptr;
}

TComponent* TDesignSurface::ComponentAt(TPoint p) const {
  for (const auto& [c, at] : FTiles)
    if (Bounds(at.X, at.Y, IconSize, IconSize).Contains(p)) return const_cast<TComponent*>(c);
  if (TComponent* c = ControlAt(FForm, p, Point(0, 0))) return c;
  return FForm;
}

TRect TDesignSurface::HandleRect(const TControl* control, THandle handle) const {
  TRect r = ComponentRect(control);
  int xs[] = {r.Left, (r.Left + r.Right) / 2, r.Right};
  int ys[] = {r.Top, (r.Top + r.Bottom) / 2, r.Bottom};
  static constexpr int Column[] = {0, 1, 2, 2, 2, 1, 0, 0};
  static constexpr int Row[] = {0, 0, 0, 1, 2, 2, 2, 1};
  int x = xs[Column[handle]], y = ys[Row[handle]];
  return Bounds(x - HandleSize / 2, y - HandleSize / 2, HandleSize, HandleSize);
}

TDesignSurface::THandle TDesignSurface::HandleAt(TPoint p) const {
  if (FSelection.size() != 1) return hNone;
  auto* control = dynamic_cast<const TControl*>(FSelection.front());
  if (!control || control == FForm) return hNone;
  for (int h = hTopLeft; h <= hLeft; ++h)
    if (HandleRect(control, static_cast<THandle>(h)).Contains(p)) return static_cast<THandle>(h);
  return hNone;
}

void TDesignSurface::MouseDown(TPoint p, bool shift) {
  FDrag = {};
  if (FPending) {
    const TMetaClass* cls = FPending;
    FPending = nullptr;
    Place(*cls, p);
    return;
  }
  THandle handle = HandleAt(p);
  if (handle == hNone) {
    TComponent* c = ComponentAt(p);
    if (shift)
      Select(c, true);
    else if (!IsSelected(c))
      Select(c);
    if (c == FForm || !IsSelected(c)) return;
  }
  FDrag.Active = true;
  FDrag.Handle = handle;
  FDrag.Start = p;
  for (TComponent* c : FSelection)
    if (c != FForm)
      FDrag.Origins.emplace_back(c, IsVisual(c) ? static_cast<TControl*>(c)->BoundsRect() : ComponentRect(c));
}

void TDesignSurface::MouseMove(TPoint p) {
  if (!FDrag.Active) return;
  int dx = p.X - FDrag.Start.X, dy = p.Y - FDrag.Start.Y;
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
    n = Normalized(n);
    if (auto* control = dynamic_cast<TControl*>(c))
      control->SetBoundsRect(n);
    else
      FTiles[c] = Point(n.Left, n.Top);
  }
  if (dx || dy) FModified = true;
  Changed();
}

void TDesignSurface::MouseUp(TPoint p) {
  if (!FDrag.Active) return;
  MouseMove(p);
  bool moved = p.X != FDrag.Start.X || p.Y != FDrag.Start.Y;
  FDrag = {};
  if (moved) SelectionChanged(); // bounds shown in the inspector changed
}

void TDesignSurface::PropertyChanged() {
  FModified = true;
  Changed();
}

std::unique_ptr<TBitmap> TDesignSurface::Render() {
  auto bitmap =
      std::make_unique<TBitmap>(std::max(1, FForm->ClientWidth()), std::max(1, FForm->ClientHeight()));
  TCanvas* canvas = bitmap->Canvas();
  FForm->PaintTo(canvas, 0, 0);
  for (const auto& [c, at] : FTiles) {
    TRect r = Bounds(at.X, at.Y, IconSize, IconSize);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Rectangle(r);
    if (const TBitmap* image = ImageFor ? ImageFor(c->ClassType()) : nullptr)
      canvas->Draw(r.Left + (IconSize - image->Width()) / 2, r.Top + (IconSize - image->Height()) / 2, image);
  }
  canvas->Brush()->SetStyle(bsSolid);
  for (TComponent* c : FSelection) {
    if (c == FForm) continue;
    auto* control = dynamic_cast<TControl*>(c);
    if (!control) {
      // A tile shows its selection as a frame.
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
  return bitmap;
}

void TDesignSurface::SelectionChanged() {
  if (OnSelectionChange) OnSelectionChange();
}

void TDesignSurface::Changed() {
  if (OnChange) OnChange();
}
