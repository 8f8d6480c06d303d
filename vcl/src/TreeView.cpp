// Tree views and their nodes.
#include <vcl/ComCtrls.h>

#include "ListControls.h"

#include <algorithm>
#include <functional>

using namespace listctl;

// ---------------------------------------------------------------------------------------------------------
// TTreeNode, TTreeNodes

TTreeNode::~TTreeNode() = default;

// Setting the same text does nothing; new text can move the node to a new place among its siblings
// when the view sorts by text.
void TTreeNode::SetText(const String& v) {
  if (v == FText) return;
  FText = v;
  FOwner->Resort(this);
  FOwner->Changed();
}

// Unlike SetText and SetExpanded, this repaints even when the value is unchanged.
void TTreeNode::SetStateIndex(int v) {
  FStateIndex = v;
  FOwner->Changed();
}

void TTreeNode::SetImageIndex(int v) {
  FImageIndex = v;
  FOwner->Changed();
}

// Position among the node's own siblings, found by a linear search; -1 if the node is not in its
// parent's list.
int TTreeNode::Index() const {
  const auto& siblings = FOwner->SiblingsOf(FParent);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Index must lie in [0, Count()); anything else throws EListError with the index in the message.
TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("Tree node index out of bounds (" + IntToStr(index) + ")");
  return FChildren[index].get();
}

// Number of ancestors, so a root node is level 0 and its children are level 1.
int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = FParent; p; p = p->FParent)
    ++level;
  return level;
}

void TTreeNode::SetExpanded(bool v) {
  if (v == FExpanded) return;
  FExpanded = v;
  FOwner->Changed();
}

// False for nodes whose collection has no owning view.
bool TTreeNode::Selected() const {
  return TreeView() && TreeView()->Selected() == this;
}

TTreeView* TTreeNode::TreeView() const {
  return FOwner->Owner();
}

TTreeNodes::~TTreeNodes() = default;

// A null parent selects the root list, so root nodes and children are handled by the same code.
std::vector<std::unique_ptr<TTreeNode>>& TTreeNodes::SiblingsOf(TTreeNode* parent) {
  return parent ? parent->FChildren : FRoots;
}

// Appends to the list the sibling is in; a null sibling makes a new root node.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const String& text) {
  return Insert(sibling ? sibling->FParent : nullptr, text);
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const String& text) {
  return Insert(parent, text);
}

// The node is appended first and then moved to its sorted place by Resort, which needs it already
// in the list; the returned pointer stays owned by the list.
TTreeNode* TTreeNodes::Insert(TTreeNode* parent, const String& text) {
  auto node = std::make_unique<TTreeNode>(this, parent);
  node->FText = text;
  TTreeNode* raw = node.get();
  SiblingsOf(parent).push_back(std::move(node));
  Resort(raw);
  Changed();
  return raw;
}

void TTreeNodes::Resort(TTreeNode* node) {
  // A form file's nodes are sorted once, when the view has loaded.
  if (!FOwner || !SortsByText(FOwner->SortType()) || FOwner->ComponentState().Contains(csLoading)) return;
  // The node is taken out and put back at the upper bound of its text, so it lands after any
  // siblings with equal text: adding "B" to A, B, C gives A, B, B(new), C.
  auto& siblings = SiblingsOf(node->FParent);
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == node; });
  std::unique_ptr<TTreeNode> owned = std::move(*it);
  siblings.erase(it);
  auto place = std::upper_bound(siblings.begin(), siblings.end(), owned->FText,
                                [](const String& text, const auto& n) { return TextBefore(text, n->FText); });
  siblings.insert(place, std::move(owned));
}

// A stable sort keeps nodes with equal text in their present order, and each level is sorted
// separately, so children never leave their parent.
void TTreeNodes::SortAll(std::vector<std::unique_ptr<TTreeNode>>& siblings) {
  std::stable_sort(siblings.begin(), siblings.end(),
                   [](const auto& a, const auto& b) { return TextBefore(a->FText, b->FText); });
  for (auto& n : siblings)
    SortAll(n->FChildren);
}

