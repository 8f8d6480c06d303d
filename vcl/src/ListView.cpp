// List views: their columns and items.
#include <vcl/ComCtrls.h>

#include "ListControls.h"

#include <algorithm>

using namespace listctl;

// ---------------------------------------------------------------------------------------------------------
// TListColumn, TListColumns

VCL_IMPLEMENT_CLASS(TListColumn, TCollectionItem) {
  P.Enum("Alignment", &TListColumn::Alignment, &TListColumn::SetAlignment).Default(taLeftJustify);
  P.Str("Caption", &TListColumn::Caption, &TListColumn::SetCaption).DefaultStr("");
  P.Integer("Width", &TListColumn::Width, &TListColumn::SetWidth).Range(0, MaxCoord).Default(DefaultWidth);
}

// Copies the three fields straight, bypassing the setters, so a column copied from another raises
// one Changed instead of three; any other source goes to TPersistent::Assign.
void TListColumn::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TListColumn*>(source)) {
    FCaption = other->FCaption;
    FWidth = other->FWidth;
    FAlignment = other->FAlignment;
    return Changed();
  }
  TPersistent::Assign(source);
}

void TListColumn::SetCaption(const String& v) {
  FCaption = v;
  Changed();
}

void TListColumn::SetWidth(int v) {
  // Width goes through ClampSize before it is stored; like the other two setters, it calls Changed
  // even when the value is unchanged.
  FWidth = ClampSize(v);
  Changed();
}

void TListColumn::SetAlignment(TAlignment v) {
  FAlignment = v;
  Changed();
}

VCL_IMPLEMENT_CLASS(TListColumns, TCollection) {}

// ---------------------------------------------------------------------------------------------------------
// TListItem, TListItems

TListItem::TListItem(TListItems* owner) : FOwner(owner), FSubItems(std::make_unique<TStringList>()) {
  // Any edit of the sub-item strings is reported to the view as a text change of this item; the
  // destructor drops this handler before the string list is freed, so no callback reaches an item
  // being torn down.
  FSubItems->OnChange = [this](TObject*) { FOwner->FOwner->Changed(this, ctText); };
}

TListItem::~TListItem() {
  FSubItems->OnChange = nullptr;
}

void TListItem::SetCaption(const String& v) {
  // An unchanged caption returns here, so it neither moves the item nor fires OnChange; Resort
  // runs before Changed so that OnChange already sees the item in its sorted place.
  if (v == FCaption) return;
  FCaption = v;
  FOwner->Resort(this);
  FOwner->FOwner->Changed(this, ctText);
}

void TListItem::SetStateIndex(int v) {
  FStateIndex = v;
  FOwner->FOwner->Changed(this, ctImage);
}

void TListItem::SetImageIndex(int v) {
  FImageIndex = v;
  FOwner->FOwner->Changed(this, ctImage);
}

void TListItem::SetSelected(bool v) {
  // Selection always goes through the view, so the single-select rule, focus and anchor upkeep and
  // OnChange all apply; the flag is never set here.
  FOwner->FOwner->ItemSelecting(this, v);
}

int TListItem::Index() const {
  // Linear search through the owner's list, so each call costs O(n) in the item count.
  return FOwner->IndexOf(this);
}

TListView* TListItem::ListView() const {
  return FOwner->Owner();
}

TListItems::~TListItems() = default;

TListItem* TListItems::Add() {
  FItems.push_back(std::make_unique<TListItem>(this));
  TListItem* item = FItems.back().get();
  // When the view sorts by text, the new item may land anywhere, so its index is not necessarily
  // Count() - 1.
  Resort(item);
  FOwner->Invalidate();
  return item;
}

TListItem* TListItems::Item(int index) const {
  // Negative or too-large indexes throw EListError; Delete relies on this check before it touches
  // the vector.
  if (index < 0 || index >= Count())
    throw EListError("List item index out of bounds (" + IntToStr(index) + ")");
  return FItems[index].get();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == item) return static_cast<int>(i);
  return -1;
}

