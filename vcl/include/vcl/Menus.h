// Menus: menu items and the pop-up menu a control shows on a right click.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>

#include <functional>
#include <memory>
#include <vector>

VCL_INTERFACE_BEGIN

class TMenu;

// One command of a menu, or a sub-menu when it holds items itself. A caption of "-" is a separator line;
// an & marks the letter that chooses the item from the keyboard (&& stands for an & itself).
// An item frees the items it holds; in a form file they are nested object blocks inside its own.
class TMenuItem : public TComponent {
  VCL_DECLARE_CLASS(TMenuItem, TComponent)
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool v) { FChecked = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& v) { FHint = v; }
  bool IsLine() const { return FCaption == "-"; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return FParent; }
  // Appends / inserts `item`, taking it from the item that held it before.
  void Add(TMenuItem* item) { Insert(Count(), item); }
  void Insert(int index, TMenuItem* item);
  // Takes `item` out without freeing it.
  void Remove(TMenuItem* item);
  // The menu whose tree this item is in, nullptr for a loose item.
  TMenu* Menu() const;

  // Runs OnClick; chosen items of a menu are clicked this way.
  virtual void Click();
  TNotifyEvent OnClick;

  // Streaming: items stand inside their menu's block or their parent item's block.
  void SetParentComponent(TComponent* parent) override;
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }

private:
  friend class TMenu;
  String FCaption;
  bool FChecked = false;
  bool FEnabled = true;
  bool FVisible = true;
  String FHint;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr; // set on the menu's own root item only
  std::vector<TMenuItem*> FItems;
};

// A menu: a tree of items under the root item Items (which is not itself stored).
class TMenu : public TComponent {
  VCL_DECLARE_CLASS(TMenu, TComponent)
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  TMenuItem* Items() const { return FItems.get(); }

private:
  std::unique_ptr<TMenuItem> FItems;
};

// A menu shown beside the pointer on demand, by Popup or by a right click on a control that names it as
// its PopupMenu.
class TPopupMenu : public TMenu {
  VCL_DECLARE_CLASS(TPopupMenu, TMenu)
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  static constexpr bool DefaultAutoPopup = true;
  // Whether a right click on a control pops the menu up by itself.
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool v) { FAutoPopup = v; }
  // The control whose context menu request popped the menu up last; nullptr when code did, or the
  // control has gone.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* c);

  // Raises OnPopup, shows the menu with its top-left corner at the screen point (X, Y) and returns
  // once the user chose an item or dismissed the menu; the chosen item's OnClick runs before it returns.
  // Disabled and invisible items cannot be chosen; an item holding items opens them instead.
  void Popup(int X, int Y);
  TNotifyEvent OnPopup;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  bool FAutoPopup = DefaultAutoPopup;
  TComponent* FPopupComponent = nullptr;
};

// Tests choose from pop-up menus through this hook instead of a person: it gets the menu and the screen
// point and returns the item chosen, nullptr for a dismissed menu. nullptr restores the real menu.
using TPopupMenuHook = std::function<TMenuItem*(TPopupMenu& menu, TPoint at)>;
void SetPopupMenuHook(TPopupMenuHook hook);

VCL_INTERFACE_END
