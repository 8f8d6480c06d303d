// Common controls: the animation control, the status bar, image lists, tree views and list views.
#pragma once

#include <vcl/Export.h>

#include <vcl/ExtCtrls.h>

#include <functional>
#include <memory>
#include <vector>

VCL_INTERFACE_BEGIN

enum TCommonAVI {
  aviNone,
  aviFindFolder,
  aviFindFile,
  aviFindComputer,
  aviCopyFiles,
  aviCopyFile,
  aviRecycleFile,
  aviEmptyRecycle,
  aviDeleteFile
};
VCL_ENUM_NAMES(TCommonAVI, "aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles",
               "aviCopyFile", "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile")

// Draws frame `frame` (1-based) of a clip on `canvas`, which covers exactly one frame.
using TFrameDrawer = std::function<void(TCanvas* canvas, int frame)>;

// Plays a silent clip: a series of frames shown one after another on a timer. The clip is a list
// of bitmaps (SetFrames), a drawing routine (SetFrameDrawer), or one of the built-in common clips
// (CommonAVI). Frames are numbered from 1.
class TAnimate : public TCustomControl {
  VCL_DECLARE_CLASS(TAnimate, TCustomControl)
  static constexpr bool DefaultActive = false;
  static constexpr bool DefaultAutoSize = true;
  static constexpr bool DefaultCenter = true;
  static constexpr TCommonAVI DefaultCommonAVI = aviNone;
  static constexpr int DefaultRepetitions = 0;
  static constexpr int DefaultStartFrame = 1;
  static constexpr bool DefaultTransparent = true;
  // Milliseconds a frame stays on screen.
  static constexpr int DefaultFrameInterval = 80;

  explicit TAnimate(TComponent* owner);
  ~TAnimate() override;

  // Playing: from StartFrame to StopFrame, Repetitions times (0: until stopped).
  bool Active() const { return FActive; }
  void SetActive(bool v);
  // Sizes the control to one frame.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool Center() const { return FCenter; }
  void SetCenter(bool v);
  TCommonAVI CommonAVI() const { return FCommonAVI; }
  void SetCommonAVI(TCommonAVI v);
  int Repetitions() const { return FRepetitions; }
  void SetRepetitions(int v);
  int StartFrame() const { return FStartFrame; }
  void SetStartFrame(int v);
  // 0 until a clip is open; opening one sets it to the last frame.
  int StopFrame() const { return FStopFrame; }
  void SetStopFrame(int v);
  // The background shows the parent's colour, and each frame's background colour (its
  // bottom-left pixel) is left out.
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);

  int FrameCount() const { return FFrameCount; }
  int FrameWidth() const { return FFrameWidth; }
  int FrameHeight() const { return FFrameHeight; }
  // The frame shown now.
  int CurrentFrame() const { return FCurrentFrame; }
  int FrameInterval() const { return FFrameInterval; }
  void SetFrameInterval(int ms);

  // A clip of bitmaps, all of the first one's size; the control takes them.
  void SetFrames(std::vector<std::unique_ptr<TBitmap>> frames);
  // A clip drawn frame by frame by `drawer` on a canvas of width x height.
  void SetFrameDrawer(int frameCount, int width, int height, TFrameDrawer drawer);

  // Plays frames `fromFrame` to `toFrame`, `count` times (0: until stopped).
  void Play(int fromFrame, int toFrame, int count);
  // Stops at the frame shown.
  void Stop();
  // Shows one frame without playing.
  void Seek(int frame);
  // Stops and drops the clip.
  void Reset();

  TNotifyEvent OnOpen;
  TNotifyEvent OnClose;
  TNotifyEvent OnStart;
  TNotifyEvent OnStop;

protected:
  void Paint() override;
  void Loaded() override;