void TListItems::Delete(int index) {
  TListItem* item = Item(index);
  // Focus and anchor are cleared first, while the item still exists; erasing then frees it.
  // Re-setting the top row re-clamps it to the shorter list: with 10 items, 5 rows and top 5,
  // deleting one leaves a maximum top of 4.
  FOwner->ItemFreed(item);
  FItems.erase(FItems.begin() + index);
  FOwner->SetTopIndex(FOwner->TopIndex());
  FOwner->Invalidate();
}

void TListItems::Clear() {
  // nullptr tells the view that every item goes, clearing both focus and anchor; the top row is
  // reset directly because nothing is left to clamp against.
  FOwner->ItemFreed(nullptr);
  FItems.clear();
  FOwner->FTopIndex = 0;
  FOwner->Invalidate();
}

void TListItems::Reserve(int count) {
  // Only raises capacity: zero or negative counts are ignored and the vector never shrinks.
  if (count > 0) FItems.reserve(static_cast<size_t>(count));
}

void TListItems::Resort(TListItem* item) {
  // A form file's items are sorted once, when the view has loaded.
  if (!SortsByText(FOwner->SortType()) || FOwner->ComponentState().Contains(csLoading)) return;
  // Assumes the item is in the list and that the rest of the list is already in text order; Loaded
  // and SetSortType establish that order with SortAll.
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& i) { return i.get() == item; });
  std::unique_ptr<TListItem> owned = std::move(*it);
  FItems.erase(it);
  // upper_bound puts the item after every caption equal to its own, so among equal texts it goes
  // last. With "apple" and "Cherry" present, "banana" lands before "Cherry", because case is
  // ignored.
  auto place =
      std::upper_bound(FItems.begin(), FItems.end(), owned->FCaption,
                       [](const String& caption, const auto& i) { return TextBefore(caption, i->FCaption); });
  FItems.insert(place, std::move(owned));
}

void TListItems::SortAll() {
  // A stable sort keeps items with equal texts in their current relative order.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const auto& a, const auto& b) { return TextBefore(a->FCaption, b->FCaption); });
}

// ---------------------------------------------------------------------------------------------------------
// TListView

VCL_IMPLEMENT_COMPONENT(TListView, TCustomControl) {
  P.Add(ControlProperty("Align"));
  P.Integer("AllocBy", &TListView::AllocBy, &TListView::SetAllocBy)
      .Range(0, MaxCoord)
      .Default(DefaultAllocBy);
  P.Enum("BorderStyle", &TListView::BorderStyle, &TListView::SetBorderStyle).Default(DefaultBorderStyle);
  P.Add(ControlProperty("Color"));
  P.Collection("Columns", &TListView::Columns);
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Component("LargeImages", &TListView::LargeImages, &TListView::SetLargeImages);
  P.Boolean("MultiSelect", &TListView::MultiSelect, &TListView::SetMultiSelect).Default(DefaultMultiSelect);
  // The default of false matches the constructor's SetParentColor(false), as TabStop's default of
  // true matches SetTabStop(true).
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Boolean("ReadOnly", &TListView::ReadOnly, &TListView::SetReadOnly).Default(DefaultReadOnly);
  P.Boolean("ShowColumnHeaders", &TListView::ShowColumnHeaders, &TListView::SetShowColumnHeaders)
      .Default(DefaultShowColumnHeaders);
  P.Add(ControlProperty("ShowHint"));
  P.Component("SmallImages", &TListView::SmallImages, &TListView::SetSmallImages);
  P.Enum("SortType", &TListView::SortType, &TListView::SetSortType).Default(DefaultSortType);
  P.Component("StateImages", &TListView::StateImages, &TListView::SetStateImages);
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Enum("ViewStyle", &TListView::ViewStyle, &TListView::SetViewStyle).Default(DefaultViewStyle);
  P.Add(ControlProperty("Visible"));
  P.Collection("Items", &TListView::StoredItems);
  P.Event("OnChange", &TListView::OnChange);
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

TListView::TListView(TComponent* owner)
    : TCustomControl(owner), FColumns(std::make_unique<TListColumns>()),
      FItems(std::make_unique<TListItems>(this)), FStoredItems(MakeStoredListItems(this)) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  SetBoundsDirect(0, 0, 250, 150);
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(true);
  // Any change to the columns only repaints; it fires no OnChange.
  FColumns->OnChange = [this](TObject*) { Invalidate(); };
}