// Counts every node, including those under collapsed parents, by a depth-first walk.
int TTreeNodes::Count() const {
  int count = 0;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& nodes) {
    for (const auto& n : nodes) {
      ++count;
      walk(n->FChildren);
    }
  };
  walk(FRoots);
  return count;
}

// Index runs in pre-order, parents before their children: for roots A (children A1, A2) and B,
// index 0 is A, 1 is A1, 2 is A2 and 3 is B.
TTreeNode* TTreeNodes::Item(int index) const {
  int left = index;
  TTreeNode* found = nullptr;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& nodes) {
    for (const auto& n : nodes) {
      // Stops the outer loops quickly once the node is found in a deeper call.
      if (found) return;
      if (left-- == 0) {
        found = n.get();
        return;
      }
      walk(n->FChildren);
    }
  };
  // A negative index skips the walk and falls through to the same out-of-bounds error as an index
  // past the end.
  if (index >= 0) walk(FRoots);
  if (!found) throw EListError("Tree node index out of bounds (" + IntToStr(index) + ")");
  return found;
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (!node) return;
  // The view drops its selection while the node still exists, if the selection is this node or
  // lies under it.
  if (FOwner) FOwner->NodeFreed(node);
  auto& siblings = SiblingsOf(node->FParent);
  // Erasing the owning pointer frees the node and its whole subtree.
  std::erase_if(siblings, [&](const auto& n) { return n.get() == node; });
  if (FOwner) FOwner->SetTopRow(FOwner->TopRow()); // fewer rows: the last ones may now fit
  Changed();
}

void TTreeNodes::Clear() {
  // A null node tells the view to drop any selection, since every node goes.
  if (FOwner) FOwner->NodeFreed(nullptr);
  FRoots.clear();
  // Set directly rather than through SetTopRow, because no rows remain to clamp against.
  if (FOwner) FOwner->FTopRow = 0;
  Changed();
}

// Only repaints the view; OnChange is not fired here.
void TTreeNodes::Changed() {
  if (FOwner) FOwner->Invalidate();
}

// ---------------------------------------------------------------------------------------------------------
// TTreeView

namespace {
// The +/- box before a node with children.
constexpr int ButtonSize = 9;
} // namespace