private:
  void OpenClip(int frameCount, int width, int height);
  void CloseClip();
  void OpenCommonClip();
  void Advance(TObject* sender);
  void DrawFrame(TCanvas* canvas, int frame, const TRect& dest);
  void AdjustSize();
  TRect FrameRect() const;
  bool FActive = DefaultActive;
  bool FAutoSize = DefaultAutoSize;
  bool FCenter = DefaultCenter;
  TCommonAVI FCommonAVI = DefaultCommonAVI;
  int FRepetitions = DefaultRepetitions;
  int FStartFrame = DefaultStartFrame;
  int FStopFrame = 0;
  bool FTransparent = DefaultTransparent;
  int FFrameInterval = DefaultFrameInterval;
  int FFrameCount = 0, FFrameWidth = 0, FFrameHeight = 0;
  int FCurrentFrame = 1;
  int FPlayFrom = 1, FPlayTo = 1, FPlaysLeft = 0; // FPlaysLeft 0: until stopped
  std::vector<std::unique_ptr<TBitmap>> FFrames;
  TFrameDrawer FDrawer;
  std::unique_ptr<TBitmap> FFrameBuffer;
  TTimer* FTimer; // owned as a component
};

// The built-in clip of a common animation, drawn frame by frame: its frame count and size.
struct TCommonClip {
  int FrameCount = 0;
  int Width = 0;
  int Height = 0;
  TFrameDrawer Drawer;
};
TCommonClip CommonClip(TCommonAVI avi);

// ---------------------------------------------------------------------------------------------------------
// Status bars

enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
VCL_ENUM_NAMES(TStatusPanelBevel, "pbNone", "pbLowered", "pbRaised")

class TStatusPanels;

// One panel of a status bar: a text in a framed strip of fixed width (the last panel reaches the
// bar's right end).
class TStatusPanel : public TCollectionItem {
  VCL_DECLARE_CLASS(TStatusPanel, TCollectionItem)
  static constexpr int DefaultWidth = 50;
  explicit TStatusPanel(TCollection* owner) : TCollectionItem(owner) {}
  void Assign(const TPersistent* source) override;
  const String& Text() const { return FText; }
  void SetText(const String& v);
  int Width() const { return FWidth; }
  void SetWidth(int v);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  TStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(TStatusPanelBevel v);

private:
  String FText;
  int FWidth = DefaultWidth;
  TAlignment FAlignment = taLeftJustify;
  TStatusPanelBevel FBevel = pbLowered;
};

// The panels of a status bar, in order from the left.
class TStatusPanels : public TCollection {
  VCL_DECLARE_CLASS(TStatusPanels, TCollection)
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  // Raises EListError for an index out of range.
  TStatusPanel* Items(int index) const { return static_cast<TStatusPanel*>(TCollection::Items(index)); }

protected:
  TCollectionItem* CreateItem() override { return new TStatusPanel(this); }
};

// A strip at the bottom of a form: one simple text, or a row of panels.
class TStatusBar : public TCustomControl {
  VCL_DECLARE_CLASS(TStatusBar, TCustomControl)
  static constexpr bool DefaultSimplePanel = false;
  static constexpr bool DefaultSizeGrip = true;
  explicit TStatusBar(TComponent* owner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return FPanels.get(); }
  void SetPanels(const TStatusPanels* v) { FPanels->Assign(v); }
  // Shows SimpleText across the whole bar instead of the panels.
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool v);
  const String& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const String& v);
  // Diagonal grip lines at the right end while the form can be resized.
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool v);
  // Where panel `index` is drawn, in client coordinates.
  TRect PanelRect(int index) const;

protected:
  void Paint() override;

private:
  bool ShowsGrip() const;
  void DrawPanels();
  void DrawPanel(const TRect& rect, const String& text, TAlignment alignment, TStatusPanelBevel bevel);
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = DefaultSimplePanel;
  String FSimpleText;
  bool FSizeGrip = DefaultSizeGrip;
};

// ---------------------------------------------------------------------------------------------------------
// Image lists

// Pictures of one size (Width x Height) kept side by side, drawn by index. Each picture has its own
// transparent colour. In a form file they are stored as one bitmap `Bitmap = {…}` holding them side by
// side, Width pixels each; reading it splits it and takes each picture's bottom-left pixel colour as
// its transparent colour.
class TImageList : public TComponent {
  VCL_DECLARE_CLASS(TImageList, TComponent)
  static constexpr int DefaultWidth = 16;
  static constexpr int DefaultHeight = 16;
  // The largest picture side: a strip of many pictures must still fit one bitmap.
  static constexpr int MaxSide = 1024;
  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  // Changing the size drops every picture.
  int Width() const { return FWidth; }
  void SetWidth(int v);
  int Height() const { return FHeight; }
  void SetHeight(int v);

