/*
 * Lays out and draws caption text, and implements the label, button, list box and group box
 * controls. A caption is first stripped of its ampersand markers by StripAccelChars, which notes
 * where the mnemonic character lands. BreakTextLines then splits the text at newlines and, when a
 * width is given, wraps it greedily by measured width. DrawCaptionText places and underlines the
 * resulting lines, and both labels and group boxes draw through it. TListBoxStrings checks indexes
 * and forwards every edit to its list box, which keeps the lines, selection and row heights
 * itself. The box either copies each change into its window at once or marks the lines changed and
 * pushes them all when an update ends or the window is created.
 */
#include <vcl/StdCtrls.h>

#include "CaptionText.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------
// Caption text

namespace {

// Byte count of a UTF-8 sequence judged from its lead byte alone. ASCII and continuation bytes
// (below 0xC0) count as 1.
int Utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

size_t SkipBlanks(std::string_view s, size_t i, size_t end) {
  while (i < end && IsBlank(s[i]))
    ++i;
  return i;
}

size_t SkipWord(std::string_view s, size_t i, size_t end) {
  while (i < end && !IsBlank(s[i]))
    ++i;
  return i;
}

// Greedy word wrapping of one paragraph [start, end).
void WrapParagraph(std::string_view text, size_t start, size_t end, int width, const TTextMeasure& measure,
                   std::vector<TTextLine>& lines) {
  // The do-while gives every paragraph at least one line, and a word wider than the width still
  // stands alone on its line.
  size_t pos = start;
  do {
    size_t lineStart = pos;
    // The first word always stands on the line, with the blanks that open the paragraph.
    size_t lineEnd = SkipWord(text, SkipBlanks(text, pos, end), end);
    for (;;) {
      size_t wordStart = SkipBlanks(text, lineEnd, end);
      if (wordStart == end) break;
      size_t wordEnd = SkipWord(text, wordStart, end);
      // Measures the whole span from the line's start, blanks between words included. With one
      // unit per character and width 5, "aa bb cc" gives the line "aa bb" (5 fits) and breaks
      // before "cc" ("aa bb cc" is 8).
      if (measure(text.substr(lineStart, wordEnd - lineStart)) > width) break;
      lineEnd = wordEnd;
    }
    // Lines are offsets into the text, not copies.
    lines.push_back({static_cast<int>(lineStart), static_cast<int>(lineEnd - lineStart)});
    // The blanks at a break belong to neither line, because the next line starts after them.
    pos = SkipBlanks(text, lineEnd, end);
  } while (pos < end);
}

} // namespace

// A doubled "&&" gives one literal ampersand. The first "&x" marks x and records its offset in the
// stripped text, while later markers are removed and mark nothing. For example, "Save &As" gives
// "Save As" with AccelPos 5 and AccelLen 1.
TAccelText StripAccelChars(std::string_view caption) {
  TAccelText r;
  r.Text.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    char c = caption[i];
    if (c != '&') {
      r.Text += c;
      continue;
    }
    if (i + 1 == caption.size()) break; // a marker with nothing after it shows nothing
    if (caption[i + 1] == '&') {
      r.Text += '&';
      ++i;
      continue;
    }
    // A marker before a line break is removed but marks nothing, so the break itself is never
    // underlined.
    if (r.AccelPos < 0 && caption[i + 1] != '\n' && caption[i + 1] != '\r') {
      r.AccelPos = static_cast<int>(r.Text.size());
      int len = Utf8Length(static_cast<unsigned char>(caption[i + 1]));
      // The length comes from the lead byte but is cut at the caption's end, so a sequence
      // truncated at the end cannot reach past the text.
      r.AccelLen = std::min(len, static_cast<int>(caption.size() - i - 1));
    }
  }
  return r;
}