VCL_IMPLEMENT_COMPONENT(TTreeView, TCustomControl) {
  P.Add(ControlProperty("Align"));
  // Each Default value is one the constructor or the field already has, so a form file leaves the
  // property out when it is unchanged.
  P.Enum("BorderStyle", &TTreeView::BorderStyle, &TTreeView::SetBorderStyle).Default(DefaultBorderStyle);
  P.Add(ControlProperty("Color"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Component("Images", &TTreeView::Images, &TTreeView::SetImages);
  // The range matches the clamp in SetIndent.
  P.Integer("Indent", &TTreeView::Indent, &TTreeView::SetIndent).Range(0, 1000).Default(DefaultIndent);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Boolean("ReadOnly", &TTreeView::ReadOnly, &TTreeView::SetReadOnly).Default(DefaultReadOnly);
  P.Boolean("ShowButtons", &TTreeView::ShowButtons, &TTreeView::SetShowButtons).Default(DefaultShowButtons);
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("ShowLines", &TTreeView::ShowLines, &TTreeView::SetShowLines).Default(DefaultShowLines);
  P.Boolean("ShowRoot", &TTreeView::ShowRoot, &TTreeView::SetShowRoot).Default(DefaultShowRoot);
  P.Enum("SortType", &TTreeView::SortType, &TTreeView::SetSortType).Default(DefaultSortType);
  P.Component("StateImages", &TTreeView::StateImages, &TTreeView::SetStateImages);
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Add(ControlProperty("Visible"));
  // Nodes are written through StoredItems, and an empty collection is not written at all.
  P.Collection("Items", &TTreeView::StoredItems);
  P.Event("OnChange", &TTreeView::OnChange);
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TTreeView::TTreeView(TComponent* owner)
    : TCustomControl(owner), FItems(std::make_unique<TTreeNodes>(this)),
      FStoredItems(MakeStoredTreeNodes(this)) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  // Default size before any form file or caller sets bounds.
  SetBoundsDirect(0, 0, 121, 97);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
}

TTreeView::~TTreeView() {
  Destroying();
  FStoredItems.reset();
  OnChange = nullptr;
  // Cleared before the nodes are freed, so the selection never points at a freed node.
  FSelected = nullptr;
  FItems->Clear();
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (node == FSelected) return;
  FSelected = node;
  // Every ancestor is expanded so the node is among the visible rows and can be scrolled to.
  for (TTreeNode* p = node ? node->Parent() : nullptr; p; p = p->Parent())
    p->FExpanded = true; // the selection is always in sight
  Invalidate();
  // A selection read from a form file is no user's change, and is scrolled to once the view has loaded.
  if (ComponentState().Contains(csLoading)) return;
  ScrollIntoView(node);
  // Reached only for a real change outside loading, so the handler sees user and code selections
  // but not ones read from a form file.
  OnChange(this, node);
}

void TTreeView::Loaded() {
  TCustomControl::Loaded();
  // Resort does nothing while loading, so a sorting view sorts all loaded nodes here at once.
  if (SortsByText(FSortType)) FItems->SortAll(FItems->FRoots);
  ScrollIntoView(FSelected);
}

void TTreeView::NodeFreed(TTreeNode* node) {
  // Walks up from the selection: it is dropped if it is the freed node or any descendant of it, or
  // at once when node is null.
  for (TTreeNode* n = FSelected; n; n = n->Parent())
    if (!node || n == node) {
      FSelected = nullptr;
      break;
    }
}

void TTreeView::SetBorderStyle(TBorderStyle v) {
  // Any style other than bsNone is stored as bsSingle.
  FBorderStyle = v == bsNone ? bsNone : bsSingle;
  Invalidate();
}

void TTreeView::SetShowLines(bool v) {
  FShowLines = v;
  Invalidate();
}

void TTreeView::SetShowButtons(bool v) {
  FShowButtons = v;
  Invalidate();
}

void TTreeView::SetShowRoot(bool v) {
  FShowRoot = v;
  Invalidate();
}

void TTreeView::SetIndent(int v) {
  FIndent = std::clamp(v, 0, 1000);
  Invalidate();
}

void TTreeView::SetSortType(TSortType v) {
  FSortType = v;
  // Switching sorting off keeps the present order; nodes are not put back in insertion order.
  if (SortsByText(v)) FItems->SortAll(FItems->FRoots);
  Invalidate();
}

void TTreeView::SetImages(TImageList* v) {
  SetImageRef(this, FImages, v);
  Invalidate();
}

void TTreeView::SetStateImages(TImageList* v) {
  SetImageRef(this, FStateImages, v);
  Invalidate();
}

void TTreeView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  // Only removals matter: a removed image list is forgotten so painting never draws with it.
  if (operation != opRemove) return;
  if (component == FImages) FImages = nullptr;
  if (component == FStateImages) FStateImages = nullptr;
}

TRect TTreeView::FrameRect() const {
  return InsideBorder(ClientRect(), FBorderStyle);
}

int TTreeView::ShownRows() const {
  // At least one row, even when the frame is shorter than a row; RowHeight is guarded against
  // zero.
  return std::max(1, FrameRect().Height() / std::max(1, RowHeight()));
}

TRect TTreeView::ScrollBarRect() const {
  TRect frame = FrameRect();
  // No scroll bar when every visible row fits, or when the frame is narrower than two bar widths.
  if (static_cast<int>(VisibleNodes().size()) <= ShownRows() || frame.Width() < 2 * ScrollBarWidth) return {};
  return Rect(frame.Right - ScrollBarWidth, frame.Top, frame.Right, frame.Bottom);
}

TRect TTreeView::InnerRect() const {
  TRect r = FrameRect();
  // The bar takes the right strip of the frame; the rows get what is left.
  if (TRect bar = ScrollBarRect(); bar.Width() > 0) r.Right = bar.Left;
  return r;
}

int TTreeView::RowHeight() const {
  Canvas()->SetFont(Font());
  // Row height fits a tall and a descending glyph plus three pixels, and grows to fit either image
  // list.
  int h = Canvas()->TextHeight("Wg") + 3;
  if (FStateImages) h = std::max(h, FStateImages->Height() + 1);
  if (FImages) h = std::max(h, FImages->Height() + 1);
  return h;
}

// Rows on screen in order: every root, and the children of each expanded node, depth first.
std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> rows;
  std::function<void(const std::vector<std::unique_ptr<TTreeNode>>&)> walk = [&](const auto& nodes) {
    for (const auto& n : nodes) {
      rows.push_back(n.get());
      if (n->Expanded()) walk(n->FChildren);
    }
  };
  walk(FItems->FRoots);
  return rows;
}