  int Count() const { return static_cast<int>(FImages.size()); }
  // Adds `image` (its top-left Width x Height part), returns its index. Where `mask` is not black the
  // picture is transparent; without a mask the colour of the image's bottom-left pixel is.
  int Add(TBitmap* image, TBitmap* mask);
  // Adds every Width-wide picture of a strip, each transparent where it shows the colour of its own
  // bottom-left pixel; returns the index of the first.
  int AddStrip(const TBitmap* strip);
  void Delete(int index);
  void Clear();
  // Draws picture `index` with its top-left corner at (x, y); an index out of range draws nothing.
  void Draw(TCanvas* canvas, int x, int y, int index) const;
  // Copies picture `index` into `image` (its transparent pixels in its transparent colour).
  void GetBitmap(int index, TBitmap* image) const;

  // The stored form: "TBitmap" as a short string, then the BMP of the pictures side by side.
  TBytes BitmapData() const;
  // Raises EInvalidGraphic for data that is no picture.
  void SetBitmapData(const TBytes& data);

  // Raised when the pictures change, so that controls showing them repaint.
  TNotifyEvent OnChange;

protected:
  void Loaded() override;

private:
  void Changed();
  void ApplyBitmapData(const TBytes& data);
  int FWidth = DefaultWidth;
  int FHeight = DefaultHeight;
  std::vector<std::unique_ptr<TBitmap>> FImages;
  TBytes FPendingData; // read while loading, split once the size is known
  bool FHasPendingData = false;
};

// How a tree view keeps sibling nodes, or a list view its items, in order.
enum TSortType { stNone, stData, stText, stBoth };
VCL_ENUM_NAMES(TSortType, "stNone", "stData", "stText", "stBoth")

// ---------------------------------------------------------------------------------------------------------
// Tree views

class TTreeNodes;
class TTreeView;

// One node of a tree: a text, optional pictures and its child nodes, which it owns.
class TTreeNode {
public:
  TTreeNode(TTreeNodes* owner, TTreeNode* parent) : FOwner(owner), FParent(parent) {}
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  ~TTreeNode();

  const String& Text() const { return FText; }
  void SetText(const String& v);
  // Index into the tree's StateImages; -1 (and 0) show none.
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int v);
  // Index into the tree's Images; -1 shows none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  TTreeNode* Parent() const { return FParent; }
  // The position among its siblings.
  int Index() const;
  // The child nodes.
  int Count() const { return static_cast<int>(FChildren.size()); }
  TTreeNode* Item(int index) const; // raises EListError out of range
  bool HasChildren() const { return !FChildren.empty(); }
  // 0 for a top-level node.
  int Level() const;
  // Whether the children show.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool v);
  bool Selected() const;
  TTreeNodes* Owner() const { return FOwner; }
  TTreeView* TreeView() const;
  // Any pointer the program wants to keep with the node; the tree never touches it.
  void* Data = nullptr;

private:
  friend class TTreeNodes;
  friend class TTreeView;
  TTreeNodes* FOwner;
  TTreeNode* FParent;
  std::vector<std::unique_ptr<TTreeNode>> FChildren;
  String FText;
  int FStateIndex = -1;
  int FImageIndex = -1;
  bool FExpanded = false;
};

// The nodes of a tree view.
class TTreeNodes {
public:
  explicit TTreeNodes(TTreeView* owner) : FOwner(owner) {}
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;
  ~TTreeNodes();