// Splits at each newline and drops a carriage return just before it. A width of 0 or less turns
// wrapping off. An empty paragraph still yields an empty line, so blank lines keep their height.
// For example, "a\r\n\nb" gives {0,1}, {3,0} and {4,1}; empty text gives one empty line.
std::vector<TTextLine> BreakTextLines(std::string_view text, int width, const TTextMeasure& measure) {
  std::vector<TTextLine> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    size_t contentEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
    if (width > 0 && contentEnd > start)
      WrapParagraph(text, start, contentEnd, width, measure, lines);
    else
      lines.push_back({static_cast<int>(start), static_cast<int>(contentEnd - start)});
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

namespace {

// Lines index into Text.Text, the stripped text, not into the caption.
struct TCaptionLayout {
  TAccelText Text;
  std::vector<TTextLine> Lines;
  int LineHeight = 0;
};

TCaptionLayout LayOutCaption(TCanvas* canvas, const String& caption, int width, bool showAccelChar) {
  TCaptionLayout l;
  if (showAccelChar)
    l.Text = StripAccelChars(caption);
  else
    l.Text.Text = caption;
  l.Lines = BreakTextLines(l.Text.Text, width,
                           [canvas](std::string_view s) { return canvas->TextWidth(String(s)); });
  // Every line takes the height of "W" in the canvas's current font.
  l.LineHeight = canvas->TextHeight("W");
  return l;
}

// One line, with the mnemonic character (when it falls on this line) underlined.
void DrawCaptionLine(TCanvas* canvas, const TRect& clip, int x, int y, const TCaptionLayout& l,
                     const TTextLine& line) {
  String text = l.Text.Text.substr(line.Start, line.Length);
  // The mnemonic's offset relative to this line. It is underlined only when it falls inside the
  // line.
  int accel = l.Text.AccelPos - line.Start;
  if (l.Text.AccelPos < 0 || accel < 0 || accel >= line.Length) {
    canvas->TextRect(clip, x, y, text);
    return;
  }
  String before = text.substr(0, accel);
  String mark = text.substr(accel, l.Text.AccelLen);
  // The line is drawn whole, and the underline goes under the mark, starting at the width of the
  // text before it.
  canvas->TextRect(clip, x, y, text);
  DrawTextUnderline(canvas, clip, x + canvas->TextWidth(before), y, canvas->TextWidth(mark));
}

} // namespace

// Wrapping uses the rectangle's width; without wrapping the width passed is 0, so only newlines
// break.
void DrawCaptionText(TCanvas* canvas, const TRect& rect, const String& caption, bool wordWrap,
                     TAlignment alignment, TTextLayout layout, bool showAccelChar) {
  TCaptionLayout l = LayOutCaption(canvas, caption, wordWrap ? rect.Width() : 0, showAccelChar);
  int total = l.LineHeight * static_cast<int>(l.Lines.size());
  // With tlBottom, or when centring text taller than the rectangle, y can start above rect.Top.
  // The lines are then clipped by TextRect.
  int y = layout == tlTop      ? rect.Top
          : layout == tlBottom ? rect.Bottom - total
                               : rect.Top + (rect.Height() - total) / 2;
  for (const TTextLine& line : l.Lines) {
    int w = canvas->TextWidth(l.Text.Text.substr(line.Start, line.Length));
    // Each line is aligned by its own width. For example, a centred 40-pixel line in a 100-pixel
    // rectangle at Left 0 starts at 30.
    int x = alignment == taLeftJustify    ? rect.Left
            : alignment == taRightJustify ? rect.Right - w
                                          : rect.Left + (rect.Width() - w) / 2;
    DrawCaptionLine(canvas, rect, x, y, l, line);
    y += l.LineHeight;
  }
}

// Width is the widest line and height is the line count times the line height, laid out exactly as
// DrawCaptionText lays it out.
TPoint MeasureCaptionText(TCanvas* canvas, const String& caption, int width, bool showAccelChar) {
  // An empty caption still takes one line, as wide as a blank.
  String text = caption.empty() || (showAccelChar && caption == "&") ? caption + " " : caption;
  TCaptionLayout l = LayOutCaption(canvas, text, width, showAccelChar);
  int w = 0;
  for (const TTextLine& line : l.Lines)
    w = std::max(w, canvas->TextWidth(l.Text.Text.substr(line.Start, line.Length)));
  return {w, l.LineHeight * static_cast<int>(l.Lines.size())};
}

// ---------------------------------------------------------------------------------------------------------
// TCustomLabel

VCL_IMPLEMENT_CLASS(TCustomLabel, TGraphicControl) {}

// Publishes the label's properties for streaming, with the defaults that need not be stored.
VCL_IMPLEMENT_COMPONENT(TLabel, TCustomLabel) {
  P.Add(ControlProperty("Align"));
  P.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(DefaultAlignment);
  P.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(DefaultAutoSize);
  P.Add(ControlProperty("Caption"));
  P.Add(ControlProperty("Color"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Component("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl);
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentColor"));
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Boolean("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(DefaultShowAccelChar);
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(DefaultTransparent);
  P.Enum("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(DefaultLayout);
  P.Add(ControlProperty("Visible"));
  P.Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(DefaultWordWrap);
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  FControlStyle.Include(csOpaque).Include(csReplicatable);
  // A new label starts 65 by 17 and takes its parent's colour.
  SetBoundsDirect(0, 0, 65, 17);
  SetParentColor(true);
}

TCustomLabel::~TCustomLabel() {
  Destroying();
  // Unregisters from the focus control, so that control never notifies a label that is gone.
  SetFocusControl(nullptr);
}

// Measuring must use the label's own font, because the canvas may still hold another.
void TCustomLabel::PrepareCanvas() const {
  Canvas()->SetFont(Font());
}

String TCustomLabel::DisplayText() const {
  return FShowAccelChar ? StripAccelChars(Caption()).Text : Caption();
}

// Breaks the text by the same rules as painting, wrapping at the control's width when WordWrap is
// on, and returns each line as a copy.
std::vector<String> TCustomLabel::DisplayLines() const {
  PrepareCanvas();
  String text = DisplayText();
  std::vector<String> lines;
  TCanvas* canvas = Canvas();
  for (const TTextLine& l : BreakTextLines(text, FWordWrap ? Width() : 0, [canvas](std::string_view s) {
         return canvas->TextWidth(String(s));
       }))
    lines.push_back(text.substr(l.Start, l.Length));
  return lines;
}

void TCustomLabel::AdjustBounds() {
  // Skipped while loading, since the caption, font and flags may not all be read yet. Loaded calls
  // it once they are.
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  PrepareCanvas();
  TPoint size = MeasureCaptionText(Canvas(), Caption(), FWordWrap ? Width() : 0, FShowAccelChar);
  // With WordWrap on, the width stays and only the height follows the text.
  int width = FWordWrap ? Width() : size.X;
  int left = Left();
  // A right-aligned label keeps its right edge.
  if (FAlignment == taRightJustify) left += Width() - width;
  SetBounds(left, Top(), width, size.Y);
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  // A transparent label leaves what lies beneath it, which is why SetTransparent drops csOpaque.
  if (!FTransparent) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(EffectiveColor());
    canvas->FillRect(r);
  }
  // A clear brush keeps the text from painting its own background over the fill or the controls
  // below.
  canvas->Brush()->SetStyle(bsClear);
  if (!Enabled()) {
    // Disabled text is embossed: a highlight copy one pixel down and right under a shadow copy.
    TRect lower = r;
    OffsetRect(lower, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    DrawCaptionText(canvas, lower, Caption(), FWordWrap, FAlignment, FLayout, FShowAccelChar);
    // The second pass, below, then draws in the shadow colour over the highlight copy.
    canvas->Font()->SetColor(clBtnShadow);
  }
  DrawCaptionText(canvas, r, Caption(), FWordWrap, FAlignment, FLayout, FShowAccelChar);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::TextChanged() {
  TGraphicControl::TextChanged();
  AdjustBounds();
}

void TCustomLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  // Drops the pointer when the focus control is removed, so DialogChar never uses a freed control.
  if (operation == opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAlignment(TAlignment v) {
  if (v == FAlignment) return;
  FAlignment = v;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout v) {
  if (v == FLayout) return;
  FLayout = v;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
  if (v == FShowAccelChar) return;
  FShowAccelChar = v;
  Invalidate();
  // Stripping markers changes the text's width, so the size is worked out again.
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool v) {
  if (v == FTransparent) return;
  FTransparent = v;
  if (v)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool v) {
  if (v == FWordWrap) return;
  FWordWrap = v;
  Invalidate();
  AdjustBounds();
}

// Only a one-byte mnemonic can match. It is uppercased for a to z before the comparison, so
// "&open" answers a key of 'O'. Returns true only when focus was moved.
bool TCustomLabel::DialogChar(int key) {
  if (!FShowAccelChar || !FFocusControl || !FFocusControl->CanFocus()) return false;
  TAccelText accel = StripAccelChars(Caption());
  if (accel.AccelPos < 0 || accel.AccelLen != 1) return false;
  char c = accel.Text[static_cast<size_t>(accel.AccelPos)];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c != key) return false;
  FFocusControl->SetFocus();
  return true;
}

void TCustomLabel::SetFocusControl(TWinControl* v) {
  if (v == FFocusControl) return;
  // Moves the free notification from the old control to the new one. The early return above keeps
  // a control from being registered twice.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = v;
  if (v) v->FreeNotification(this);
}

// ---------------------------------------------------------------------------------------------------------
// TButton

VCL_IMPLEMENT_COMPONENT(TButton, TWinControl) {
  P.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(DefaultCancel);
  P.Add(ControlProperty("Caption"));
  P.Boolean("Default", &TButton::Default, &TButton::SetDefault).Default(DefaultDefault);
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(DefaultModalResult);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Add(ControlProperty("ShowHint"));
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Add(WinControlProperty("OnKeyUp"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  FControlStyle = {csSetCaption, csDoubleClicks};
  // A new button starts 75 by 25 and is a tab stop.
  SetBoundsDirect(0, 0, 75, 25);
  SetTabStop(true);
}

TButton::~TButton() {
  Destroying();
}

void TButton::SetDefault(bool v) {
  if (v == FDefault) return;
  FDefault = v;
  // Without a window, CreateWnd applies the setting when one is made.
  if (HandleAllocated()) UpdateButtonWidget();
}

void TButton::Click() {
  TControl* top = this;
  while (top->Parent())
    top = top->Parent();
  auto* form = dynamic_cast<TCustomForm*>(top);
  // The topmost form receives the modal result before the inherited Click runs. A button not on a
  // form, or with mrNone, only clicks.
  if (form && FModalResult != mrNone) form->SetModalResult(FModalResult);
  TWinControl::Click();
}

void TButton::CreateWnd() {
  TWinControl::CreateWnd();
  UpdateButtonWidget();
}

void TButton::TextChanged() {
  TWinControl::TextChanged();
  if (HandleAllocated()) UpdateButtonWidget();
}

// ---------------------------------------------------------------------------------------------------------
// TListBoxStrings

VCL_IMPLEMENT_CLASS(TListBoxStrings, TStrings) {}

int TListBoxStrings::Count() const {
  // Reads the list box's own line vector, which this object only fronts.
  return static_cast<int>(FListBox->FLines.size());
}

namespace {
void CheckListIndex(int index, int count, bool allowEnd) {
  // The allowEnd flag lets Insert accept index == count. With 3 lines, Get(3) throws while
  // Insert(3) appends.
  if (index < 0 || index > count || (index == count && !allowEnd))
    throw EStringListError("List index out of bounds (" + IntToStr(index) + ")");
}
} // namespace

String TListBoxStrings::Get(int index) const {
  CheckListIndex(index, Count(), false);
  return FListBox->FLines[index];
}

void TListBoxStrings::Put(int index, const String& s) {
  CheckListIndex(index, Count(), false);
  FListBox->PutLine(index, s);
}

void TListBoxStrings::Insert(int index, const String& s) {
  CheckListIndex(index, Count(), true);
  FListBox->InsertLine(index, s);
}

void TListBoxStrings::Delete(int index) {
  CheckListIndex(index, Count(), false);
  FListBox->DeleteLine(index);
}

void TListBoxStrings::Clear() {
  FListBox->ClearLines();
}

int TListBoxStrings::Add(const String& s) {
  // A sorted box ignores the position and puts the line after its equals. The index returned is
  // where the line landed.
  int index = FListBox->Sorted() ? FListBox->SortedInsertIndex(s) : Count();
  FListBox->InsertLine(index, s);
  return index;
}

void TListBoxStrings::SetUpdateState(bool updating) {
  // Ending an update lets the box push changes it held back.
  FListBox->SetUpdating(updating);
}

// ---------------------------------------------------------------------------------------------------------
// TCustomListBox

VCL_IMPLEMENT_CLASS(TCustomListBox, TWinControl) {}

VCL_IMPLEMENT_COMPONENT(TListBox, TCustomListBox) {
  P.Add(ControlProperty("Align"));
  P.Enum("BorderStyle", &TListBox::BorderStyle, &TListBox::SetBorderStyle).Default(DefaultBorderStyle);
  P.Add(ControlProperty("Color"));
  P.Add(WinControlProperty("Ctl3D"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  // Published from 0, though SetItemHeight raises any value below 1 to 1.
  P.Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight)
      .Default(DefaultItemHeight)
      .Range(0, MaxCoord);
  P.Object("Items", &TListBox::Items);
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(WinControlProperty("ParentCtl3D"));
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Add(ControlProperty("ShowHint"));
  P.Boolean("Sorted", &TListBox::Sorted, &TListBox::SetSorted).Default(DefaultSorted);
  P.Enum("Style", &TListBox::Style, &TListBox::SetStyle).Default(DefaultStyle);
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop")).Default(true);
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Event("OnDrawItem", &TListBox::OnDrawItem);
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(WinControlProperty("OnKeyDown"));
  P.Add(WinControlProperty("OnKeyPress"));
  P.Add(WinControlProperty("OnKeyUp"));
  P.Event("OnMeasureItem", &TListBox::OnMeasureItem);
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner), FItems(std::make_unique<TListBoxStrings>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
  FControlStyle = {csDoubleClicks};
  SetBoundsDirect(0, 0, 121, 97);
  SetColor(clWindow);
  SetTabStop(true);
}

TCustomListBox::~TCustomListBox() {
  Destroying();
  DestroyHandle();
}

// With "a", "b", "b", "c", inserting "b" gives index 3.
int TCustomListBox::SortedInsertIndex(const String& s) const {
  // After the lines that sort equal, so equal lines keep the order they were added in.
  auto it = std::upper_bound(FLines.begin(), FLines.end(), s,
                             [](const String& a, const String& b) { return CompareText(a, b) < 0; });
  return static_cast<int>(it - FLines.begin());
}

void TCustomListBox::InsertLine(int index, const String& s) {
  FLines.insert(FLines.begin() + index, s);
  // Row heights are kept only for lbOwnerDrawVariable. The min keeps the position in range when
  // FHeights is shorter than the lines.
  if (FStyle == lbOwnerDrawVariable)
    FHeights.insert(FHeights.begin() + std::min<size_t>(index, FHeights.size()), 0);
  if (FItemIndex >= index) ++FItemIndex;
  if (!Mirroring()) {
    // The change is held back and pushed whole when the update ends.
    FLinesChanged = true;
    return;
  }
  WindowInsert(index);
  // The window's selection is set again, because the insert moved the index.
  PushSelection();
}

void TCustomListBox::DeleteLine(int index) {
  FLines.erase(FLines.begin() + index);
  if (index < static_cast<int>(FHeights.size())) FHeights.erase(FHeights.begin() + index);
  // Deleting the selected line leaves nothing selected.
  if (FItemIndex == index)
    FItemIndex = -1;
  else if (FItemIndex > index)
    --FItemIndex;
  if (!Mirroring()) {
    FLinesChanged = true;
    return;
  }
  WindowDelete(index);
  PushSelection();
}

void TCustomListBox::PutLine(int index, const String& s) {
  FLines[index] = s;
  // Zero means unmeasured, so RowHeight asks for the new line's height again.
  if (index < static_cast<int>(FHeights.size())) FHeights[index] = 0;
  if (!Mirroring()) {
    FLinesChanged = true;
    return;
  }
  WindowPut(index);
}

void TCustomListBox::ClearLines() {
  FLines.clear();
  FHeights.clear();
  FItemIndex = -1;
  if (!Mirroring()) {
    FLinesChanged = true;
    return;
  }
  PushLines();
  PushSelection();
}

void TCustomListBox::SetUpdating(bool updating) {
  // Acts only when an update ends with changes pending. The flag is cleared even without a window,
  // because CreateWnd pushes everything anyway.
  if (updating || !FLinesChanged) return;
  FLinesChanged = false;
  if (!HandleAllocated()) return;
  PushLines();
  PushSelection();
}

void TCustomListBox::InvalidateHeights() {
  // Zero heights and a zero standard height mark everything as unmeasured, to be worked out again
  // on demand.
  FHeights.assign(FStyle == lbOwnerDrawVariable ? FLines.size() : 0, 0);
  FStandardHeight = 0;
}

void TCustomListBox::SetSorted(bool v) {
  if (v == FSorted) return;
  FSorted = v;
  // Turning sorting off keeps the current order.
  if (!v) return;
  String selected = FItemIndex >= 0 ? FLines[FItemIndex] : String();
  // The stable sort keeps identical lines in order, so the selection stays on the same copy. With
  // "b", "a", "b" and the second "b" selected (rank 1), sorting to "a", "b", "b" selects index 2.
  int selectedRank = 0; // which of several equal lines was selected
  if (FItemIndex >= 0)
    for (int i = 0; i < FItemIndex; ++i)
      if (FLines[i] == selected) ++selectedRank;
  std::stable_sort(FLines.begin(), FLines.end(),
                   [](const String& a, const String& b) { return CompareText(a, b) < 0; });
  if (FItemIndex >= 0)
    for (int i = 0; i < static_cast<int>(FLines.size()); ++i)
      if (FLines[i] == selected && selectedRank-- == 0) {
        FItemIndex = i;
        break;
      }
  InvalidateHeights();
  if (HandleAllocated()) {
    PushLines();
    PushSelection();
  }
}

void TCustomListBox::SetStyle(TListBoxStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  InvalidateHeights();
  if (HandleAllocated()) PushStyle();
}

void TCustomListBox::SetItemHeight(int v) {
  // Bounded to 1 to MaxCoord, since a row needs at least one pixel.
  v = std::clamp(v, 1, MaxCoord);
  if (v == FItemHeight) return;
  FItemHeight = v;
  InvalidateHeights();
  if (HandleAllocated()) PushStyle();
}

void TCustomListBox::SetItemIndex(int v) {
  // Any index out of range, in either direction, clears the selection.
  if (v < -1 || v >= static_cast<int>(FLines.size())) v = -1;
  if (v == FItemIndex) return;
  FItemIndex = v;
  if (HandleAllocated()) PushSelection();
}

void TCustomListBox::SetBorderStyle(TBorderStyle v) {
  // Only two border styles exist here: none, and single for anything else.
  if (v != bsNone) v = bsSingle;
  if (v == FBorderStyle) return;
  FBorderStyle = v;
  if (HandleAllocated()) PushStyle();
}

void TCustomListBox::ColorChanged() {
  TWinControl::ColorChanged();
  if (HandleAllocated()) PushColors();
}

void TCustomListBox::FontChanged() {
  TWinControl::FontChanged();
  InvalidateHeights();
  if (HandleAllocated()) PushStyle();
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // While FPushing is above 0, SelectionChangedByUser ignores what the window reports as it is
  // filled, so no spurious Click fires.
  ++FPushing;
  PushStyle();
  PushColors();
  PushLines();
  PushSelection();
  --FPushing;
  // The whole list was just pushed, so nothing deferred remains.
  FLinesChanged = false;
}

// Fixed style uses FItemHeight. Standard style uses the font's height of "Wg", cached. Variable
// style asks MeasureItem once per row, starting from FItemHeight, and caches the result bounded to
// 1 to 255.
int TCustomListBox::RowHeight(int index) {
  if (FStyle == lbOwnerDrawFixed) return FItemHeight;
  if (FStyle == lbStandard) {
    if (FStandardHeight == 0) {
      FCanvas->SetFont(Font());
      FStandardHeight = std::max(1, FCanvas->TextHeight("Wg"));
    }
    return FStandardHeight;
  }
  if (index < 0 || index >= static_cast<int>(FLines.size())) return FItemHeight;
  if (FHeights.size() != FLines.size()) FHeights.resize(FLines.size(), 0);
  if (FHeights[index] == 0) {
    int height = FItemHeight;
    MeasureItem(index, height);
    FHeights[index] = std::clamp(height, 1, 255);
  }
  return FHeights[index];
}

void TCustomListBox::PaintItem(int index, const TRect& rect, TOwnerDrawState state) {
  FCanvas->SetFont(Font());
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->Brush()->SetColor(EffectiveColor());
  FCanvas->Pen()->SetColor(Font()->Color());
  if (state.Contains(odSelected)) {
    FCanvas->Brush()->SetColor(clHighlight);
    FCanvas->Font()->SetColor(clHighlightText);
  }
  // Standard style calls the base DrawItem without virtual dispatch, so an override in a subclass
  // draws only owner-drawn rows.
  if (FStyle == lbStandard)
    TCustomListBox::DrawItem(index, rect, state);
  else
    DrawItem(index, rect, state);
}

void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // In owner-draw styles a handler takes over the whole row; otherwise the row is filled and its
  // text drawn 2 pixels in.
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  FCanvas->FillRect(rect);
  if (index >= 0 && index < static_cast<int>(FLines.size()))
    FCanvas->TextOut(rect.Left + 2, rect.Top, FLines[index]);
}

void TCustomListBox::MeasureItem(int index, int& height) {
  OnMeasureItem(this, index, height);
}

void TCustomListBox::SelectionChangedByUser(int index) {
  // Ignores reports made during its own pushes and repeats of the current selection, so Click
  // fires only for a real change by the user.
  if (FPushing > 0 || index == FItemIndex) return;
  FItemIndex = index;
  Click();
}

// ---------------------------------------------------------------------------------------------------------
// TCustomGroupBox

VCL_IMPLEMENT_CLASS(TCustomGroupBox, TCustomControl) {}

VCL_IMPLEMENT_COMPONENT(TGroupBox, TCustomGroupBox) {
  P.Add(ControlProperty("Align"));
  P.Add(ControlProperty("Caption"));
  P.Add(ControlProperty("Color")).Default(DefaultColor);
  P.Add(WinControlProperty("Ctl3D"));
  P.Add(ControlProperty("DragCursor"));
  P.Add(ControlProperty("DragMode"));
  P.Add(ControlProperty("Enabled"));
  P.Add(ControlProperty("Font"));
  P.Add(ControlProperty("Hint"));
  P.Add(ControlProperty("ParentColor")).Default(false);
  P.Add(WinControlProperty("ParentCtl3D"));
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("PopupMenu"));
  P.Add(ControlProperty("ShowHint"));
  P.Add(WinControlProperty("TabOrder"));
  P.Add(WinControlProperty("TabStop"));
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnDragDrop"));
  P.Add(ControlProperty("OnDragOver"));
  P.Add(ControlProperty("OnEndDrag"));
  P.Add(WinControlProperty("OnEnter"));
  P.Add(WinControlProperty("OnExit"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // A new group box starts 185 by 105.
  SetBoundsDirect(0, 0, 185, 105);
  SetColor(DefaultColor);
}

TCustomGroupBox::~TCustomGroupBox() {
  Destroying();
}

void TCustomGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  int textHeight = canvas->TextHeight("0");
  // The etched frame: a shadow rectangle with a highlight rectangle one pixel down and right.
  TRect r = Rect(0, textHeight / 2 - 1, Width(), Height());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnHighlight);
  canvas->FrameRect(Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom));
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FrameRect(Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1));
  if (Caption().empty()) return;
  TAccelText text = StripAccelChars(Caption());
  // The caption box starts 8 pixels in and is 2 wider than the text. It is filled with the
  // background colour to cut the frame line behind the caption.
  TRect captionRect = Bounds(8, 0, canvas->TextWidth(text.Text) + 2, textHeight);
  canvas->Brush()->SetColor(EffectiveColor());
  canvas->FillRect(captionRect);
  canvas->Brush()->SetStyle(bsClear);
  DrawCaptionText(canvas, Rect(captionRect.Left + 1, 0, captionRect.Right, textHeight), Caption(), false,
                  taLeftJustify, tlTop, true);
}

void TCustomGroupBox::AlignControls(TRect& rect) {
  Canvas()->SetFont(Font());
  // Children are placed below the caption's height and one pixel inside the frame on each side.
  rect.Top += Canvas()->TextHeight("0");
  InflateRect(rect, -1, -1);
  TCustomControl::AlignControls(rect);
}