// -1 when the node is under a collapsed ancestor or not in the tree; it rebuilds the row list each
// call.
int TTreeView::RowOf(const TTreeNode* node) const {
  std::vector<TTreeNode*> rows = VisibleNodes();
  auto it = std::find(rows.begin(), rows.end(), node);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void TTreeView::SetTopRow(int v) {
  int rows = static_cast<int>(VisibleNodes().size());
  // The top row stays in [0, rows - shown]: with 20 rows and 6 shown it lies in 0..14, and when
  // all rows fit it is 0.
  FTopRow = std::clamp(v, 0, std::max(0, rows - ShownRows()));
  Invalidate();
}

void TTreeView::ScrollIntoView(const TTreeNode* node) {
  int row = node ? RowOf(node) : -1;
  if (row < 0) return;
  // Example: top row 0, 6 rows shown, node in row 8 makes the top row 3, so rows 3 to 8 show; a
  // row above the top becomes the new top.
  int shown = std::max(1, InnerRect().Height() / std::max(1, RowHeight()));
  if (row < FTopRow)
    SetTopRow(row);
  else if (row >= FTopRow + shown)
    SetTopRow(row - shown + 1);
}

int TTreeView::NodeLeft(const TTreeNode* node) const {
  // With indent 19, a level-1 node with ShowRoot starts 38 pixels into the inner rect; ShowRoot
  // gives root nodes their own column for lines and buttons.
  return InnerRect().Left + (node->Level() + (FShowRoot ? 1 : 0)) * FIndent;
}

TRect TTreeView::NodeRect(const TTreeNode* node) const {
  int row = RowOf(node);
  // A hidden node gives an empty rect; a node scrolled out of sight gives a rect outside the inner
  // area.
  if (row < 0) return {};
  TRect inner = InnerRect();
  int h = RowHeight();
  return Rect(inner.Left, inner.Top + (row - FTopRow) * h, inner.Right, inner.Top + (row - FTopRow + 1) * h);
}

TTreeNode* TTreeView::NodeAt(int x, int y) const {
  TRect inner = InnerRect();
  if (!inner.Contains({x, y})) return nullptr;
  // Example: inner top 2, row height 16, top row 3 and y 40 give row 3 + 38 / 16 = 5.
  int row = FTopRow + (y - inner.Top) / std::max(1, RowHeight());
  std::vector<TTreeNode*> rows = VisibleNodes();
  return row < static_cast<int>(rows.size()) ? rows[row] : nullptr;
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  // A press on the bar scrolls; MouseMove drags only while FThumbGrab is not negative, and MouseUp
  // sets it back to -1.
  if (TRect bar = ScrollBarRect(); bar.Contains({x, y})) {
    int rows = static_cast<int>(VisibleNodes().size());
    return SetTopRow(ScrollBarPress(LayOutScrollBar(bar, rows, ShownRows(), FTopRow), y, FTopRow, ShownRows(),
                                    FThumbGrab));
  }
  TTreeNode* node = NodeAt(x, y);
  if (!node) return;
  int left = NodeLeft(node);
  // The button occupies the indent column just left of the node, and only a node with children and
  // its own column has one (a root node needs ShowRoot).
  bool onButton = FShowButtons && node->HasChildren() && x >= left - FIndent && x < left &&
                  (FShowRoot || node->Level() > 0);
  if (onButton)
    node->SetExpanded(!node->Expanded());
  else
    SetSelected(node);
}

void TTreeView::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TRect bar = ScrollBarRect();
  if (FThumbGrab < 0 || bar.Width() == 0) return;
  int rows = static_cast<int>(VisibleNodes().size());
  SetTopRow(
      ScrollBarDrag(LayOutScrollBar(bar, rows, ShownRows(), FTopRow), y, FThumbGrab, rows, ShownRows()));
}