TListView::~TListView() {
  // Both event handlers are dropped before the items are freed.
  Destroying();
  FStoredItems.reset();
  OnChange = nullptr;
  FColumns->OnChange = nullptr;
  FItems->Clear();
}

int TListView::SelCount() const {
  return static_cast<int>(std::count_if(FItems->FItems.begin(), FItems->FItems.end(),
                                        [](const auto& i) { return i->FSelected; }));
}

TListItem* TListView::Selected() const {
  // Returns the first selected item in list order, or nullptr when none is selected.
  for (const auto& i : FItems->FItems)
    if (i->FSelected) return i.get();
  return nullptr;
}

void TListView::SetSelected(TListItem* item) {
  // Every other selected item is cleared through ItemSelecting, each firing its own OnChange. A
  // nullptr argument clears everything and leaves focus and anchor unchanged.
  for (const auto& i : FItems->FItems)
    if (i.get() != item && i->FSelected) ItemSelecting(i.get(), false);
  if (item) {
    ItemSelecting(item, true);
    FFocused = FAnchor = item;
    ScrollIntoView(item);
  }
}

void TListView::SetItemFocused(TListItem* item) {
  // Moves the focus without touching the selection; a nullptr focus is allowed, and ScrollIntoView
  // ignores it.
  FFocused = item;
  ScrollIntoView(item);
  Invalidate();
}

void TListView::ClearSelection() {
  SetSelected(nullptr);
}

void TListView::SelectAll() {
  // Without MultiSelect this does nothing.
  if (!FMultiSelect) return;
  for (const auto& i : FItems->FItems)
    ItemSelecting(i.get(), true);
}

void TListView::ItemSelecting(TListItem* item, bool selected) {
  // While a form file loads, the one selection that stays is settled once it has loaded.
  if (selected && !FMultiSelect && !ComponentState().Contains(csLoading))
    for (const auto& i : FItems->FItems)
      if (i.get() != item && i->FSelected) {
        i->FSelected = false;
        Changed(i.get(), ctState);
      }
  // A request that changes nothing returns here without notification, but only after the clearing
  // above.
  if (item->FSelected == selected) return;
  item->FSelected = selected;
  // The first item to be selected while nothing has focus becomes both the focus and the range
  // anchor.
  if (selected && !FFocused) FFocused = FAnchor = item;
  Changed(item, ctState);
}

void TListView::Loaded() {
  TCustomControl::Loaded();
  // Items read from the form file are sorted once, and only after that is a single selection
  // settled.
  if (SortsByText(FSortType)) FItems->SortAll();
  if (!FMultiSelect) KeepLastSelection();
}

// Without MultiSelect each selection read replaces the one before: the last one read stays.
void TListView::KeepLastSelection() {
  auto& items = FItems->FItems;
  // Searches backwards for the selected item nearest the end; if none is selected, nothing
  // changes. The flags are then set directly, without OnChange.
  auto last = std::find_if(items.rbegin(), items.rend(), [](const auto& i) { return i->FSelected; });
  if (last == items.rend()) return;
  for (const auto& i : items)
    i->FSelected = i == *last;
}

