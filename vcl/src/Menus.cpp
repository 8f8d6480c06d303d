#include <vcl/Menus.h>

#include "Backend.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------
// TMenuItem

VCL_IMPLEMENT_COMPONENT(TMenuItem, TComponent) {
  P.Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  P.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false);
  P.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true);
  P.Str("Hint", &TMenuItem::Hint, &TMenuItem::SetHint).DefaultStr("");
  P.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true);
  P.Event("OnClick", &TMenuItem::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem() {
  Destroying();
  // The items held go with their holder; each leaves this list (and its owner's) as it goes.
  while (!FItems.empty())
    delete FItems.back();
  if (FParent) FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return FItems[index];
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) throw EInvalidOperation("Cannot insert a nil menu item");
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == item) throw EInvalidOperation("A menu item cannot hold itself or an item above it");
  // Checked before the item leaves its place, so that a refused insertion loses nothing.
  const int room = item->FParent == this ? Count() - 1 : Count();
  if (index < 0 || index > room) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  if (item->FParent) item->FParent->Remove(item);
  FItems.insert(FItems.begin() + index, item);
  item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  item->FParent = nullptr;
}

TMenu* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->FParent)
    root = root->FParent;
  return root->FMenu;
}

void TMenuItem::Click() {
  OnClick(this);
}

void TMenuItem::SetParentComponent(TComponent* parent) {
  if (auto* menu = dynamic_cast<TMenu*>(parent)) {
    menu->Items()->Add(this);
  } else if (auto* item = dynamic_cast<TMenuItem*>(parent)) {
    item->Add(this);
  } else if (parent) {
    throw EInvalidOperation("a TMenuItem stands only inside a menu or another menu item, not inside " +
                            parent->ClassName());
  } else if (FParent) {
    FParent->Remove(this);
  }
}

TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// ---------------------------------------------------------------------------------------------------------
// TMenu

VCL_IMPLEMENT_CLASS(TMenu, TComponent) {}

TMenu::TMenu(TComponent* owner) : TComponent(owner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

TMenu::~TMenu() {
  Destroying();
  FItems.reset();
}

// ---------------------------------------------------------------------------------------------------------
// TPopupMenu

namespace {
TPopupMenuHook& Hook() {
  static TPopupMenuHook hook;
  return hook;
}

// The item the path of indexes leads to from `root`, nullptr when the items changed under it.
TMenuItem* ItemAt(TMenuItem* root, const std::vector<int>& path) {
  TMenuItem* item = root;
  for (int index : path) {
    if (index < 0 || index >= item->Count()) return nullptr;
    item = item->Items(index);
  }
  return item == root ? nullptr : item;
}

// Only what the user could have picked in the shown menu counts: every item on the way enabled and
// visible, the item itself a command rather than a separator or a sub-menu.
bool CanBeChosen(const TMenuItem* item, const TMenuItem* root) {
  if (item->Count() > 0 || item->IsLine()) return false;
  for (const TMenuItem* p = item; p && p != root; p = p->Parent())
    if (!p->Enabled() || !p->Visible()) return false;
  return true;
}
// Tells whether a component was freed while it watched it.
class TFreeWatch : public TComponent {
public:
  explicit TFreeWatch(TComponent* watched) : TComponent(nullptr), FWatched(watched) {
    FreeNotification(watched);
  }
  ~TFreeWatch() override {
    if (FWatched) RemoveFreeNotification(FWatched);
  }
  bool Freed() const { return FWatched == nullptr; }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FWatched) FWatched = nullptr;
  }

private:
  TComponent* FWatched;
};

} // namespace

void SetPopupMenuHook(TPopupMenuHook hook) {
  Hook() = std::move(hook);
}

VCL_IMPLEMENT_COMPONENT(TPopupMenu, TMenu) {
  P.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(DefaultAutoPopup);
  P.Event("OnPopup", &TPopupMenu::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() {
  Destroying();
  SetPopupComponent(nullptr);
}

void TPopupMenu::SetPopupComponent(TComponent* c) {
  if (c == FPopupComponent) return;
  // The link is shared with the control's PopupMenu reference: kept while that still names this menu.
  auto* control = dynamic_cast<TControl*>(FPopupComponent);
  if (FPopupComponent && !(control && control->PopupMenu() == this))
    FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = c;
  if (c) c->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
  OnPopup(this);
  TMenuItem* root = Items();
  TMenuItem* chosen = nullptr;
  if (Hook()) {
    chosen = Hook()(*this, {X, Y});
    // The hook answers as a person would: only with an item of this menu.
    if (chosen && chosen->Menu() != this) chosen = nullptr;
  } else {
    // Timers and other windows go on while the menu is up; what they free must not be clicked.
    TFreeWatch watch(this);
    const std::vector<int> path = backend::TrackPopupMenu(*root, {X, Y});
    if (watch.Freed()) return;
    chosen = ItemAt(root, path);
  }
  if (chosen && CanBeChosen(chosen, root)) chosen->Click();
}

// ---------------------------------------------------------------------------------------------------------
// Controls and their pop-up menus

void TControl::SetPopupMenu(TPopupMenu* v) {
  if (v == FPopupMenu) return;
  // The link is shared with the menu's PopupComponent: kept while that still names this control.
  if (FPopupMenu && FPopupMenu->PopupComponent() != this) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = v;
  if (v) v->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FPopupMenu) FPopupMenu = nullptr;
}

bool TControl::ContextMenuRequested(TPoint screen) {
  TControl* c = this;
  while (c && !c->FPopupMenu)
    c = c->FParent;
  if (!c || !c->FPopupMenu->AutoPopup()) return false;
  TPopupMenu* menu = c->FPopupMenu;
  menu->SetPopupComponent(this);
  menu->Popup(screen.X, screen.Y);
  return true;
}