void TTreeView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  FThumbGrab = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TTreeView::KeyDown(int& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  std::vector<TTreeNode*> rows = VisibleNodes();
  if (rows.empty()) return;
  // -1 when nothing is selected or the selection is hidden; the cases below treat that as "before
  // the first row".
  int row = FSelected ? RowOf(FSelected) : -1;
  int last = static_cast<int>(rows.size()) - 1;
  // A page is one row less than the rows that fit, at least 1: 100 pixels of 16-pixel rows fit 6
  // rows and page by 5.
  int page = std::max(1, InnerRect().Height() / std::max(1, RowHeight()) - 1);
  int target = row;
  switch (key) {
  case VK_UP:
    target = row < 0 ? 0 : std::max(0, row - 1);
    break;
  case VK_DOWN:
    // From no selection (row -1) this selects row 0.
    target = std::min(last, row + 1);
    break;
  case VK_HOME:
    target = 0;
    break;
  case VK_END:
    target = last;
    break;
  case VK_PRIOR:
    target = std::max(0, row - page);
    break;
  case VK_NEXT:
    // From no selection this counts the page from row 0.
    target = std::min(last, std::max(0, row) + page);
    break;
  case VK_LEFT:
    // Left collapses an expanded node with children, or otherwise moves to the parent; the key is
    // consumed either way.
    if (FSelected && FSelected->Expanded() && FSelected->HasChildren())
      FSelected->SetExpanded(false);
    else if (FSelected && FSelected->Parent())
      SetSelected(FSelected->Parent());
    key = 0;
    return;
  case VK_RIGHT:
    // Right expands a collapsed node, or moves into an expanded node's first child.
    if (FSelected && FSelected->HasChildren() && !FSelected->Expanded())
      FSelected->SetExpanded(true);
    else if (FSelected && FSelected->HasChildren())
      SetSelected(FSelected->Item(0));
    key = 0;
    return;
  default:
    return;
  }
  // Only the keys handled above are consumed; others return early with the key intact for other
  // handlers.
  key = 0;
  if (target >= 0) SetSelected(rows[target]);
}

void TTreeView::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  if (FBorderStyle != bsNone) DrawSunkenEdge(canvas, r);
  FillRect(canvas, r, EffectiveColor());
  canvas->SetFont(Font());
  std::vector<TTreeNode*> rows = VisibleNodes();
  int h = RowHeight();
  // Rows are drawn from the top row until one would start below the client rect.
  for (int row = FTopRow; row < static_cast<int>(rows.size()); ++row) {
    if (r.Top + (row - FTopRow) * h >= r.Bottom) break;
    DrawNode(canvas, rows[row], row);
  }
  if (TRect bar = ScrollBarRect(); bar.Width() > 0)
    DrawScrollBar(canvas, bar, LayOutScrollBar(bar, static_cast<int>(rows.size()), ShownRows(), FTopRow));
}