  // A new last sibling of `sibling` (a top-level node when `sibling` is nullptr); with sorting by
  // text it takes its place by its text.
  TTreeNode* Add(TTreeNode* sibling, const String& text);
  // A new last child of `parent` (a top-level node when `parent` is nullptr).
  TTreeNode* AddChild(TTreeNode* parent, const String& text);
  // Every node, children included.
  int Count() const;
  // Node `index` of all nodes in display order (each node followed by its children); raises
  // EListError out of range.
  TTreeNode* Item(int index) const;
  TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
  // Frees `node` and its children; the selection, if it was among them, becomes none without
  // raising OnChange.
  void Delete(TTreeNode* node);
  // Frees every node; no node is selected afterwards, without raising OnChange.
  void Clear();
  TTreeView* Owner() const { return FOwner; }

  // The top-level nodes.
  int RootCount() const { return static_cast<int>(FRoots.size()); }
  TTreeNode* Root(int index) const { return FRoots.at(index).get(); }

private:
  friend class TTreeNode;
  friend class TTreeView;
  std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent);
  TTreeNode* Insert(TTreeNode* parent, const String& text);
  void Resort(TTreeNode* node);
  void SortAll(std::vector<std::unique_ptr<TTreeNode>>& siblings);
  void Changed();
  TTreeView* FOwner;
  std::vector<std::unique_ptr<TTreeNode>> FRoots;
};

// (Sender, Node: the node selected now)
using TTVChangedEvent = TEvent<TObject*, TTreeNode*>;

// A tree of texts with optional pictures, painted by the model: click or the arrow keys select a
// node; Left and Right (or a click on a node's button) fold and unfold.
class TTreeView : public TCustomControl {
  VCL_DECLARE_CLASS(TTreeView, TCustomControl)
  static constexpr TBorderStyle DefaultBorderStyle = bsSingle;
  static constexpr bool DefaultShowLines = true;
  static constexpr bool DefaultShowButtons = true;
  static constexpr bool DefaultShowRoot = true;
  static constexpr bool DefaultReadOnly = false;
  static constexpr int DefaultIndent = 19;
  static constexpr TSortType DefaultSortType = stNone;
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;

  TTreeNodes* Items() const { return FItems.get(); }
  TTreeNode* Selected() const { return FSelected; }
  // Selects `node` (nullptr: none) and raises OnChange when the selection changes.
  void SetSelected(TTreeNode* node);

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  // Dotted lines join children to their parents (and top-level nodes to each other with ShowRoot).
  bool ShowLines() const { return FShowLines; }
  void SetShowLines(bool v);
  // A box with + or - before each node that has children.
  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool v);
  // Top-level nodes get lines and buttons (and are indented for them) like the others.
  bool ShowRoot() const { return FShowRoot; }
  void SetShowRoot(bool v);
  // The user may not edit node texts (the model offers no in-place editing either way).
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  // Pixels a child stands right of its parent.
  int Indent() const { return FIndent; }
  void SetIndent(int v);
  // stText and stBoth keep the siblings sorted by text (ignoring case).
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType v);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* v);
  TImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TImageList* v);

  // Display: the row height, the first row shown, and where a node's row is (an empty rectangle
  // for a node that does not show: a collapsed parent's child).
  int RowHeight() const;
  int TopRow() const { return FTopRow; }
  void SetTopRow(int v);
  TRect NodeRect(const TTreeNode* node) const;
  // The node whose row is at (x, y), nullptr for none.
  TTreeNode* NodeAt(int x, int y) const;

  // The nodes as a form file holds them, each an item with its own children nested:
  // `Items = < item Text = 'DBDEMOS' StateIndex = 2 end>`. Built afresh on every call.
  TCollection* StoredItems() const;

  TTVChangedEvent OnChange;

  // Where the vertical scroll bar is: the right edge while not every row fits, else empty.
  TRect ScrollBarRect() const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;