void TListView::ItemFreed(TListItem* item) {
  // nullptr means all items are going: focus and anchor are cleared unconditionally.
  if (!item || item == FFocused) FFocused = nullptr;
  if (!item || item == FAnchor) FAnchor = nullptr;
}

void TListView::Changed(TListItem* item, TItemChange change) {
  Invalidate();
  // Every change repaints, but OnChange is held back while a form file loads.
  if (!ComponentState().Contains(csLoading)) OnChange(this, item, change);
}

void TListView::SetBorderStyle(TBorderStyle v) {
  // Any style other than bsNone is stored as bsSingle.
  FBorderStyle = v == bsNone ? bsNone : bsSingle;
  Invalidate();
}

void TListView::SetViewStyle(TViewStyle v) {
  FViewStyle = v;
  Invalidate();
}

void TListView::SetMultiSelect(bool v) {
  FMultiSelect = v;
  if (v) return;
  // Only one selection may stay: the first.
  TListItem* keep = Selected();
  for (const auto& i : FItems->FItems)
    if (i.get() != keep && i->FSelected) ItemSelecting(i.get(), false);
}

void TListView::SetSortType(TSortType v) {
  FSortType = v;
  // Switching away from a text sort keeps the current order; switching to one sorts at once.
  if (SortsByText(v)) FItems->SortAll();
  Invalidate();
}

void TListView::SetAllocBy(int v) {
  // A negative value becomes 0, and the vector's capacity is raised to match.
  FAllocBy = std::max(0, v);
  FItems->Reserve(FAllocBy);
}

void TListView::SetShowColumnHeaders(bool v) {
  FShowColumnHeaders = v;
  Invalidate();
}

void TListView::SetLargeImages(TImageList* v) {
  SetImageRef(this, FLargeImages, v);
  Invalidate();
}

void TListView::SetSmallImages(TImageList* v) {
  SetImageRef(this, FSmallImages, v);
  Invalidate();
}

void TListView::SetStateImages(TImageList* v) {
  SetImageRef(this, FStateImages, v);
  Invalidate();
}

void TListView::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation != opRemove) return;
  // A freed image list is dropped, so painting and RowHeight stop using it.
  if (component == FLargeImages) FLargeImages = nullptr;
  if (component == FSmallImages) FSmallImages = nullptr;
  if (component == FStateImages) FStateImages = nullptr;
}

TRect TListView::FrameRect() const {
  return InsideBorder(ClientRect(), FBorderStyle);
}

TRect TListView::ScrollBarRect() const {
  TRect frame = FrameRect();
  // The bar appears only when the items outnumber the visible rows and the frame is at least two
  // bar widths wide; otherwise the rectangle is empty. VisibleRows measures the frame rather than
  // InnerRect, so there is no circular dependency.
  if (FItems->Count() <= VisibleRows() || frame.Width() < 2 * ScrollBarWidth) return {};
  return Rect(frame.Right - ScrollBarWidth, frame.Top, frame.Right, frame.Bottom);
}

TRect TListView::InnerRect() const {
  TRect r = FrameRect();
  if (TRect bar = ScrollBarRect(); bar.Width() > 0) r.Right = bar.Left;
  return r;
}

int TListView::HeaderHeight() const {
  // Only report style with headers shown has a header: the text height of "Wg" plus 4. It sets the
  // canvas font as a side effect.
  if (FViewStyle != vsReport || !FShowColumnHeaders) return 0;
  Canvas()->SetFont(Font());
  return Canvas()->TextHeight("Wg") + 4;
}

int TListView::RowHeight() const {
  Canvas()->SetFont(Font());
  // The text height plus 1, raised to the taller of the state and small images; large images do
  // not count. Text 13 high with 16-pixel small images gives 16.
  int h = Canvas()->TextHeight("Wg") + 1;
  if (FStateImages) h = std::max(h, FStateImages->Height());
  if (FSmallImages) h = std::max(h, FSmallImages->Height());
  return h;
}