void TTreeView::DrawNode(TCanvas* canvas, const TTreeNode* node, int row) {
  TRect inner = InnerRect();
  int h = RowHeight();
  TRect rowRect =
      Rect(inner.Left, inner.Top + (row - FTopRow) * h, inner.Right, inner.Top + (row - FTopRow + 1) * h);
  DrawLines(canvas, node, rowRect);
  int x = NodeLeft(node);
  // With state images, their width is always reserved, but an image is drawn only for a state
  // index above 0.
  if (FStateImages) {
    if (node->StateIndex() > 0)
      FStateImages->Draw(canvas, x, rowRect.Top + (h - FStateImages->Height()) / 2, node->StateIndex());
    x += FStateImages->Width();
  }
  if (FImages) {
    FImages->Draw(canvas, x, rowRect.Top + (h - FImages->Height()) / 2, node->ImageIndex());
    x += FImages->Width();
  }
  x += TextGap;
  // The label spans the text plus a gap each side, its right edge held at MaxCoord at most; only
  // this area is highlighted when selected.
  TRect label =
      Rect(x, rowRect.Top, std::min<int64_t>(x + canvas->TextWidth(node->Text()) + 2 * TextGap, MaxCoord),
           rowRect.Bottom);
  bool selected = node == FSelected;
  TColor text = Font()->Color();
  if (selected) {
    FillRect(canvas, label, clHighlight);
    text = clHighlightText;
  }
  DrawRowText(canvas, label, label.Left + TextGap, node->Text(), text);
  if (selected && Focused()) DrawFocusFrame(canvas, label, clHighlight);
}

// Dotted lines in the indent columns: one per ancestor that has a later sibling, and the node's own
// elbow; then the node's +/- button.
void TTreeView::DrawLines(TCanvas* canvas, const TTreeNode* node, const TRect& rowRect) {
  // Left edge of the node's content; the button and line column lies one indent to its left.
  int left = NodeLeft(node);
  int middle = rowRect.Top + rowRect.Height() / 2;
  // Centre of the indent column just left of a node, where its vertical line and button sit.
  auto columnCentre = [&](const TTreeNode* n) { return NodeLeft(n) - FIndent + FIndent / 2; };
  auto hasLaterSibling = [&](const TTreeNode* n) {
    const auto& siblings = FItems->SiblingsOf(n->Parent());
    // True unless the node is last in its sibling list, so its vertical line must run on below it.
    return !siblings.empty() && siblings.back().get() != n;
  };
  // Root nodes get no column without ShowRoot, so they get neither lines nor a button.
  bool ownColumn = FShowRoot || node->Level() > 0;
  if (FShowLines && ownColumn) {
    TColor dots = ColorToRGB(clGray);
    // Dotted line: pixels only at even y, so dots line up from row to row.
    auto vertical = [&](int x, int from, int to) {
      for (int y = from; y < to; ++y)
        if (y % 2 == 0) canvas->SetPixel(x, y, dots);
    };
    int cx = columnCentre(node);
    // The first root node has nothing above it, so its line starts at the row's middle.
    bool first = !node->Parent() && node->Index() == 0;
    // The line runs to the bottom when a later sibling follows; otherwise it ends at the middle,
    // forming an elbow.
    vertical(cx, first ? middle : rowRect.Top, hasLaterSibling(node) ? rowRect.Bottom : middle + 1);
    for (int x = cx; x < left; ++x)
      if (x % 2 == 0) canvas->SetPixel(x, middle, dots);
    // Ancestors with later siblings get full-height lines in their columns; the walk stops at a
    // root when ShowRoot is off, as it has no column.
    for (const TTreeNode* a = node->Parent(); a && (FShowRoot || a->Level() > 0); a = a->Parent())
      if (hasLaterSibling(a)) vertical(columnCentre(a), rowRect.Top, rowRect.Bottom);
  }
  if (!FShowButtons || !ownColumn || !node->HasChildren()) return;
  int cx = columnCentre(node);
  // A 9-pixel box centred on the column and the row's middle.
  TRect box = Bounds(cx - ButtonSize / 2, middle - ButtonSize / 2, ButtonSize, ButtonSize);
  FillRect(canvas, box, EffectiveColor());
  canvas->Brush()->SetColor(clGray);
  canvas->FrameRect(box);
  canvas->Pen()->SetColor(clWindowText);
  canvas->MoveTo(box.Left + 2, middle);
  canvas->LineTo(box.Right - 2, middle);
  // The horizontal stroke is always drawn, so a collapsed node shows a plus and an expanded one a
  // minus.
  if (!node->Expanded()) {
    canvas->MoveTo(cx, box.Top + 2);
    canvas->LineTo(cx, box.Bottom - 2);
  }
}
