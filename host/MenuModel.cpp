/*
 * Implements the menu tree: each item owns its children through unique pointers and reports every
 * change to its menu, which forwards it to OnChange or OnItemChange. Structural changes (insert,
 * delete, visibility) go through Changed. Caption, shortcut, enabled and checked changes go
 * through ItemChanged, which falls back to Changed when no item handler is set. Name lookup walks
 * the whole tree, so Insert's uniqueness check and FindItem see every level. The accelerator
 * helpers read the "&" marks of a caption, with "&&" standing for a literal ampersand.
 */
#include "MenuModel.h"

#include <algorithm>

// FLiveness starts out pointing at this item; the destructor clears it, so a holder of the shared
// pointer sees nullptr once the item is freed.
TMenuModelItem::TMenuModelItem(TMenuModel* menu, TMenuModelItem* parent, String name, String caption)
    : FMenu(menu), FParent(parent), FName(std::move(name)), FCaption(std::move(caption)),
      FLiveness(std::make_shared<TMenuModelItem*>(this)) {}

// Runs for every item of a deleted subtree as the unique pointers free them, so each descendant's
// liveness pointer turns null too.
TMenuModelItem::~TMenuModelItem() {
  *FLiveness = nullptr;
}

// An unchanged caption raises no notification, so UpdateCommands can set the same caption on every
// history move without making the window redraw.
void TMenuModelItem::SetCaption(const String& caption) {
  if (caption == FCaption) return;
  FCaption = caption;
  FMenu->ItemChanged(*this);
}

void TMenuModelItem::SetShortCut(const String& shortCut) {
  if (shortCut == FShortCut) return;
  FShortCut = shortCut;
  FMenu->ItemChanged(*this);
}

void TMenuModelItem::SetVisible(bool visible) {
  if (visible == FVisible) return;
  FVisible = visible;
  FMenu->Changed();
}

void TMenuModelItem::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  FMenu->ItemChanged(*this);
}

void TMenuModelItem::SetChecked(bool checked) {
  // The first SetChecked makes the item checkable even when the value equals the default false, so
  // SetChecked(false) on a plain item still turns it into a checkable one and notifies.
  if (FCheckable && checked == FChecked) return;
  FCheckable = true;
  FChecked = checked;
  FMenu->ItemChanged(*this);
}

// Finds this item among its parent's children by pointer; the menu bar has no parent and gives -1.
int TMenuModelItem::Index() const {
  if (!FParent) return -1;
  const auto& siblings = FParent->FItems;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
  return static_cast<int>(it - siblings.begin());
}

TMenuModelItem* TMenuModelItem::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EMenuError("Menu item \"" + FName + "\" has no item " + std::to_string(index));
  return FItems[index].get();
}

TMenuModelItem* TMenuModelItem::Insert(int index, const String& name, const String& caption,
                                       TClickHandler onClick, const String& hint) {
  if (index < 0 || index > Count())
    throw EMenuError("Cannot insert \"" + name + "\" into \"" + FName + "\" at " + std::to_string(index) +
                     ": it has " + std::to_string(Count()) + " items");
  // Only named items are checked: FindItem gives nullptr for an empty name, so any number of
  // unnamed items may exist. The search covers the whole menu, not just this item's children.
  if (!name.empty() && FMenu->FindItem(name))
    throw EMenuError("The menu already has an item named \"" + name + "\"");
  // The constructor is private and make_unique cannot reach it, hence the explicit new.
  auto item = std::unique_ptr<TMenuModelItem>(new TMenuModelItem(FMenu, this, name, caption));
  item->FOnClick = std::move(onClick);
  item->FHint = hint;
  // The raw pointer is taken before the move, since item is empty afterwards.
  TMenuModelItem* result = item.get();
  FItems.insert(FItems.begin() + index, std::move(item));
  FMenu->Changed();
  return result;
}

TMenuModelItem* TMenuModelItem::Add(const String& name, const String& caption, TClickHandler onClick,
                                    const String& hint) {
  return Insert(Count(), name, caption, std::move(onClick), hint);
}

void TMenuModelItem::Delete(int index) {
  // Throws EMenuError before anything is erased, so a bad index leaves the tree untouched.
  Items(index); // range check
  FItems.erase(FItems.begin() + index);
  FMenu->Changed();
}

void TMenuModelItem::Click() {
  // A disabled item ignores clicks even when the window still delivers them.
  if (FEnabled && FOnClick) FOnClick(*this);
}

// The root is the menu bar itself, named MainMenu with an empty caption; its children are the
// top-level menus.
TMenuModel::TMenuModel() : FRoot(new TMenuModelItem(this, nullptr, "MainMenu", "")) {}

TMenuModel::~TMenuModel() = default;

namespace {

// Depth-first, parent before children, so when names repeat, the first one in menu order wins.
TMenuModelItem* Find(const TMenuModelItem& item, std::string_view name) {
  for (int i = 0; i < item.Count(); ++i) {
    TMenuModelItem* child = item.Items(i);
    if (SameText(child->Name(), name)) return child;
    if (TMenuModelItem* found = Find(*child, name)) return found;
  }
  return nullptr;
}

// Example: the File menu under the bar prints at depth 0 as "FileMenu<TAB>&File", and its items
// print at depth 1 with two spaces before the name.
void Print(const TMenuModelItem& item, int depth, String& out) {
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuModelItem* child = item.Items(i);
    out += String(2 * depth, ' ') + child->Name() + "\t" + child->Caption() + "\n";
    Print(*child, depth + 1, out);
  }
}

} // namespace

TMenuModelItem* TMenuModel::FindItem(std::string_view name) const {
  if (name.empty()) return nullptr;
  return Find(*FRoot, name);
}

String TMenuModel::PrintTree() const {
  String out;
  Print(*FRoot, 0, out);
  return out;
}

void TMenuModel::Changed() {
  if (OnChange) OnChange();
}

void TMenuModel::ItemChanged(TMenuModelItem& item) {
  if (OnItemChange)
    OnItemChange(item);
  else
    Changed();
}

// "&&" gives one "&", "&F" gives "F", and a lone "&" at the end is dropped: "Save &&Exit&" becomes
// "Save &Exit".
String StripAccelerator(std::string_view caption) {
  String out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size())
      ++i;
    else if (caption[i] == '&')
      continue;
    out += caption[i];
  }
  return out;
}

// Skips "&&" pairs as literals: "&&&x" yields 'x' and "A&&B" yields 0. A trailing "&" is never
// read, since the loop stops one character short.
char AcceleratorOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1];
    ++i;
  }
  return 0;
}