protected:
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TTreeNodes;
  friend class TTreeNode;
  std::vector<TTreeNode*> VisibleNodes() const;
  int RowOf(const TTreeNode* node) const;
  int NodeLeft(const TTreeNode* node) const; // where its button column starts
  TRect FrameRect() const;                   // inside the border
  TRect InnerRect() const;                   // the rows: inside the border, left of the scroll bar
  int ShownRows() const;
  void ScrollIntoView(const TTreeNode* node);
  void NodeFreed(TTreeNode* node);
  void DrawNode(TCanvas* canvas, const TTreeNode* node, int row);
  void DrawLines(TCanvas* canvas, const TTreeNode* node, const TRect& rowRect);
  std::unique_ptr<TTreeNodes> FItems;
  TTreeNode* FSelected = nullptr;
  TBorderStyle FBorderStyle = DefaultBorderStyle;
  bool FShowLines = DefaultShowLines;
  bool FShowButtons = DefaultShowButtons;
  bool FShowRoot = DefaultShowRoot;
  bool FReadOnly = DefaultReadOnly;
  int FIndent = DefaultIndent;
  TSortType FSortType = DefaultSortType;
  TImageList* FImages = nullptr;
  TImageList* FStateImages = nullptr;
  int FTopRow = 0;
  int FThumbGrab = -1; // while the thumb is dragged: where it was taken, from its top
  std::unique_ptr<TCollection> FStoredItems;
};

// ---------------------------------------------------------------------------------------------------------
// List views

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
VCL_ENUM_NAMES(TViewStyle, "vsIcon", "vsSmallIcon", "vsList", "vsReport")

// One column of a list view in report style: its header caption and width.
class TListColumn : public TCollectionItem {
  VCL_DECLARE_CLASS(TListColumn, TCollectionItem)
  static constexpr int DefaultWidth = 50;
  explicit TListColumn(TCollection* owner) : TCollectionItem(owner) {}
  void Assign(const TPersistent* source) override;
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v);
  int Width() const { return FWidth; }
  void SetWidth(int v);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);

private:
  String FCaption;
  int FWidth = DefaultWidth;
  TAlignment FAlignment = taLeftJustify;
};

class TListColumns : public TCollection {
  VCL_DECLARE_CLASS(TListColumns, TCollection)
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  // Raises EListError for an index out of range.
  TListColumn* Items(int index) const { return static_cast<TListColumn*>(TCollection::Items(index)); }

protected:
  TCollectionItem* CreateItem() override { return new TListColumn(this); }
};

class TListItems;
class TListView;

// One item of a list view: a caption (the first column), the texts of the further columns, optional
// pictures, and whether it is selected.
class TListItem {
public:
  explicit TListItem(TListItems* owner);
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;
  ~TListItem();

  const String& Caption() const { return FCaption; }
  // With sorting by caption the item moves to its place.
  void SetCaption(const String& v);
  // The texts of the columns after the first.
  TStrings* SubItems() const { return FSubItems.get(); }
  int StateIndex() const { return FStateIndex; }
  void SetStateIndex(int v);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  bool Selected() const { return FSelected; }
  // Without MultiSelect selecting an item deselects the others.
  void SetSelected(bool v);
  // The position in display order.
  int Index() const;
  TListItems* Owner() const { return FOwner; }
  TListView* ListView() const;
  // Any pointer the program wants to keep with the item; the list never touches it.
  void* Data = nullptr;

private:
  friend class TListItems;
  friend class TListView;
  TListItems* FOwner;
  String FCaption;
  std::unique_ptr<TStringList> FSubItems;
  int FStateIndex = -1;
  int FImageIndex = -1;
  bool FSelected = false;
};

// The items of a list view, in display order.
class TListItems {
public:
  explicit TListItems(TListView* owner) : FOwner(owner) {}
  TListItems(const TListItems&) = delete;
  TListItems& operator=(const TListItems&) = delete;
  ~TListItems();

  // A new item with an empty caption (placed by its caption once it gets one).
  TListItem* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  // Raises EListError out of range.
  TListItem* Item(int index) const;
  int IndexOf(const TListItem* item) const;
  // Raises EListError out of range.
  void Delete(int index);
  void Clear();
  // A capacity hint: room for this many items without growing.
  void Reserve(int count);
  TListView* Owner() const { return FOwner; }

private:
  friend class TListItem;
  friend class TListView;
  void Resort(TListItem* item);
  void SortAll();
  TListView* FOwner;
  std::vector<std::unique_ptr<TListItem>> FItems;
};

enum TItemChange { ctText, ctImage, ctState };
// (Sender, Item, Change: what changed about it)
using TLVChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;

