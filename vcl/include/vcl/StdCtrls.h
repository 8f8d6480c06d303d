// Standard controls: labels, push buttons, list boxes, group boxes.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>
#include <vcl/Forms.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

VCL_INTERFACE_BEGIN

// Window borders of controls: the first two values of the form border style.
using TBorderStyle = TFormBorderStyle;

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
VCL_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
enum TTextLayout { tlTop, tlCenter, tlBottom };
VCL_ENUM_NAMES(TTextLayout, "tlTop", "tlCenter", "tlBottom")

// ---------------------------------------------------------------------------------------------------------
// Caption text

// A caption as shown: a single `&` is dropped and underlines the character after it, `&&` shows
// one `&`. AccelPos/AccelLen: the underlined character's bytes in Text (-1/0 when none).
struct TAccelText {
  String Text;
  int AccelPos = -1;
  int AccelLen = 0;
};
TAccelText StripAccelChars(std::string_view caption);

// One line of laid-out text: a byte range of the text it was cut from.
struct TTextLine {
  int Start = 0;
  int Length = 0;
};
using TTextMeasure = std::function<int(std::string_view)>;
// Breaks `text` at its line breaks ("\n", "\r\n") and, with `width` > 0, between words so that each
// line fits `width` as `measure` measures it. Blanks at a break are dropped; a word wider than
// `width` stands alone on its line and is not cut.
std::vector<TTextLine> BreakTextLines(std::string_view text, int width, const TTextMeasure& measure);

// Draws laid-out caption text into `rect`: lines aligned by `alignment` and `layout`, the
// mnemonic character underlined. The canvas's font and brush are used as they are.
void DrawCaptionText(TCanvas* canvas, const TRect& rect, const String& caption, bool wordWrap,
                     TAlignment alignment, TTextLayout layout, bool showAccelChar);
// The size the caption text needs: the widest line and the height of all lines. `width` > 0 wraps.
TPoint MeasureCaptionText(TCanvas* canvas, const String& caption, int width, bool showAccelChar);

// ---------------------------------------------------------------------------------------------------------
// Labels

class TCustomLabel : public TGraphicControl {
  VCL_DECLARE_CLASS(TCustomLabel, TGraphicControl)
  static constexpr TAlignment DefaultAlignment = taLeftJustify;
  static constexpr bool DefaultAutoSize = true;
  static constexpr TTextLayout DefaultLayout = tlTop;
  static constexpr bool DefaultShowAccelChar = true;
  static constexpr bool DefaultTransparent = false;
  static constexpr bool DefaultWordWrap = false;

  explicit TCustomLabel(TComponent* owner);
  ~TCustomLabel() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v);
  // Sizes the label to its text whenever the text, the font or the wrapping change, and after
  // loading. With WordWrap on the width stays and the height follows the wrapped text.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout v);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool v);
  // Off: the background is filled with Color (which follows the parent while ParentColor is set).
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  // The control the label's mnemonic gives the focus to.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* v);

  // Its mnemonic gives the focus to FocusControl.
  bool DialogChar(int key) override;
  // The caption as shown, mnemonic markers resolved.
  String DisplayText() const;
  // The lines the caption is shown in at the current size and settings.
  std::vector<String> DisplayLines() const;

protected:
  void Paint() override;
  void Loaded() override;
  void TextChanged() override;
  void FontChanged() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Resizes the label to its text when AutoSize is on.
  virtual void AdjustBounds();

private:
  void PrepareCanvas() const;
  TAlignment FAlignment = DefaultAlignment;
  bool FAutoSize = DefaultAutoSize;
  TTextLayout FLayout = DefaultLayout;
  bool FShowAccelChar = DefaultShowAccelChar;
  bool FTransparent = DefaultTransparent;
  bool FWordWrap = DefaultWordWrap;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  VCL_DECLARE_CLASS(TLabel, TCustomLabel)
  using TCustomLabel::TCustomLabel;
};

// ---------------------------------------------------------------------------------------------------------
// Push buttons

class TButton : public TWinControl {
  VCL_DECLARE_CLASS(TButton, TWinControl)
  static constexpr bool DefaultCancel = false;
  static constexpr bool DefaultDefault = false;
  static constexpr TModalResult DefaultModalResult = mrNone;

  explicit TButton(TComponent* owner);
  ~TButton() override;

  // Escape presses the cancel button of a form.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool v) { FCancel = v; }
  // Enter presses the default button of a form.
  bool Default() const { return FDefault; }
  void SetDefault(bool v);
  // Clicking the button gives its form this modal result (mrNone: leaves the form alone).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult v) { FModalResult = v; }

  void Click() override;
  bool IsDefaultButton() const override { return FDefault; }
  bool IsCancelButton() const override { return FCancel; }

  // Backend: whether the face is drawn by DrawFace rather than by the platform's button.
  virtual bool OwnerDrawn() const { return false; }
  // Backend: draws the face's content (glyph, caption) into `rect`, inside the button's frame.
  virtual void DrawFace(TCanvas* /*canvas*/, const TRect& /*rect*/, bool /*down*/) {}

protected:
  void CreateWindowHandle() override;
  void CreateWnd() override;
  void TextChanged() override;
  void UpdateButtonWidget();

private:
  bool FCancel = DefaultCancel;
  bool FDefault = DefaultDefault;
  TModalResult FModalResult = DefaultModalResult;
};