int TListView::VisibleRows() const {
  // Counts whole rows only, and never fewer than 1. A frame 146 high with a 17-pixel header and
  // 16-pixel rows gives 129 / 16 = 8.
  return std::max(1, (FrameRect().Height() - HeaderHeight()) / std::max(1, RowHeight()));
}

void TListView::SetTopIndex(int v) {
  // Clamped to 0..Count - VisibleRows, so the last page stays full: 20 items with 8 rows allow
  // tops 0 to 12, and 5 items allow only 0.
  FTopIndex = std::clamp(v, 0, std::max(0, FItems->Count() - VisibleRows()));
  Invalidate();
}

void TListView::ScrollIntoView(const TListItem* item) {
  int index = item ? item->Index() : -1;
  if (index < 0) return;
  // Scrolls as little as needed: an item above becomes the top row, and one below becomes the
  // bottom row. With top 0 and 8 rows, index 10 gives a top of 3.
  if (index < FTopIndex)
    SetTopIndex(index);
  else if (index >= FTopIndex + VisibleRows())
    SetTopIndex(index - VisibleRows() + 1);
}

TRect TListView::ItemRect(const TListItem* item) const {
  int index = item ? item->Index() : -1;
  if (index < 0) return {};
  TRect inner = InnerRect();
  // Items scrolled out of sight get rectangles outside the inner area; a nullptr or foreign item
  // gets an empty one.
  int top = inner.Top + HeaderHeight() + (index - FTopIndex) * RowHeight();
  return Rect(inner.Left, top, inner.Right, top + RowHeight());
}

TListItem* TListView::ItemAt(int x, int y) const {
  TRect inner = InnerRect();
  int top = inner.Top + HeaderHeight();
  if (!inner.Contains({x, y}) || y < top) return nullptr;
  // Points outside the inner area, in the header, or below the last item give nullptr. With top 4
  // and 16-pixel rows, y = top + 40 gives index 6.
  int index = FTopIndex + (y - top) / std::max(1, RowHeight());
  return index < FItems->Count() ? FItems->Item(index) : nullptr;
}

void TListView::SelectRange(int from, int to, bool keepOthers) {
  // Both ends are inclusive and may come in either order. Without keepOthers, items outside the
  // range are deselected.
  if (from > to) std::swap(from, to);
  for (int i = 0; i < FItems->Count(); ++i) {
    TListItem* item = FItems->Item(i);
    bool inRange = i >= from && i <= to;
    if (inRange || !keepOthers) ItemSelecting(item, inRange);
  }
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Focus is taken before the base handler runs. Buttons other than the left one do nothing
  // further.
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  if (TRect bar = ScrollBarRect(); bar.Contains({x, y})) {
    int total = FItems->Count(), shown = VisibleRows();
    return SetTopIndex(
        ScrollBarPress(LayOutScrollBar(bar, total, shown, FTopIndex), y, FTopIndex, shown, FThumbGrab));
  }
  TListItem* item = ItemAt(x, y);
  // Ctrl and Shift only count with MultiSelect; a click on empty space with neither clears the
  // selection.
  bool ctrl = FMultiSelect && shift.Contains(ssCtrl), range = FMultiSelect && shift.Contains(ssShift);
  if (!item) {
    if (!ctrl && !range) ClearSelection();
    return;
  }
  if (range) {
    // Shift selects from the anchor (row 0 when there is none) to the clicked item, leaving the
    // anchor in place; adding Ctrl keeps the selection outside that range.
    int anchor = FAnchor ? FAnchor->Index() : 0;
    FFocused = item;
    SelectRange(anchor, item->Index(), ctrl);
  } else if (ctrl) {
    // Ctrl toggles the item and makes it the new anchor.
    FFocused = FAnchor = item;
    ItemSelecting(item, !item->FSelected);
  } else {
    SetSelected(item);
  }
  Invalidate();
}