// A list of items painted by the model; in report style with a header of columns. Click selects one
// item; with MultiSelect, Ctrl+click toggles one and Shift+click or Shift+arrow keys select the range
// from the anchor (the item last clicked without Shift).
class TListView : public TCustomControl {
  VCL_DECLARE_CLASS(TListView, TCustomControl)
  static constexpr TBorderStyle DefaultBorderStyle = bsSingle;
  static constexpr TViewStyle DefaultViewStyle = vsIcon;
  static constexpr bool DefaultMultiSelect = false;
  static constexpr bool DefaultReadOnly = false;
  static constexpr TSortType DefaultSortType = stNone;
  static constexpr int DefaultAllocBy = 0;
  static constexpr bool DefaultShowColumnHeaders = true;
  explicit TListView(TComponent* owner);
  ~TListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  TListItems* Items() const { return FItems.get(); }
  // The number of selected items.
  int SelCount() const;
  // The first selected item in display order, nullptr for none.
  TListItem* Selected() const;
  // Selects only `item` (nullptr: none).
  void SetSelected(TListItem* item);
  // The item the keyboard works on (drawn with a focus rectangle while the control has the focus).
  TListItem* ItemFocused() const { return FFocused; }
  void SetItemFocused(TListItem* item);
  void ClearSelection();
  void SelectAll();

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle v);
  // Off: selecting an item deselects the one before.
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool v);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v) { FReadOnly = v; }
  // stText and stBoth keep the items sorted by caption (ignoring case).
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType v);
  // A capacity hint for the items to come.
  int AllocBy() const { return FAllocBy; }
  void SetAllocBy(int v);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool v);
  TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TImageList* v);
  TImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TImageList* v);
  TImageList* StateImages() const { return FStateImages; }
  void SetStateImages(TImageList* v);

  // Display: the header's height (0 when none shows), the row height, the first row shown, where an
  // item's row is and which item is at a point.
  int HeaderHeight() const;
  int RowHeight() const;
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int v);
  TRect ItemRect(const TListItem* item) const;
  TListItem* ItemAt(int x, int y) const;

  // The items as a form file holds them: `Items = < item Caption = 'ORDERS' Selected = True end>`.
  // Built afresh on every call.
  TCollection* StoredItems() const;

  TLVChangeEvent OnChange;

  // Where the vertical scroll bar is: the right edge while not every item fits, else empty.
  TRect ScrollBarRect() const;

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(int& key, TShiftState shift) override;

protected:
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TListItems;
  friend class TListItem;
  TRect FrameRect() const; // inside the border
  TRect InnerRect() const; // header and rows: inside the border, left of the scroll bar
  int VisibleRows() const;
  void ScrollIntoView(const TListItem* item);
  void ItemSelecting(TListItem* item, bool selected);
  void ItemFreed(TListItem* item);
  void KeepLastSelection();
  void SelectRange(int from, int to, bool keepOthers);
  void MoveFocus(int index, TShiftState shift);
  void Changed(TListItem* item, TItemChange change);
  void DrawHeader(TCanvas* canvas, const TRect& inner);
  void DrawItem(TCanvas* canvas, const TListItem* item, const TRect& row);
  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  TListItem* FFocused = nullptr;
  TListItem* FAnchor = nullptr;
  TBorderStyle FBorderStyle = DefaultBorderStyle;
  TViewStyle FViewStyle = DefaultViewStyle;
  bool FMultiSelect = DefaultMultiSelect;
  bool FReadOnly = DefaultReadOnly;
  TSortType FSortType = DefaultSortType;
  int FAllocBy = DefaultAllocBy;
  bool FShowColumnHeaders = DefaultShowColumnHeaders;
  TImageList* FLargeImages = nullptr;
  TImageList* FSmallImages = nullptr;
  TImageList* FStateImages = nullptr;
  int FTopIndex = 0;
  int FThumbGrab = -1; // while the thumb is dragged: where it was taken, from its top
  std::unique_ptr<TCollection> FStoredItems;
};

VCL_INTERFACE_END
