// Items and nodes in form files. A view's items are no collection items themselves (they live in
// the view's own order), so a form file reaches them through a collection of stand-ins built afresh
// each time it is asked for: each stand-in reads and writes one real item, adding a stand-in adds a
// real item, and a real item whose stand-in is gone is deleted.
#include <vcl/ComCtrls.h>

#include "ListControls.h"

#include <unordered_set>

namespace {

// Declares a stand-in class under the name of what it stands for, so that messages about a form
// file speak of list items and tree nodes.
#define VCL_IMPLEMENT_STAND_IN(T, Name)                                                                      \
  const TMetaClass& T::StaticClass() {                                                                       \
    static const TMetaClass meta(Name, &TCollectionItem::StaticClass(), nullptr, [](TMetaClass& m) {         \
      TPropertyTable<T> p(m);                                                                                \
      T::DeclareProperties(p);                                                                               \
    });                                                                                                      \
    return meta;                                                                                             \
  }                                                                                                          \
  void T::DeclareProperties([[maybe_unused]] TPropertyTable<T>& P)

// A collection of stand-ins for the real things of type R: Refresh mirrors them, a change of the
// stand-ins is carried over to them.
template <class R> class TStandIns : public TCollection {
public:
  TStandIns() {
    // Adding a stand-in adds its real thing, and a stand-in's values reach the real thing at once:
    // only a stand-in taken away leaves a real thing behind, so only then are the real ones looked
    // over. That keeps reading a collection item by item linear.
    OnChange = [this](TObject*) {
      if (FSyncing) return;
      if (Count() < FMirrored) DeleteOrphans();
      FMirrored = Count();
    };
  }
  ~TStandIns() override { OnChange = nullptr; }
  // Stand-ins for `reals`, in their order; nothing real changes.
  void Refresh(const std::vector<R*>& reals) {
    FSyncing = true;
    Clear();
    for (R* r : reals)
      Bind(Add(), r);
    FMirrored = Count();
    FSyncing = false;
  }

protected:
  bool Syncing() const { return FSyncing; }
  virtual std::vector<R*> Reals() const = 0;
  virtual R* RealOf(TCollectionItem* item) const = 0;
  virtual void Bind(TCollectionItem* item, R* real) = 0;
  virtual void DeleteReal(R* real) = 0;

private:
  void DeleteOrphans() {
    std::unordered_set<R*> kept;
    for (int i = 0; i < Count(); ++i)
      kept.insert(RealOf(Items(i)));
    for (R* r : Reals())
      if (!kept.contains(r)) DeleteReal(r);
  }
  bool FSyncing = false;
  int FMirrored = 0; // stand-ins after the last change seen
};

class TStoredListItem : public TCollectionItem {
  VCL_DECLARE_CLASS(TStoredListItem, TCollectionItem)
  TStoredListItem(TCollection* owner, TListItem* item) : TCollectionItem(owner), Item(item) {}
  const String& Caption() const { return Item->Caption(); }
  void SetCaption(const String& v) { Item->SetCaption(v); }
  int ImageIndex() const { return Item->ImageIndex(); }
  void SetImageIndex(int v) { Item->SetImageIndex(v); }
  int StateIndex() const { return Item->StateIndex(); }
  void SetStateIndex(int v) { Item->SetStateIndex(v); }
  bool Selected() const { return Item->Selected(); }
  void SetSelected(bool v) { Item->SetSelected(v); }
  TListItem* Item;
};

VCL_IMPLEMENT_STAND_IN(TStoredListItem, "TListItem") {
  P.Str("Caption", &TStoredListItem::Caption, &TStoredListItem::SetCaption).DefaultStr("");
  P.Integer("ImageIndex", &TStoredListItem::ImageIndex, &TStoredListItem::SetImageIndex).Default(-1);
  P.Integer("StateIndex", &TStoredListItem::StateIndex, &TStoredListItem::SetStateIndex).Default(-1);
  P.Boolean("Selected", &TStoredListItem::Selected, &TStoredListItem::SetSelected).Default(false);
}

class TStoredListItems : public TStandIns<TListItem> {
public:
  explicit TStoredListItems(TListView* view) : View(view) {}

protected:
  TCollectionItem* CreateItem() override {
    return new TStoredListItem(this, Syncing() ? nullptr : View->Items()->Add());
  }
  std::vector<TListItem*> Reals() const override {
    std::vector<TListItem*> reals;
    for (int i = 0; i < View->Items()->Count(); ++i)
      reals.push_back(View->Items()->Item(i));
    return reals;
  }
  TListItem* RealOf(TCollectionItem* item) const override {
    return static_cast<TStoredListItem*>(item)->Item;
  }
  void Bind(TCollectionItem* item, TListItem* real) override {
    static_cast<TStoredListItem*>(item)->Item = real;
  }
  void DeleteReal(TListItem* real) override { View->Items()->Delete(real->Index()); }

private:
  TListView* View;
};

class TStoredTreeNodes;

class TStoredTreeNode : public TCollectionItem {
  VCL_DECLARE_CLASS(TStoredTreeNode, TCollectionItem)
  TStoredTreeNode(TCollection* owner, TTreeNode* node) : TCollectionItem(owner), Node(node) {}
  ~TStoredTreeNode() override;
  const String& Text() const { return Node->Text(); }
  void SetText(const String& v) { Node->SetText(v); }
  int ImageIndex() const { return Node->ImageIndex(); }
  void SetImageIndex(int v) { Node->SetImageIndex(v); }
  int StateIndex() const { return Node->StateIndex(); }
  void SetStateIndex(int v) { Node->SetStateIndex(v); }
  bool Expanded() const { return Node->Expanded(); }
  void SetExpanded(bool v) { Node->SetExpanded(v); }
  bool Selected() const { return Node->Selected(); }
  void SetSelected(bool v);
  TCollection* Children() const;
  TTreeNode* Node;

private:
  mutable std::unique_ptr<TStoredTreeNodes> FChildren;
};

class TStoredTreeNodes : public TStandIns<TTreeNode> {
public:
  TStoredTreeNodes(TTreeView* view, TTreeNode* parent) : View(view), Parent(parent) {}
  TTreeView* View;
  TTreeNode* Parent; // nullptr: the top level

protected:
  TCollectionItem* CreateItem() override {
    return new TStoredTreeNode(this, Syncing() ? nullptr : View->Items()->AddChild(Parent, ""));
  }
  std::vector<TTreeNode*> Reals() const override {
    std::vector<TTreeNode*> reals;
    int n = Parent ? Parent->Count() : View->Items()->RootCount();
    for (int i = 0; i < n; ++i)
      reals.push_back(Parent ? Parent->Item(i) : View->Items()->Root(i));
    return reals;
  }
  TTreeNode* RealOf(TCollectionItem* item) const override {
    return static_cast<TStoredTreeNode*>(item)->Node;
  }
  void Bind(TCollectionItem* item, TTreeNode* real) override {
    static_cast<TStoredTreeNode*>(item)->Node = real;
  }
  void DeleteReal(TTreeNode* real) override { View->Items()->Delete(real); }
};

TStoredTreeNode::~TStoredTreeNode() = default;

void TStoredTreeNode::SetSelected(bool v) {
  TTreeView* view = Node->TreeView();
  if (v)
    view->SetSelected(Node);
  else if (Node->Selected())
    view->SetSelected(nullptr);
}

TCollection* TStoredTreeNode::Children() const {
  auto* owner = static_cast<TStoredTreeNodes*>(Collection());
  if (!FChildren) FChildren = std::make_unique<TStoredTreeNodes>(owner->View, Node);
  FChildren->Parent = Node;
  std::vector<TTreeNode*> reals;
  for (int i = 0; i < Node->Count(); ++i)
    reals.push_back(Node->Item(i));
  FChildren->Refresh(reals);
  return FChildren.get();
}

VCL_IMPLEMENT_STAND_IN(TStoredTreeNode, "TTreeNode") {
  P.Str("Text", &TStoredTreeNode::Text, &TStoredTreeNode::SetText).DefaultStr("");
  P.Integer("ImageIndex", &TStoredTreeNode::ImageIndex, &TStoredTreeNode::SetImageIndex).Default(-1);
  P.Integer("StateIndex", &TStoredTreeNode::StateIndex, &TStoredTreeNode::SetStateIndex).Default(-1);
  P.Boolean("Expanded", &TStoredTreeNode::Expanded, &TStoredTreeNode::SetExpanded).Default(false);
  P.Boolean("Selected", &TStoredTreeNode::Selected, &TStoredTreeNode::SetSelected).Default(false);
  P.Collection("Items", &TStoredTreeNode::Children);
}

} // namespace

TCollection* TTreeView::StoredItems() const {
  auto* stored = static_cast<TStoredTreeNodes*>(FStoredItems.get());
  std::vector<TTreeNode*> roots;
  for (int i = 0; i < FItems->RootCount(); ++i)
    roots.push_back(FItems->Root(i));
  stored->Refresh(roots);
  return stored;
}

TCollection* TListView::StoredItems() const {
  auto* stored = static_cast<TStoredListItems*>(FStoredItems.get());
  std::vector<TListItem*> items;
  for (int i = 0; i < FItems->Count(); ++i)
    items.push_back(FItems->Item(i));
  stored->Refresh(items);
  return stored;
}

namespace listctl {
std::unique_ptr<TCollection> MakeStoredTreeNodes(TTreeView* view) {
  return std::make_unique<TStoredTreeNodes>(view, nullptr);
}
std::unique_ptr<TCollection> MakeStoredListItems(TListView* view) {
  return std::make_unique<TStoredListItems>(view);
}
} // namespace listctl