void TListView::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  TRect bar = ScrollBarRect();
  // A negative FThumbGrab means no drag is in progress; a bar that has disappeared also ends the
  // drag.
  if (FThumbGrab < 0 || bar.Width() == 0) return;
  int total = FItems->Count(), shown = VisibleRows();
  SetTopIndex(ScrollBarDrag(LayOutScrollBar(bar, total, shown, FTopIndex), y, FThumbGrab, total, shown));
}

void TListView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Any button release ends a thumb drag.
  FThumbGrab = -1;
  TCustomControl::MouseUp(button, shift, x, y);
}

void TListView::MoveFocus(int index, TShiftState shift) {
  TListItem* item = FItems->Item(index);
  if (FMultiSelect && shift.Contains(ssShift)) {
    // Shift replaces the selection with the range from the anchor to the target; with no anchor
    // yet, the target becomes the anchor and the range is that one row.
    int anchor = FAnchor ? FAnchor->Index() : index;
    FFocused = item;
    if (!FAnchor) FAnchor = item;
    SelectRange(anchor, index, false);
  } else if (FMultiSelect && shift.Contains(ssCtrl)) {
    FFocused = item; // moves the focus only; Ctrl+Space selects
  } else {
    SetSelected(item);
  }
  ScrollIntoView(item);
  Invalidate();
}

void TListView::KeyDown(int& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  int count = FItems->Count();
  if (count == 0) return;
  // Without a focused item, current is -1: Up and Down both go to row 0, and Page Down counts from
  // row 0.
  int current = FFocused ? FFocused->Index() : -1;
  // A page is one row less than the visible rows, so one row stays in sight. With 8 rows and focus
  // on 3, Page Down goes to 10.
  int page = std::max(1, VisibleRows() - 1);
  int target;
  switch (key) {
  case VK_UP:
    target = current < 0 ? 0 : std::max(0, current - 1);
    break;
  case VK_DOWN:
    target = std::min(count - 1, current + 1);
    break;
  case VK_HOME:
    target = 0;
    break;
  case VK_END:
    target = count - 1;
    break;
  case VK_PRIOR:
    target = std::max(0, current - page);
    break;
  case VK_NEXT:
    target = std::min(count - 1, std::max(0, current) + page);
    break;
  case VK_SPACE:
    // Ctrl+Space toggles the focused item in MultiSelect; plain Space only selects, never
    // deselects.
    if (FFocused && FMultiSelect && shift.Contains(ssCtrl))
      ItemSelecting(FFocused, !FFocused->FSelected);
    else if (FFocused)
      ItemSelecting(FFocused, true);
    key = 0;
    return;
  case 'A':
    if (!shift.Contains(ssCtrl)) return;
    SelectAll();
    key = 0;
    return;
  default:
    return;
  }
  // Handled keys are zeroed before the move so they are not processed again.
  key = 0;
  MoveFocus(target, shift);
}

void TListView::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  // DrawSunkenEdge shrinks r, so the fill covers only the area inside the border.
  if (FBorderStyle != bsNone) DrawSunkenEdge(canvas, r);
  FillRect(canvas, r, EffectiveColor());
  canvas->SetFont(Font());
  TRect inner = InnerRect();
  DrawHeader(canvas, inner);
  int h = RowHeight(), top = inner.Top + HeaderHeight();
  for (int i = FTopIndex; i < FItems->Count(); ++i) {
    int y = top + (i - FTopIndex) * h;
    // The last row may be drawn only partly: any row that starts above the bottom edge is drawn.
    if (y >= inner.Bottom) break;
    DrawItem(canvas, FItems->Item(i), Rect(inner.Left, y, inner.Right, y + h));
  }
  if (TRect bar = ScrollBarRect(); bar.Width() > 0)
    DrawScrollBar(canvas, bar, LayOutScrollBar(bar, FItems->Count(), VisibleRows(), FTopIndex));
}