// ---------------------------------------------------------------------------------------------------------
// List boxes

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
VCL_ENUM_NAMES(TListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable")
enum TOwnerDrawStateFlag { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault };
using TOwnerDrawState = TSet<TOwnerDrawStateFlag>;
VCL_ENUM_NAMES(TOwnerDrawStateFlag, "odSelected", "odGrayed", "odDisabled", "odChecked", "odFocused",
               "odDefault")

using TDrawItemEvent = TEvent<TWinControl*, int, const TRect&, TOwnerDrawState>;
using TMeasureItemEvent = TEvent<TWinControl*, int, int&>;

class TCustomListBox;

// The Items of a list box: the list box's own lines, mirrored into its window while it has one.
class TListBoxStrings : public TStrings {
  VCL_DECLARE_CLASS(TListBoxStrings, TStrings)
  explicit TListBoxStrings(TCustomListBox* listBox) : FListBox(listBox) {}
  int Count() const override;
  String Get(int index) const override;
  void Put(int index, const String& s) override;
  void Insert(int index, const String& s) override;
  void Delete(int index) override;
  void Clear() override;
  // Sorted list boxes place the line by its text.
  int Add(const String& s) override;

protected:
  void SetUpdateState(bool updating) override;

private:
  TCustomListBox* FListBox;
};

class TListBoxImpl;

class TCustomListBox : public TWinControl {
  VCL_DECLARE_CLASS(TCustomListBox, TWinControl)
  static constexpr TBorderStyle DefaultBorderStyle = bsSingle;
  static constexpr int DefaultItemHeight = 16;
  static constexpr bool DefaultSorted = false;
  static constexpr TListBoxStyle DefaultStyle = lbStandard;

  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  // Copies the lines; the caller keeps its list.
  void SetItems(const TStrings* v) { FItems->Assign(v); }
  // Sorting orders the lines ignoring letter case; turning it on sorts what is there.
  bool Sorted() const { return FSorted; }
  void SetSorted(bool v);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle v);
  // The height of every row of lbOwnerDrawFixed, and the starting value MeasureItem gets.
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int v);
  // The selected line, -1 for none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int v);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle v);
  // The canvas an item is drawn on while DrawItem runs (and for measuring at any time).
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The rectangle of a row in client coordinates (empty when it is not laid out or not shown).
  TRect ItemRect(int index) const;
  // The first row shown at the top.
  int TopIndex() const;
  void SetTopIndex(int v);
  // Removes every line.
  void Clear() { FItems->Clear(); }
  // Paints the shown rows before returning.
  void Repaint() override;

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  // Backend: the row's height (MeasureItem for lbOwnerDrawVariable, asked once per line).
  int RowHeight(int index);
  // Backend: paints a row: prepares Canvas for the row, then DrawItem (owner-draw styles) or the
  // standard drawing.
  void PaintItem(int index, const TRect& rect, TOwnerDrawState state);
  // Backend: the user moved the selection.
  void SelectionChangedByUser(int index);

protected:
  // Default drawing: fills the row with the canvas's brush and writes the line's text.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
  virtual void MeasureItem(int index, int& height);
  void CreateWindowHandle() override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void ColorChanged() override;
  void FontChanged() override;

private:
  friend class TListBoxStrings;
  // Line storage behind Items; every change is mirrored to the window while there is one.
  void InsertLine(int index, const String& s);
  void DeleteLine(int index);
  void ClearLines();
  void PutLine(int index, const String& s);
  int SortedInsertIndex(const String& s) const;
  void SetUpdating(bool updating);
  void InvalidateHeights();
  bool Mirroring() const { return HandleAllocated() && !FItems->Updating(); }
  // The window side (implemented by the backend).
  void WindowInsert(int index);
  void WindowDelete(int index);
  void WindowPut(int index);
  void PushLines();
  void PushSelection();
  void PushStyle();
  void PushColors();

  std::unique_ptr<TListBoxStrings> FItems;
  std::vector<String> FLines;
  std::vector<int> FHeights; // measured row heights of lbOwnerDrawVariable, 0: not yet measured
  std::unique_ptr<TCanvas> FCanvas;
  bool FSorted = DefaultSorted;
  TListBoxStyle FStyle = DefaultStyle;
  int FItemHeight = DefaultItemHeight;
  int FItemIndex = -1;
  TBorderStyle FBorderStyle = DefaultBorderStyle;
  int FStandardHeight = 0;    // row height of lbStandard, from the font; 0: not yet measured
  bool FLinesChanged = false; // lines changed while Items was being updated
  int FPushing = 0;           // >0 while the model changes the window, so its signals are not the user's
};

class TListBox : public TCustomListBox {
  VCL_DECLARE_CLASS(TListBox, TCustomListBox)
  using TCustomListBox::TCustomListBox;
};

// ---------------------------------------------------------------------------------------------------------
// Group boxes

// A frame with an optional caption at its top left; holds controls.
class TCustomGroupBox : public TCustomControl {
  VCL_DECLARE_CLASS(TCustomGroupBox, TCustomControl)
  static constexpr TColor DefaultColor = clBtnFace;
  explicit TCustomGroupBox(TComponent* owner);
  ~TCustomGroupBox() override;

protected:
  void Paint() override;
  void AlignControls(TRect& rect) override;
};

class TGroupBox : public TCustomGroupBox {
  VCL_DECLARE_CLASS(TGroupBox, TCustomGroupBox)
  using TCustomGroupBox::TCustomGroupBox;
};

VCL_INTERFACE_END
