// The workbench's main menu as data: a tree of named items that code finds by name and extends at any
// place, so that packages and experts can add their commands. The window shows it; it never owns it.
#pragma once

#include <vcl/SysUtils.h>

#include <functional>
#include <memory>
#include <vector>

class TMenuModel;

class TMenuModelItem {
public:
  using TClickHandler = std::function<void(TMenuModelItem&)>;
  ~TMenuModelItem();

  const String& Name() const { return FName; }
  // The caption with its accelerator marked by "&" ("&Project Manager"); "-" is a separator.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& caption);
  // Shown in the status line while the item is highlighted.
  const String& Hint() const { return FHint; }
  void SetHint(const String& hint) { FHint = hint; }
  // A key sequence in the usual text form ("Ctrl+S"); empty: none.
  const String& ShortCut() const { return FShortCut; }
  void SetShortCut(const String& shortCut);
  // Enabled, checked, the caption and the shortcut can change while the menu shows (OnItemChange).
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  // An item that can be checked shows a check mark while Checked.
  bool Checkable() const { return FCheckable; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool checked);
  bool Visible() const { return FVisible; }
  // Showing or hiding an item changes the menu as an insert or delete does (OnChange).
  void SetVisible(bool visible);
  void SetOnClick(TClickHandler handler) { FOnClick = std::move(handler); }
  bool IsSeparator() const { return FCaption == "-"; }

  TMenuModelItem* Parent() const { return FParent; }
  TMenuModel& Menu() const { return *FMenu; }
  // Holds this item while it exists and nullptr once it is gone: for references that may outlive
  // the item, such as those an expert keeps.
  const std::shared_ptr<TMenuModelItem*>& Liveness() const { return FLiveness; }
  // The position within the parent (-1 for the menu bar itself).
  int Index() const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuModelItem* Items(int index) const;
  // Inserts a new item at `index` (0..Count()); raises EMenuError for an index out of range or a name
  // that the menu holds already.
  TMenuModelItem* Insert(int index, const String& name, const String& caption, TClickHandler onClick = {},
                         const String& hint = {});
  TMenuModelItem* Add(const String& name, const String& caption, TClickHandler onClick = {},
                      const String& hint = {});
  // Removes and frees the child at `index`, with everything below it.
  void Delete(int index);
  // Runs the click handler, when the item is enabled and has one.
  void Click();

private:
  friend class TMenuModel;
  TMenuModelItem(TMenuModel* menu, TMenuModelItem* parent, String name, String caption);
  TMenuModel* FMenu;
  TMenuModelItem* FParent;
  String FName, FCaption, FHint, FShortCut;
  bool FEnabled = true;
  bool FCheckable = false, FChecked = false;
  bool FVisible = true;
  TClickHandler FOnClick;
  std::shared_ptr<TMenuModelItem*> FLiveness;
  std::vector<std::unique_ptr<TMenuModelItem>> FItems;
};

VCL_DECLARE_EXCEPTION(EMenuError, Exception)

class TMenuModel {
public:
  TMenuModel();
  ~TMenuModel();
  // The menu bar: its children are the top-level menus.
  TMenuModelItem& Items() { return *FRoot; }
  const TMenuModelItem& Items() const { return *FRoot; }
  // The item of that name anywhere in the menu (names compare ignoring case); nullptr when none.
  TMenuModelItem* FindItem(std::string_view name) const;
  // The tree, one item a line, two spaces of indent per level: "name<TAB>caption".
  String PrintTree() const;
  // Called after every change of the tree (an insert or delete), for the window to rebuild its menus.
  std::function<void()> OnChange;
  // Called after an item's caption, enabled or checked state changed, for the window to show it; without
  // it, such a change is taken as one of the tree.
  std::function<void(TMenuModelItem&)> OnItemChange;

private:
  friend class TMenuModelItem;
  void Changed();
  void ItemChanged(TMenuModelItem& item);
  std::unique_ptr<TMenuModelItem> FRoot;
};

// The caption without its accelerator marks ("&&" stands for a literal "&").
String StripAccelerator(std::string_view caption);
// The accelerator character of a caption, 0 when it has none.
char AcceleratorOf(std::string_view caption);