// The header: one raised button face per column with its caption, and an empty one for the rest.
void TListView::DrawHeader(TCanvas* canvas, const TRect& inner) {
  int h = HeaderHeight();
  if (h == 0) return;
  int x = inner.Left;
  auto section = [&](const TRect& rect, const String& caption, TAlignment alignment) {
    TRect face = rect;
    FillRect(canvas, face, clBtnFace);
    Frame3D(canvas, face, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, face, clBtnFace, clBtnShadow, 1);
    if (caption.empty()) return;
    // The caption is inset 4 pixels on each side. A clear brush keeps the text from repainting
    // over the face; the brush is set back to solid afterwards.
    InflateRect(face, -4, 0);
    canvas->Font()->SetColor(clBtnText);
    canvas->Brush()->SetStyle(bsClear);
    DrawCaptionText(canvas, face, caption, false, alignment, tlCenter, false);
    canvas->Brush()->SetStyle(bsSolid);
  };
  for (int i = 0; i < FColumns->Count() && x < inner.Right; ++i) {
    const TListColumn* column = FColumns->Items(i);
    TRect rect =
        Rect(x, inner.Top, std::min<int64_t>(int64_t{x} + column->Width(), inner.Right), inner.Top + h);
    if (rect.Width() > 0) section(rect, column->Caption(), column->Alignment());
    x = rect.Right;
  }
  // The filler section after the last column has no caption, so only its raised face is drawn.
  if (x < inner.Right) section(Rect(x, inner.Top, inner.Right, inner.Top + h), {}, taLeftJustify);
}

void TListView::DrawItem(TCanvas* canvas, const TListItem* item, const TRect& row) {
  int h = row.Height();
  // In report style the caption stands in the first column; otherwise across the whole row.
  bool report = FViewStyle == vsReport && FColumns->Count() > 0;
  int captionRight =
      report ? std::min<int64_t>(int64_t{row.Left} + FColumns->Items(0)->Width(), row.Right) : row.Right;
  int x = row.Left + TextGap;
  if (FStateImages) {
    // The state image is drawn only for a positive index, but its width is always reserved, so
    // captions stay aligned.
    if (item->StateIndex() > 0)
      FStateImages->Draw(canvas, x, row.Top + (h - FStateImages->Height()) / 2, item->StateIndex());
    x += FStateImages->Width();
  }
  if (FSmallImages) {
    FSmallImages->Draw(canvas, x, row.Top + (h - FSmallImages->Height()) / 2, item->ImageIndex());
    x += FSmallImages->Width();
  }
  TRect label =
      Rect(x, row.Top,
           std::min<int64_t>(int64_t{x} + canvas->TextWidth(item->Caption()) + 2 * TextGap, captionRight),
           row.Bottom);
  TColor text = Font()->Color();
  if (item->Selected()) {
    FillRect(canvas, label, clHighlight);
    text = clHighlightText;
  }
  DrawRowText(canvas, label, label.Left + TextGap, item->Caption(), text);
  // The focus frame is drawn only while the control has focus and the label is not empty, in the
  // colour opposite to the highlight or to the background.
  if (item == FFocused && Focused() && label.Width() > 0)
    DrawFocusFrame(canvas, label, item->Selected() ? clHighlight : EffectiveColor());
  if (!report) return;
  int left = captionRight;
  for (int c = 1; c < FColumns->Count() && left < row.Right; ++c) {
    int right = std::min<int64_t>(int64_t{left} + FColumns->Items(c)->Width(), row.Right);
    // Column c shows SubItems[c - 1]; a missing sub-item leaves that cell blank, and each cell's
    // text starts 4 pixels in.
    if (c - 1 < item->SubItems()->Count())
      DrawRowText(canvas, Rect(left, row.Top, right, row.Bottom), left + 2 * TextGap,
                  item->SubItems()->Get(c - 1), Font()->Color());
    left = right;
  }
}
