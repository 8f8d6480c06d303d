// Standard controls: labels, buttons, list boxes, panels, shapes, bevels, images, speed buttons and
// the animation control.
#include <vcl/Buttons.h>
#include <vcl/ComCtrls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Hints.h>
#include <vcl/StdCtrls.h>

#include "NativeInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace {

// Paints a windowed control's client area (its face and its graphic children) into a bitmap.
std::unique_ptr<TBitmap> Render(TWinControl* control) {
  // The bitmap is exactly the client size and is painted with the client rectangle, so pixel
  // coordinates in it are client coordinates of the control passed in. When that control is the
  // form, a graphic child's pixel is found at the child's Left/Top plus the offset inside it.
  auto bitmap = std::make_unique<TBitmap>(control->ClientWidth(), control->ClientHeight());
  control->PaintWindow(bitmap->Canvas(), control->ClientRect());
  return bitmap;
}

// Pixels are read back through the bitmap's canvas. Expected values go through Rgb, because a
// system colour such as clBtnFace only matches once ColorToRGB has turned it into the RGB value
// the canvas actually holds.
TColor Px(const TBitmap& b, int x, int y) {
  return b.Canvas()->Pixel(x, y);
}
TColor Rgb(TColor c) {
  return ColorToRGB(c);
}

// Each test gets a fresh 400 x 300 form. Every control made with Make is owned by that form, so
// destroying the form in TearDown frees the whole tree. Tests never delete the controls themselves
// unless a test is about deletion.
struct Controls : testing::Test {
  void SetUp() override {
    // Exceptions the application handles are collected in HandledExceptions while RecordExceptions
    // is on. Clearing the list here means TearDown sees only what this test raised.
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override {
    // The form is destroyed before the check, so exceptions raised while its controls are freed
    // are caught as well.
    Form.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // The form is always the owner, but the parent can be any windowed control, such as a panel, so
  // nested layouts share the same cleanup.
  template <class T> T* Make(TWinControl* parent = nullptr) {
    auto* c = new T(Form.get());
    c->SetParent(parent ? parent : Form.get());
    return c;
  }
  // Showing, updating and then draining the message queue creates the native windows and handles
  // pending paints. Simulated input needs those windows before it can reach anything.
  void ShowForm() {
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
  }
  std::unique_ptr<TForm> Form;
};

// ---------------------------------------------------------------------------------------------------------
// Caption text

struct TWrapCase {
  // Text is broken against Width, in the units the test's measure returns. Lines are the expected
  // pieces cut out of Text.
  const char* Text;
  int Width;
  std::vector<String> Lines;
};

TEST(CaptionText, BreaksLinesAtWordBoundaries) {
  // One pixel per byte, so widths are character counts.
  TTextMeasure measure = [](std::string_view s) { return static_cast<int>(s.size()); };
  // A width of 0 turns word wrapping off, but hard breaks still split the text, with "\r\n"
  // counting as one break. Empty text still yields one empty line, and two newlines in a row give
  // an empty line between them.
  const TWrapCase cases[] = {
      {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
      {"aaa bbb ccc", 11, {"aaa bbb ccc"}},
      {"aaaaaaaa bb", 5, {"aaaaaaaa", "bb"}}, // a word wider than the line is not cut
      {"aa    bb", 4, {"aa", "bb"}},          // blanks at a break are dropped
      {"aa  bb", 6, {"aa  bb"}},              // blanks inside a line stay
      {"  lead word", 6, {"  lead", "word"}}, // blanks opening a paragraph stay
      {"one\ntwo three", 20, {"one", "two three"}},
      {"a\r\nb", 0, {"a", "b"}},
      {"no wrapping without a width", 0, {"no wrapping without a width"}},
      {"", 10, {""}},
      {"x\n\ny", 10, {"x", "", "y"}},
  };
  for (const TWrapCase& c : cases) {
    std::vector<String> lines;
    // BreakTextLines returns offsets into the original text rather than copies. Each piece is cut
    // from the original with Start and Length, which also checks that the offsets are right.
    for (const TTextLine& l : BreakTextLines(c.Text, c.Width, measure))
      lines.push_back(String(c.Text).substr(l.Start, l.Length));
    EXPECT_EQ(lines, c.Lines) << '"' << c.Text << "\" at width " << c.Width;
  }
}

struct TAccelCase {
  // Caption is the text with markers, Shown is the text as displayed, and AccelPos is the index of
  // the marked character in Shown, or -1 when nothing is marked.
  const char* Caption;
  const char* Shown;
  int AccelPos;
};

TEST(CaptionText, SingleAmpersandMarksTheNextCharacterAndDoubleShowsOne) {
  // "&&&x" shows how the pieces combine: "&&" becomes one "&", then "&x" marks x at index 1 of
  // "&x". A trailing "&" marks nothing and disappears. In "&a&b" both markers vanish, but only the
  // first one counts, so the position is 0.
  const TAccelCase cases[] = {
      {"&File", "File", 0},  {"Save &As", "Save As", 5}, {"a&&b", "a&b", -1},    {"&&&x", "&x", 1},
      {"tail&", "tail", -1}, {"&a&b", "ab", 0},          {"plain", "plain", -1},
  };
  for (const TAccelCase& c : cases) {
    TAccelText t = StripAccelChars(c.Caption);
    EXPECT_EQ(t.Text, c.Shown) << c.Caption;
    EXPECT_EQ(t.AccelPos, c.AccelPos) << c.Caption;
  }
  // The marked character is a whole UTF-8 character.
  TAccelText t = StripAccelChars("&\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(t.AccelPos, 0);
  EXPECT_EQ(t.AccelLen, 2);
}

// ---------------------------------------------------------------------------------------------------------
// Labels

TEST_F(Controls, LabelSizesItselfToItsText) {
  auto* label = Make<TLabel>();
  label->Font()->SetName("Arial");
  label->Font()->SetHeight(-11);
  label->SetCaption("Hello, label");
  TBitmap measure(1, 1);
  measure.Canvas()->SetFont(label->Font());
  // With AutoSize on by default, the label's width equals TextWidth of its caption on a canvas
  // given the same font. Its height is one line, measured with "W".
  EXPECT_EQ(label->Width(), measure.Canvas()->TextWidth("Hello, label"));
  EXPECT_EQ(label->Height(), measure.Canvas()->TextHeight("W"));
  // RecordProperty puts the measured height into the gtest report, so the value can be compared
  // across platforms.
  RecordProperty("ArialEightPointLabelHeight", label->Height());
  // The mnemonic marker takes no room.
  int width = label->Width();
  // The width is unchanged because the marker is stripped before measuring. This is the same rule
  // StripAccelChars follows above.
  label->SetCaption("&Hello, label");
  EXPECT_EQ(label->Width(), width);
  // A bigger font grows it; a right-aligned label keeps its right edge.
  label->SetAlignment(taRightJustify);
  int right = label->Left() + label->Width();
  label->Font()->SetHeight(-21);
  EXPECT_GT(label->Height(), measure.Canvas()->TextHeight("W"));
  EXPECT_EQ(label->Left() + label->Width(), right);
  // An empty caption still takes one line.
  label->SetCaption("");
  EXPECT_GT(label->Height(), 0);
  // AutoSize off: the size stays.
  label->SetAutoSize(false);
  label->SetBounds(0, 0, 10, 10);
  label->SetCaption("A much longer caption than before");
  EXPECT_EQ(label->Width(), 10);
  EXPECT_EQ(label->Height(), 10);
}

TEST_F(Controls, WrappingLabelKeepsItsWidthAndGrowsInHeight) {
  auto* label = Make<TLabel>();
  label->SetWordWrap(true);
  // The width is set before the caption, so the caption wraps at 80 and only the height is
  // adjusted.
  label->SetWidth(80);
  label->SetCaption("The quick brown fox jumps over the lazy dog again and again");
  EXPECT_EQ(label->Width(), 80);
  std::vector<String> lines = label->DisplayLines();
  ASSERT_GT(lines.size(), 2u);
  label->Canvas()->SetFont(label->Font());
  // The height is the number of display lines times one line's height, measured with the label's
  // own font.
  EXPECT_EQ(label->Height(), static_cast<int>(lines.size()) * label->Canvas()->TextHeight("W"));
  String joined;
  for (const String& l : lines) {
    EXPECT_LE(label->Canvas()->TextWidth(l), 80) << l;
    // No line may start with a blank. Blanks at a break are dropped, as in BreakTextLines.
    EXPECT_NE(l.front(), ' ');
    // Rejoining the lines with single spaces gives back the caption, because the caption has
    // exactly one space between its words.
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, label->Caption());
  // Fixed size with wrapping: lines wrap at the width, the height stays.
  label->SetAutoSize(false);
  label->SetHeight(20);
  label->SetCaption("The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(label->Height(), 20);
  EXPECT_GT(label->DisplayLines().size(), 1u);
}

TEST_F(Controls, LabelShowsMnemonicsUnderlined) {
  auto* label = Make<TLabel>();
  label->SetCaption("&File && Edit");
  // DisplayText strips the markers and folds "&&" into "&". With ShowAccelChar off, the caption is
  // shown exactly as written.
  EXPECT_EQ(label->DisplayText(), "File & Edit");
  label->SetShowAccelChar(false);
  EXPECT_EQ(label->DisplayText(), "&File && Edit");

  // Pixels: "&File" draws what "File" draws plus an underline under the F only.
  Form->SetColor(clWhite);
  auto* marked = Make<TLabel>();
  marked->SetCaption("&File");
  auto* plain = Make<TLabel>();
  plain->SetCaption("File");
  plain->SetTop(40);
  // The first label sits at the same spot as "marked" and would overlap it, so it is hidden before
  // rendering.
  label->Hide();
  auto bitmap = Render(Form.get());
  plain->Canvas()->SetFont(plain->Font());
  int fWidth = plain->Canvas()->TextWidth("F");
  int differing = 0;
  // The loop compares "marked" (top 0) with "plain" (top 40) row by row over plain's size. Both
  // have the same size, because the marker takes no width.
  for (int y = 0; y < plain->Height(); ++y)
    for (int x = 0; x < plain->Width(); ++x)
      if (Px(*bitmap, x, marked->Top() + y) != Px(*bitmap, x, plain->Top() + y)) {
        ++differing;
        // Each differing pixel must lie within the F's width and in the lower half of the line,
        // which is where an underline is drawn.
        EXPECT_LE(x, fWidth) << "underline beyond the marked character at " << x;
        EXPECT_GE(y, plain->Height() / 2) << "underline above the baseline at " << y;
      }
  EXPECT_GT(differing, 0);

  // "&&" draws exactly one ampersand.
  marked->SetCaption("A&&B");
  plain->SetShowAccelChar(false);
  plain->SetCaption("A&B");
  bitmap = Render(Form.get());
  for (int y = 0; y < plain->Height(); ++y)
    for (int x = 0; x < plain->Width(); ++x)
      ASSERT_EQ(Px(*bitmap, x, marked->Top() + y), Px(*bitmap, x, plain->Top() + y)) << x << "," << y;
}

TEST_F(Controls, OpaqueLabelFollowsTheFormColour) {
  // Three labels are compared: one follows the form's colour, one has its own colour, and one has
  // its own colour but is transparent. Sampling at x 120, inside each label's 120-pixel width,
  // shows the fill rather than the glyph.
  Form->SetColor(clYellow);
  auto* label = Make<TLabel>();
  label->SetAutoSize(false);
  label->SetBounds(10, 10, 120, 20);
  label->SetCaption("x");
  auto* own = Make<TLabel>();
  own->SetAutoSize(false);
  own->SetBounds(10, 40, 120, 20);
  own->SetColor(clNavy);
  auto* transparent = Make<TLabel>();
  transparent->SetAutoSize(false);
  transparent->SetBounds(10, 70, 120, 20);
  transparent->SetColor(clNavy);
  transparent->SetTransparent(true);
  auto bitmap = Render(Form.get());
  EXPECT_EQ(Px(*bitmap, 120, 15), Rgb(clYellow));
  EXPECT_EQ(Px(*bitmap, 120, 45), Rgb(clNavy));
  // The transparent label does not fill its area, so its navy colour never shows and the yellow
  // form shows through.
  EXPECT_EQ(Px(*bitmap, 120, 75), Rgb(clYellow));
  // A new form colour reaches the label that follows it, not the one with its own colour.
  Form->SetColor(clLime);
  bitmap = Render(Form.get());
  EXPECT_EQ(label->Color(), clLime);
  EXPECT_EQ(Px(*bitmap, 120, 15), Rgb(clLime));
  EXPECT_EQ(Px(*bitmap, 120, 45), Rgb(clNavy));
}

TEST_F(Controls, LabelPropertiesStoreOnlyWhatDiffersFromTheDefaults) {
  auto* label = Make<TLabel>();
  const TMetaClass& meta = TLabel::StaticClass();
  std::vector<String> names;
  // The metaclass lists properties in order, and the first eight from "Left" onward must come in
  // this order.
  for (const TPropInfo& p : meta.Properties())
    names.push_back(p.Name);
  auto left = std::find(names.begin(), names.end(), "Left");
  ASSERT_NE(left, names.end());
  std::vector<String> head(left, left + 8);
  EXPECT_EQ(head, (std::vector<String>{"Left", "Top", "Width", "Height", "Align", "Alignment", "AutoSize",
                                       "Caption"}));
  // A fresh label stores none of these properties, because each still has its default value.
  for (const char* name :
       {"AutoSize", "ParentColor", "Color", "Transparent", "WordWrap", "ShowAccelChar", "Layout"})
    EXPECT_FALSE(meta.FindProperty(name)->IsStored(label)) << name;
  // SetColor also turns ParentColor off, which now differs from its default. That is why
  // ParentColor is stored alongside Color.
  label->SetWordWrap(true);
  label->SetColor(clNavy);
  for (const char* name : {"WordWrap", "ParentColor", "Color"})
    EXPECT_TRUE(meta.FindProperty(name)->IsStored(label)) << name;
}

// ---------------------------------------------------------------------------------------------------------
// Buttons

struct TKindCase {
  // Each row gives a kind and the caption, modal result and Default/Cancel flags it must give the
  // button.
  TBitBtnKind Kind;
  const char* Caption;
  TModalResult Result;
  bool Default, Cancel;
};

TEST_F(Controls, BitBtnKindsGiveCaptionResultRoleAndGlyph) {
  // bkYes and bkNo captions carry a mnemonic marker, while bkOK and bkCancel do not. bkHelp has no
  // modal result and is neither default nor cancel.
  const TKindCase cases[] = {
      {bkOK, "OK", mrOk, true, false},           {bkCancel, "Cancel", mrCancel, false, true},
      {bkYes, "&Yes", mrYes, true, false},       {bkNo, "&No", mrNo, false, true},
      {bkAbort, "Abort", mrAbort, false, false}, {bkHelp, "&Help", mrNone, false, false},
  };
  for (const TKindCase& c : cases) {
    // A new button per case means each case starts from a fresh button rather than changing an
    // earlier kind.
    auto* button = Make<TBitBtn>();
    button->SetKind(c.Kind);
    EXPECT_EQ(button->Kind(), c.Kind);
    EXPECT_EQ(button->Caption(), c.Caption);
    EXPECT_EQ(button->ModalResult(), c.Result);
    EXPECT_EQ(button->Default(), c.Default);
    EXPECT_EQ(button->Cancel(), c.Cancel);
    EXPECT_FALSE(button->Glyph()->Empty()) << c.Caption;
    // A standard kind stores only its kind.
    const TMetaClass& meta = TBitBtn::StaticClass();
    EXPECT_TRUE(meta.FindProperty("Kind")->IsStored(button));
    for (const char* name : {"Caption", "ModalResult", "Default", "Cancel", "Glyph"})
      EXPECT_FALSE(meta.FindProperty(name)->IsStored(button)) << c.Caption << " " << name;
  }
}

TEST_F(Controls, BitBtnBecomesCustomWhenItsRoleChanges) {
  auto* button = Make<TBitBtn>();
  button->SetKind(bkOK);
  // Setting a modal result that differs from the kind's turns Kind into bkCustom. ModalResult is
  // then stored, since the kind no longer implies it.
  button->SetModalResult(mrCancel);
  EXPECT_EQ(button->Kind(), bkCustom);
  EXPECT_TRUE(TBitBtn::StaticClass().FindProperty("ModalResult")->IsStored(button));
  // Its own caption stays when the kind is read from a form file after it.
  auto* loaded = Make<TBitBtn>();
  // While csLoading is set, a kind read after a caption must not overwrite that caption. The modal
  // result is still taken from the kind.
  loaded->SetComponentState(csLoading, true);
  loaded->SetCaption("Go");
  loaded->SetKind(bkOK);
  loaded->SetComponentState(csLoading, false);
  EXPECT_EQ(loaded->Caption(), "Go");
  EXPECT_EQ(loaded->ModalResult(), mrOk);
}

TEST_F(Controls, ClickingAButtonGivesTheFormItsModalResult) {
  auto* panel = Make<TPanel>();
  // The button sits inside a panel, yet clicking it must still set the form's ModalResult, so the
  // result has to reach the form through the parent chain.
  auto* button = Make<TButton>(panel);
  button->SetModalResult(mrAbort);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  nativeinput::Click(button);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Form->ModalResult(), mrAbort);
  // A button without a modal result leaves the form's alone.
  auto* other = Make<TButton>();
  Form->SetModalResult(mrNone);
  // Click() is called directly here, and a button whose modal result is mrNone must leave the
  // form's value alone.
  other->Click();
  EXPECT_EQ(Form->ModalResult(), mrNone);
}

TEST_F(Controls, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
  auto* ok = Make<TBitBtn>();
  ok->SetKind(bkOK);
  auto* cancel = Make<TBitBtn>();
  cancel->SetKind(bkCancel);
  cancel->SetLeft(100);
  auto* panel = Make<TPanel>();
  panel->SetTop(100);
  ShowForm();
  // The keys go to the panel, which is neither button. Enter still reaches the default OK button
  // and Escape the Cancel button.
  nativeinput::Key(panel, VK_RETURN);
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Form->SetModalResult(mrNone);
  nativeinput::Key(panel, VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  // Enter on a focused button presses that button.
  Form->SetModalResult(mrNone);
  // When the Cancel button itself gets Enter, it is that button that is pressed, not the default
  // one, so the result is mrCancel.
  nativeinput::Key(cancel, VK_RETURN);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
}

// Alt with a label's marked letter focuses the label's FocusControl, also from inside a panel.
TEST_F(Controls, LabelMnemonicFocusesItsControl) {
  auto* names = Make<TListBox>();
  auto* panel = Make<TPanel>();
  panel->SetTop(100);
  auto* others = Make<TListBox>(panel);
  auto* label = Make<TLabel>();
  label->SetCaption("&Names");
  label->SetFocusControl(names);
  auto* inPanel = Make<TLabel>(panel);
  inPanel->SetCaption("O&thers");
  inPanel->SetFocusControl(others);
  auto* plain = Make<TLabel>();
  plain->SetCaption("&Plain");
  plain->SetShowAccelChar(false);
  plain->SetFocusControl(names);
  ShowForm();
  TForm* window = Form.get();
  // "O&thers" marks t, and its label sits inside the panel, yet Alt+T still moves the focus to the
  // list box in that panel.
  nativeinput::Key(window, 'T', {ssAlt});
  EXPECT_TRUE(others->Focused());
  nativeinput::Key(window, 'N', {ssAlt});
  EXPECT_TRUE(names->Focused());
  nativeinput::Key(window, 'T', {ssAlt});
  // Before this line the focus was back on "others". P does nothing, so the focus stays there.
  nativeinput::Key(window, 'P', {ssAlt}); // its marker shows as text: no mnemonic
  EXPECT_TRUE(others->Focused());
  nativeinput::Key(window, 'N'); // without Alt: nothing
  EXPECT_TRUE(others->Focused());
  // With "names" disabled, Alt+N finds no control that can take the focus, and the focus stays
  // where it was.
  names->SetEnabled(false); // a control that cannot take the focus is passed over
  nativeinput::Key(window, 'N', {ssAlt});
  EXPECT_TRUE(others->Focused());
}

TEST(ButtonLayout, GlyphAndCaptionCentredTogetherOrFromTheMargin) {
  TPoint glyph;
  TRect text;
  // 100 x 30 client, 16 x 16 glyph, 40 x 13 caption, spacing 4: 60 wide together, so 20 on each side.
  CalcButtonLayout(Rect(0, 0, 100, 30), {16, 16}, {40, 13}, blGlyphLeft, -1, 4, glyph, text);
  EXPECT_EQ(glyph, (TPoint{20, 7}));
  EXPECT_EQ(text, Bounds(40, 9, 40, 13));
  // With a margin of 5 the glyph goes against the right side: 100 - 5 - 16 = 79. The caption sits
  // spacing 4 to its left: 79 - 4 - 40 = 35.
  CalcButtonLayout(Rect(0, 0, 100, 30), {16, 16}, {40, 13}, blGlyphRight, 5, 4, glyph, text);
  EXPECT_EQ(glyph, (TPoint{79, 7}));
  EXPECT_EQ(text, Bounds(35, 9, 40, 13));
  // Here the client rectangle does not start at 0. The glyph is centred across 50 pixels: 10 + (50
  // - 16) / 2 = 27. The caption starts 4 below the glyph's bottom.
  CalcButtonLayout(Rect(10, 10, 60, 70), {16, 16}, {40, 13}, blGlyphTop, -1, 4, glyph, text);
  EXPECT_EQ(glyph.X, 10 + 17);
  EXPECT_EQ(text.Top - (glyph.Y + 16), 4);
}

// A glyph: a black 6 x 6 square on an olive background (the transparent colour).
std::unique_ptr<TBitmap> SquareGlyph(int images = 1, TColor second = clRed) {
  // Each image is 16 x 16, side by side in one strip. The black square covers 5..10 in both
  // directions, and with two images the second cell gets a square in `second` at the same spot.
  auto b = std::make_unique<TBitmap>(16 * images, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clOlive);
  c->FillRect(Rect(0, 0, 16 * images, 16));
  c->Brush()->SetColor(clBlack);
  c->FillRect(Rect(5, 5, 11, 11));
  if (images > 1) {
    c->Brush()->SetColor(second);
    c->FillRect(Rect(16 + 5, 5, 16 + 11, 11));
  }
  return b;
}

TEST_F(Controls, DisabledSpeedButtonShowsAGreyedGlyph) {
  auto* button = Make<TSpeedButton>();
  button->SetBounds(0, 0, 40, 40);
  button->SetFlat(true);
  button->SetGlyph(SquareGlyph().get());
  ASSERT_EQ(button->NumGlyphs(), 1);
  Form->SetColor(clWhite);
  // Centred: a 16 x 16 glyph in the 38 x 38 inside of a flat button sits at (12, 12).
  auto enabled = Render(Form.get());
  // (7, 7) of the glyph lies inside the black square. (1, 1) lies on the olive background, which
  // must show the white form instead.
  EXPECT_EQ(Px(*enabled, 12 + 7, 12 + 7), Rgb(clBlack));
  EXPECT_EQ(Px(*enabled, 12 + 1, 12 + 1), Rgb(clWhite)); // the olive background is left out
  button->SetEnabled(false);
  auto disabled = Render(Form.get());
  EXPECT_EQ(Px(*disabled, 12 + 7, 12 + 7), Rgb(clBtnShadow));
  // Glyph point (11, 11) is just outside the 5..10 square, so only the copy shifted one down and
  // right covers it, and that copy is the highlight.
  EXPECT_EQ(Px(*disabled, 12 + 11, 12 + 11), Rgb(clBtnHighlight)); // the highlight copy, one down and right
  EXPECT_EQ(Px(*disabled, 12 + 1, 12 + 1), Rgb(clWhite));
  // A strip with a disabled image uses it.
  button->SetGlyph(SquareGlyph(2, clRed).get());
  EXPECT_EQ(button->NumGlyphs(), 2);
  auto strip = Render(Form.get());
  EXPECT_EQ(Px(*strip, 12 + 7, 12 + 7), Rgb(clRed));
}

TEST_F(Controls, SpeedButtonClicksOnReleaseInsideAndGroupsStayExclusive) {
  auto* a = Make<TSpeedButton>();
  auto* b = Make<TSpeedButton>();
  b->SetLeft(30);
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  // MouseDown and MouseUp take the button's own coordinates. Releasing at x 50 lands outside the
  // button, so the button is drawn up again but never clicks.
  a->MouseDown(mbLeft, {}, 5, 5);
  EXPECT_EQ(a->State(), bsDown);
  a->MouseUp(mbLeft, {}, 50, 5); // released outside: no click
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(a->State(), bsUp);
  a->MouseDown(mbLeft, {}, 5, 5);
  a->MouseUp(mbLeft, {}, 5, 5);
  EXPECT_EQ(clicks, 1);
  // Without a group index, Down is never kept after a click.
  EXPECT_FALSE(a->Down()); // no group: never stays down
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  a->SetDown(true);
  // Buttons in one group are exclusive: setting b down releases a.
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  // With AllowAllUp off, the only button down in the group refuses to go up.
  b->SetDown(false); // the last one down stays down unless all may be up
  EXPECT_TRUE(b->Down());
  b->SetAllowAllUp(true);
  b->SetDown(false);
  EXPECT_FALSE(b->Down());
}

// The pointer over a window: the graphic control under it is told it came and went, and a pressed
// button follows the pointer until the release.
TEST_F(Controls, PointerMovesReachTheControlUnderIt) {
  auto* a = Make<TSpeedButton>();
  auto* b = Make<TSpeedButton>();
  a->SetBounds(10, 10, 40, 30);
  b->SetBounds(60, 10, 40, 30);
  a->SetFlat(true);
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  TForm* window = Form.get();
  using nativeinput::Mouse, nativeinput::TMouseAction;
  // The coordinates are in the form's client area, and a covers 10..50 by 10..40. Moves are
  // delivered to the form window, which passes them to the graphic child under the pointer.
  Mouse(window, TMouseAction::Move, 20, 20);
  EXPECT_TRUE(a->MouseInControl());
  Mouse(window, TMouseAction::Move, 70, 20);
  EXPECT_FALSE(a->MouseInControl());
  EXPECT_TRUE(b->MouseInControl());
  Mouse(window, TMouseAction::Move, 200, 200); // over the form itself
  EXPECT_FALSE(b->MouseInControl());
  Mouse(window, TMouseAction::Move, 20, 20);
  // A pointer leaving the window must clear MouseInControl on the control it was last over.
  nativeinput::PointerLeaves(window);
  EXPECT_FALSE(a->MouseInControl());

  // A press captures the pointer for a. While the button is held, dragging over b does not light
  // b. After the release, the hover state is worked out again from where the pointer now is.
  Mouse(window, TMouseAction::Press, 20, 20);
  EXPECT_EQ(a->State(), bsDown);
  Mouse(window, TMouseAction::Move, 70, 20); // dragged off: drawn up, and b is not lit meanwhile
  EXPECT_EQ(a->State(), bsUp);
  EXPECT_FALSE(b->MouseInControl());
  Mouse(window, TMouseAction::Release, 70, 20);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(b->MouseInControl()); // where the pointer is now
}

// ---------------------------------------------------------------------------------------------------------
// Dragging one control onto another

// What a drag told the controls, in order.
struct TDragLog {
  // The lines are appended in the order the events arrive, so comparing whole vectors checks both
  // the events and their order.
  std::vector<String> Lines;
  void Watch(TControl* c, bool accept) {
    c->OnDragOver = [this, accept](TObject* sender, TObject* source, int x, int y, TDragState state,
                                   bool& accepts) {
      // The array is indexed by the state value, so its order must match TDragState's enumerators.
      static const char* const states[] = {"enter", "leave", "move"};
      Lines.push_back(Name(sender) + " over " + states[state] + " from " + Name(source) + " at " +
                      IntToStr(x) + "," + IntToStr(y));
      // The flag set here decides whether the drop is allowed. The test reads that back through
      // the cursor shown and through whether a drop event follows.
      accepts = accept;
    };
    c->OnDragDrop = [this](TObject* sender, TObject* source, int x, int y) {
      Lines.push_back(Name(sender) + " drop " + Name(source) + " at " + IntToStr(x) + "," + IntToStr(y));
    };
  }
  // Senders and sources are taken to be components. A null target, as when a drag ends on no
  // control, prints as "none".
  static String Name(TObject* o) { return o ? static_cast<TComponent*>(o)->Name() : String("none"); }
};

TEST_F(Controls, AnAutomaticDragRaisesTheEventsWhereThePointerGoes) {
  using nativeinput::Mouse, nativeinput::TMouseAction;
  auto* label = Make<TLabel>();
  label->SetName("Source");
  label->SetBounds(10, 10, 60, 20);
  label->SetDragMode(dmAutomatic);
  auto* taker = Make<TPanel>();
  taker->SetName("Taker");
  taker->SetBounds(100, 10, 80, 60);
  auto* refuser = Make<TPanel>();
  refuser->SetName("Refuser");
  refuser->SetBounds(200, 10, 80, 60);
  TDragLog log;
  log.Watch(taker, true);
  log.Watch(refuser, false);
  int clicks = 0;
  label->OnClick = [&](TObject*) { ++clicks; };
  label->OnEndDrag = [&](TObject* sender, TObject* target, int x, int y) {
    log.Lines.push_back(TDragLog::Name(sender) + " end on " + TDragLog::Name(target) + " at " + IntToStr(x) +
                        "," + IntToStr(y));
  };
  ShowForm();
  TForm* window = Form.get();

  // Held and released without moving far: a click, no drag.
  Mouse(window, TMouseAction::Press, 20, 20);
  Mouse(window, TMouseAction::Move, 22, 21);
  Mouse(window, TMouseAction::Release, 22, 21);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(log.Lines, std::vector<String>{});
  EXPECT_FALSE(label->Dragging());

  // Dragged over the refusing panel, then dropped on the taking one.
  Mouse(window, TMouseAction::Press, 20, 20);
  Mouse(window, TMouseAction::Move, 210, 20);
  EXPECT_TRUE(label->Dragging());
  // The refusing panel sets accepts to false, so the no-drop cursor is shown. Over the taking
  // panel the drag cursor is shown.
  EXPECT_EQ(TControl::DragShowsCursor(), crNoDrop);
  Mouse(window, TMouseAction::Move, 110, 20);
  EXPECT_EQ(TControl::DragShowsCursor(), crDrag);
  Mouse(window, TMouseAction::Move, 120, 30);
  Mouse(window, TMouseAction::Release, 120, 30);
  EXPECT_EQ(clicks, 1) << "a drop is no click";
  EXPECT_FALSE(label->Dragging());
  // Coordinates are relative to the control under the pointer. Entering Refuser at (210, 20) gives
  // 10,10. Its leave is reported at the new point (110, 20), which is -90,10 in Refuser's terms.
  // Before the drop the target gets a leave at the drop point, then the drop, and then the
  // source's OnEndDrag.
  EXPECT_EQ(log.Lines, (std::vector<String>{"Refuser over enter from Source at 10,10",
                                            "Refuser over leave from Source at -90,10",
                                            "Taker over enter from Source at 10,10",
                                            "Taker over move from Source at 20,20",
                                            "Taker over leave from Source at 20,20",
                                            "Taker drop Source at 20,20", "Source end on Taker at 20,20"}));

  // Dropped where nothing takes it: the drag ends on no control.
  log.Lines.clear();
  Mouse(window, TMouseAction::Press, 20, 20);
  Mouse(window, TMouseAction::Move, 220, 30);
  Mouse(window, TMouseAction::Release, 220, 30);
  // The drop at (220, 30) lands on the refusing panel at 20,20. It gets enter and leave but no
  // drop, and the source's end event names no target and reports 0,0.
  EXPECT_EQ(log.Lines,
            (std::vector<String>{"Refuser over enter from Source at 20,20",
                                 "Refuser over leave from Source at 20,20", "Source end on none at 0,0"}));
}

TEST_F(Controls, AManualDragStartsOnlyFromCodeAndAFreedTargetDropsOut) {
  using nativeinput::Mouse, nativeinput::TMouseAction;
  auto* label = Make<TLabel>();
  label->SetName("Source");
  label->SetBounds(10, 10, 60, 20);
  auto* taker = Make<TPanel>();
  taker->SetName("Taker");
  taker->SetBounds(100, 10, 80, 60);
  TDragLog log;
  log.Watch(taker, true);
  ShowForm();
  TForm* window = Form.get();
  // With the default manual drag mode, pressing and moving over the taking panel raises no drag
  // events at all.
  Mouse(window, TMouseAction::Press, 20, 20);
  Mouse(window, TMouseAction::Move, 110, 20);
  Mouse(window, TMouseAction::Release, 110, 20);
  EXPECT_EQ(log.Lines, std::vector<String>{}) << "dmManual drags only when code asks";

  // BeginDrag(true) starts the drag at once from the mouse-down handler, without waiting for the
  // pointer to move.
  label->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { label->BeginDrag(true); };
  Mouse(window, TMouseAction::Press, 20, 20);
  EXPECT_TRUE(label->Dragging());
  Mouse(window, TMouseAction::Move, 110, 20);
  delete taker; // freed under the pointer: the drag goes on without it
  Mouse(window, TMouseAction::Release, 112, 20);
  // Freeing the taking panel mid-drag leaves only its enter event. The release then ends the drag
  // with no drop and no further events to the freed control.
  EXPECT_EQ(log.Lines, std::vector<String>{"Taker over enter from Source at 10,10"});
  EXPECT_FALSE(label->Dragging());
}

TEST_F(Controls, Ctl3DFollowsTheParentUntilSetAndIsStoredOnlyThen) {
  auto* panel = Make<TPanel>();
  auto* list = Make<TListBox>(panel);
  EXPECT_TRUE(list->Ctl3D());
  // A new child follows its parent's Ctl3D: ParentCtl3D starts on, and the value is taken from the
  // parent.
  EXPECT_TRUE(list->ParentCtl3D());
  panel->SetCtl3D(false);
  EXPECT_FALSE(panel->ParentCtl3D());
  EXPECT_FALSE(list->Ctl3D()) << "follows its parent";
  // Setting Ctl3D on a child turns its ParentCtl3D off, so later changes to the parent pass it by.
  list->SetCtl3D(true);
  EXPECT_FALSE(list->ParentCtl3D());
  panel->SetCtl3D(true);
  panel->SetCtl3D(false);
  EXPECT_TRUE(list->Ctl3D()) << "its own value holds";
  // Turning ParentCtl3D back on picks up the parent's current value (false) at once.
  list->SetParentCtl3D(true);
  EXPECT_FALSE(list->Ctl3D());
  auto* later = Make<TListBox>(panel); // a new child takes the parent's at once
  EXPECT_FALSE(later->Ctl3D());
}

TEST_F(Controls, DragAndCtl3DPropertiesAreStoredAndRead) {
  const char* text = "object DragForm: TForm\n"
                     "  object Panel1: TPanel\n"
                     "    Ctl3D = False\n"
                     "    DragCursor = -21\n"
                     "    DragMode = dmAutomatic\n"
                     "    object ListBox1: TListBox\n"
                     "      DragMode = dmAutomatic\n"
                     "    end\n"
                     "    object Label1: TLabel\n"
                     "      DragCursor = -13\n"
                     "    end\n"
                     "  end\n"
                     "end\n";
  // The cursor values are written as numbers in the text and read back as the named cursor
  // constants the assertions check.
  std::unique_ptr<TComponent> root(ReadComponentFromText(text, "drag.form", nullptr));
  auto* panel = dynamic_cast<TPanel*>(root->FindComponent("Panel1"));
  auto* list = dynamic_cast<TListBox*>(root->FindComponent("ListBox1"));
  auto* label = dynamic_cast<TLabel*>(root->FindComponent("Label1"));
  ASSERT_TRUE(panel && list && label);
  EXPECT_FALSE(panel->Ctl3D());
  EXPECT_FALSE(list->Ctl3D()); // from its parent
  EXPECT_EQ(panel->DragCursor(), crHandPoint);
  EXPECT_EQ(panel->DragMode(), dmAutomatic);
  EXPECT_EQ(list->DragMode(), dmAutomatic);
  EXPECT_EQ(label->DragCursor(), crNoDrop);
  String written = WriteComponentToText(root.get());
  // Only the panel's own value is written (with its ParentCtl3D off); the list's comes from the panel.
  auto count = [&](const String& line) {
    int n = 0;
    for (size_t at = written.find(line); at != String::npos; at = written.find(line, at + 1))
      ++n;
    return n;
  };
  // The leading space keeps "ParentCtl3D = False" from matching. Only the panel writes Ctl3D, and
  // only the panel writes ParentCtl3D, because the list box's value still comes from the panel.
  EXPECT_EQ(count(" Ctl3D = False"), 1) << written;
  EXPECT_EQ(count("ParentCtl3D = False"), 1) << written;
  EXPECT_EQ(count("Ctl3D = True"), 0) << written;
  // Reading the written text and writing it again must give identical text. Anything lost or
  // reordered on the way through would show here.
  std::unique_ptr<TComponent> again(ReadComponentFromText(written, "written", nullptr));
  EXPECT_EQ(WriteComponentToText(again.get()), written);
  for (const char* line : {"Ctl3D = False", "DragCursor = -21", "DragMode = dmAutomatic", "DragCursor = -13"})
    EXPECT_NE(written.find(line), String::npos) << line << " not written:\n" << written;
  // The defaults are not written.
  TLabel plain(nullptr);
  // DragCursor's declared default is crDrag, so a fresh label, still at that default, does not
  // store it.
  const TPropInfo* dragCursor = TLabel::StaticClass().FindProperty("DragCursor");
  ASSERT_NE(dragCursor, nullptr);
  EXPECT_FALSE(dragCursor->IsStored(&plain));
  EXPECT_EQ(dragCursor->OrdDefault, crDrag);
}

// ---------------------------------------------------------------------------------------------------------
// List boxes

// Records what the list box asks of its items.
class TProbeListBox : public TCustomListBox {
public:
  using TCustomListBox::TCustomListBox;
  // Drawn lists row indexes in paint order. Measured counts calls per row. States keeps the
  // owner-draw state of each row's last paint.
  std::vector<int> Drawn;
  std::map<int, int> Measured;
  std::map<int, std::pair<TColor, TColor>> Colours; // brush and font colour each row arrived with
  std::map<int, TOwnerDrawState> States;

protected:
  // The probe records and then calls the base DrawItem, so the rows are still painted normally.
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override {
    Drawn.push_back(index);
    Colours[index] = {Canvas()->Brush()->Color(), Canvas()->Font()->Color()};
    States[index] = state;
    TCustomListBox::DrawItem(index, rect, state);
  }
  // Row heights cycle 12, 16, 20 by index modulo 3: row 4 is 16 high and row 5 is 20.
  void MeasureItem(int index, int& height) override {
    ++Measured[index];
    height = 12 + (index % 3) * 4;
  }
};

TEST_F(Controls, OwnerDrawListBoxDrawsOnlyTheRowsShown) {
  auto* list = Make<TProbeListBox>();
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(16);
  list->SetBounds(0, 0, 150, 200);
  // Adding 5000 lines between BeginUpdate and EndUpdate lets the list take them in one update
  // rather than one per line.
  list->Items()->BeginUpdate();
  for (int i = 0; i < 5000; ++i)
    list->Items()->Add("Item " + IntToStr(i));
  list->Items()->EndUpdate();
  ShowForm();
  list->Repaint();
  Application->ProcessMessages();
  ASSERT_FALSE(list->Drawn.empty());
  // 200 / 16 = 12 whole rows plus a partly shown row gives 13. The check allows indexes up to 13.
  int shown = 200 / 16 + 1;
  for (int index : list->Drawn)
    EXPECT_LE(index, shown) << "row drawn though not shown";
  // Fixed rows of 16 put row 3 at 3 * 16 = 48 down to 64, whatever the horizontal extent.
  EXPECT_EQ(list->ItemRect(3), Rect(list->ItemRect(3).Left, 48, list->ItemRect(3).Right, 64));
  list->Drawn.clear();
  list->SetTopIndex(2500);
  list->Repaint(); // paints before returning
  ASSERT_FALSE(list->Drawn.empty());
  // After scrolling to row 2500, only rows from 2500 to 2500 + 13 may be painted.
  for (int index : list->Drawn) {
    EXPECT_GE(index, 2500);
    EXPECT_LE(index, 2500 + shown);
  }
}

TEST_F(Controls, ListBoxPreparesTheCanvasForEachRow) {
  auto* list = Make<TProbeListBox>();
  list->SetStyle(lbOwnerDrawFixed);
  list->Font()->SetColor(clMaroon);
  for (const char* s : {"zero", "one", "two"})
    list->Items()->Add(s);
  list->SetItemIndex(1);
  ShowForm();
  list->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(list->Colours.count(0) && list->Colours.count(1));
  // The canvas is set up before DrawItem: an unselected row gets the window brush and the list's
  // own font colour. The selected row gets the highlight pair and the odSelected state.
  EXPECT_EQ(list->Colours[0], std::make_pair(TColor(clWindow), TColor(clMaroon)));
  EXPECT_EQ(list->Colours[1], std::make_pair(TColor(clHighlight), TColor(clHighlightText)));
  EXPECT_TRUE(list->States[1].Contains(odSelected));
  EXPECT_FALSE(list->States[0].Contains(odSelected));
}

TEST_F(Controls, VariableRowsAreMeasuredOnceEach) {
  auto* list = Make<TProbeListBox>();
  list->SetStyle(lbOwnerDrawVariable);
  list->SetBounds(0, 0, 150, 200);
  for (int i = 0; i < 300; ++i)
    list->Items()->Add(IntToStr(i));
  ShowForm();
  list->Repaint();
  Application->ProcessMessages();
  // Measured heights are used as given: rows 0, 1 and 2 are 12, 16 and 20 high. Row 1 therefore
  // starts at 12, right below row 0.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(list->ItemRect(i).Height(), 12 + i * 4) << i;
  EXPECT_EQ(list->ItemRect(1).Top, 12);
  // After painting and repainting, each row must have been measured exactly once, so heights are
  // cached rather than asked for again.
  for (auto [index, count] : list->Measured)
    EXPECT_EQ(count, 1) << index;
}

TEST_F(Controls, SortedListBoxOrdersLinesIgnoringCase) {
  auto* list = Make<TListBox>();
  list->SetSorted(true);
  // Add returns the index where the line landed in sorted order. "pear" goes in at 0, "Apple"
  // before it at 0, and "banana" between them at 1.
  EXPECT_EQ(list->Items()->Add("pear"), 0);
  EXPECT_EQ(list->Items()->Add("Apple"), 0);
  EXPECT_EQ(list->Items()->Add("banana"), 1);
  EXPECT_EQ(list->Items()->ToVector(), (std::vector<String>{"Apple", "banana", "pear"}));
  // Turning sorting on sorts what is there and keeps the selected line selected.
  auto* other = Make<TListBox>();
  for (const char* s : {"c", "A", "b"})
    other->Items()->Add(s);
  other->SetItemIndex(0);
  // Sorting moves the selected "c" from index 0 to index 2. ItemIndex follows the line, not the
  // position.
  other->SetSorted(true);
  EXPECT_EQ(other->Items()->ToVector(), (std::vector<String>{"A", "b", "c"}));
  EXPECT_EQ(other->ItemIndex(), 2);
}

TEST_F(Controls, ListBoxItemIndexFollowsInsertsDeletesAndTheUser) {
  auto* list = Make<TListBox>();
  for (const char* s : {"a", "b", "c", "d"})
    list->Items()->Add(s);
  list->SetItemIndex(2);
  // Deleting a line above the selection moves the selection from 2 to 1. Inserting at 0 moves it
  // back to 2.
  list->Items()->Delete(0);
  EXPECT_EQ(list->ItemIndex(), 1);
  list->Items()->Insert(0, "x");
  EXPECT_EQ(list->ItemIndex(), 2);
  // An index past the end is not kept but clears the selection to -1.
  list->SetItemIndex(99);
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(3);
  // Lines and selection made before the window exists reach it when it is made.
  ShowForm();
  using namespace nativeinput;
  // The four lines and the selection of row 3 were set before the native window existed, and now
  // appear in that window.
  ASSERT_EQ(NativeRowCount(list), 4);
  EXPECT_EQ(NativeRowText(list, 0), "x");
  EXPECT_EQ(NativeCurrentRow(list), 3);
  // Deleting the selected line clears the selection rather than moving it to a neighbour.
  list->Items()->Delete(3);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(NativeRowCount(list), 3);
  // The user's choice is the list box's, and clicks; the program's choice does not click.
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  // Only a choice made through the native list fires OnClick. Setting ItemIndex from code leaves
  // the click count at 0.
  list->SetItemIndex(0);
  EXPECT_EQ(clicks, 0);
  ChooseNativeRow(list, 2);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  list->Items()->Clear();
  EXPECT_EQ(NativeRowCount(list), 0);
  EXPECT_EQ(list->ItemIndex(), -1);
}

// ---------------------------------------------------------------------------------------------------------
// Panels, bevels, shapes, images, group boxes

struct TPanelCase {
  // Outer and Inner are the bevels, with BorderWidth between them. The colours are what the outer
  // ring's corners and the inner ring's corners must show.
  TPanelBevel Outer, Inner;
  int BorderWidth;
  TColor TopLeft, BottomRight, InnerTopLeft, InnerBottomRight;
};

TEST_F(Controls, PanelBevelsAreDrawnInShadowAndHighlight) {
  // A border width of 2 pushes the inner bevel two pixels inward, so (1, 1) and (48, 28) show the
  // face instead of the inner ring.
  const TPanelCase cases[] = {
      {bvRaised, bvNone, 0, clBtnHighlight, clBtnShadow, clBtnFace, clBtnFace},
      {bvLowered, bvNone, 0, clBtnShadow, clBtnHighlight, clBtnFace, clBtnFace},
      {bvRaised, bvLowered, 0, clBtnHighlight, clBtnShadow, clBtnShadow, clBtnHighlight},
      {bvRaised, bvLowered, 2, clBtnHighlight, clBtnShadow, clBtnFace, clBtnFace},
      {bvNone, bvNone, 0, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
  };
  for (const TPanelCase& c : cases) {
    auto* panel = Make<TPanel>();
    panel->SetBounds(0, 0, 50, 30);
    panel->SetBevelOuter(c.Outer);
    panel->SetBevelInner(c.Inner);
    panel->SetBorderWidth(c.BorderWidth);
    auto b = Render(panel);
    EXPECT_EQ(Px(*b, 0, 0), Rgb(c.TopLeft));
    EXPECT_EQ(Px(*b, 49, 29), Rgb(c.BottomRight));
    // Pixel (0, 29) is the bottom-left corner, and it takes the lower edge's colour rather than
    // the left edge's.
    EXPECT_EQ(Px(*b, 0, 29), Rgb(c.BottomRight)); // the bottom row belongs to the lower edge
    EXPECT_EQ(Px(*b, 1, 1), Rgb(c.InnerTopLeft));
    EXPECT_EQ(Px(*b, 48, 28), Rgb(c.InnerBottomRight));
    EXPECT_EQ(Px(*b, 25, 15), Rgb(clBtnFace));
    // Each case's panel covers the same spot, so it is freed before the next case is made.
    delete panel;
  }
}

TEST_F(Controls, PanelKeepsAlignedChildrenInsideItsBevels) {
  auto* panel = Make<TPanel>();
  panel->SetBounds(0, 0, 100, 60);
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(3);
  auto* child = Make<TPanel>(panel);
  child->SetAlign(alClient);
  // Each side loses 1 for the default outer bevel, 3 for the border and 1 for the lowered inner
  // bevel. The child gets 5..95 by 5..55.
  EXPECT_EQ(child->BoundsRect(), Rect(5, 5, 95, 55));
}

TEST_F(Controls, BevelShapesDrawEtchedLines) {
  Form->SetColor(clWhite);
  auto* box = Make<TBevel>();
  box->SetBounds(0, 0, 20, 10);
  auto* top = Make<TBevel>();
  top->SetBounds(0, 20, 20, 10);
  top->SetShape(bsTopLine);
  top->SetStyle(ExtCtrls::TBevelStyle::bsRaised);
  auto b = Render(Form.get());
  // The box bevel draws its left and top edges in shadow and its right and bottom edges in
  // highlight. So (0, 9), at the bottom of the left column, is shadow, while (19, 0), at the top
  // of the right column, is highlight.
  EXPECT_EQ(Px(*b, 0, 0), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 0, 9), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 19, 9), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(*b, 19, 0), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(*b, 10, 5), Rgb(clWhite)); // transparent inside
  // A raised top line is a highlight row with a shadow row below it, and nothing is drawn from the
  // third row down.
  EXPECT_EQ(Px(*b, 5, 20), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(*b, 5, 21), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 5, 22), Rgb(clWhite));
  // The enum name resolves through EnumInfo to the value 1. The qualified name selects the bevel
  // style's own enumerator.
  EXPECT_EQ(EnumInfo<ExtCtrls::TBevelStyle>().ValueOf("bsRaised"), 1);
}

TEST_F(Controls, ShapeOutlinesWithPenAndFillsWithBrush) {
  Form->SetColor(clWhite);
  auto* shape = Make<TShape>();
  shape->SetBounds(0, 0, 20, 10);
  shape->Pen()->SetColor(clRed);
  shape->Brush()->SetColor(clBlue);
  auto b = Render(Form.get());
  // The pen outlines the shape's outer pixels on all four sides, and the brush fills the inside.
  EXPECT_EQ(Px(*b, 0, 0), Rgb(clRed));
  EXPECT_EQ(Px(*b, 19, 9), Rgb(clRed));
  EXPECT_EQ(Px(*b, 10, 5), Rgb(clBlue));
  // With a clear brush the inside shows the white form, while the outline's right column stays
  // red.
  shape->Brush()->SetStyle(bsClear);
  b = Render(Form.get());
  EXPECT_EQ(Px(*b, 10, 5), Rgb(clWhite));
  EXPECT_EQ(Px(*b, 19, 5), Rgb(clRed));
}

TEST_F(Controls, ImageDrawsItsPictureAtNaturalSizeFromTheTopLeft) {
  Form->SetColor(clYellow);
  auto* image = Make<TImage>();
  image->SetBounds(10, 10, 40, 40);
  TBitmap picture(10, 8);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(Rect(0, 0, 10, 8));
  image->Picture()->SetGraphic(&picture);
  auto b = Render(Form.get());
  // The 10 x 8 picture placed at (10, 10) covers columns 10..19 and rows 10..17. (20, 10) and (10,
  // 18) are just past it.
  EXPECT_EQ(Px(*b, 10, 10), Rgb(clRed));
  EXPECT_EQ(Px(*b, 19, 17), Rgb(clRed));
  EXPECT_EQ(Px(*b, 20, 10), Rgb(clYellow));
  EXPECT_EQ(Px(*b, 10, 18), Rgb(clYellow));
  image->SetCenter(true);
  b = Render(Form.get());
  EXPECT_EQ(Px(*b, 10, 10), Rgb(clYellow));
  // Centred in 40 x 40, the picture starts (40 - 10) / 2 = 15 across and (40 - 8) / 2 = 16 down.
  EXPECT_EQ(Px(*b, 10 + 15, 10 + 16), Rgb(clRed));
  image->SetStretch(true);
  b = Render(Form.get());
  // Stretching fills the whole 40 x 40 image, out to (49, 49).
  EXPECT_EQ(Px(*b, 10, 10), Rgb(clRed));
  EXPECT_EQ(Px(*b, 49, 49), Rgb(clRed));
}

TEST_F(Controls, GroupBoxFramesItsArea) {
  auto* group = Make<TGroupBox>();
  group->SetBounds(0, 0, 100, 60);
  EXPECT_EQ(group->Color(), clBtnFace);
  auto b = Render(group);
  // The bottom of the frame is an etched pair of lines: highlight on the last row and shadow just
  // above it. The middle shows the face colour.
  EXPECT_EQ(Px(*b, 50, 59), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(*b, 50, 58), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 50, 30), Rgb(clBtnFace));
}

// ---------------------------------------------------------------------------------------------------------
// Animation

TTimer* AnimationTimer(TAnimate* animate) {
  // The animation's timer is found among the components the control owns. The result is null when
  // no timer is owned.
  for (int i = 0; i < animate->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TTimer*>(animate->Components(i))) return t;
  return nullptr;
}

TEST_F(Controls, AnimationPlaysItsFramesOnTheTimer) {
  auto* animate = Make<TAnimate>();
  animate->SetCommonAVI(aviFindFile);
  // The common animation gives 24 frames. StopFrame defaults to the last one, and the control is
  // sized to one frame.
  EXPECT_EQ(animate->FrameCount(), 24);
  EXPECT_EQ(animate->StopFrame(), 24);
  EXPECT_EQ(animate->Width(), animate->FrameWidth()); // sized to a frame
  std::vector<std::unique_ptr<TBitmap>> frames;
  for (TColor c : {clRed, clLime, clBlue}) {
    frames.push_back(std::make_unique<TBitmap>(8, 8));
    frames.back()->Canvas()->Brush()->SetColor(c);
    frames.back()->Canvas()->FillRect(Rect(0, 0, 8, 8));
    frames.back()->Canvas()->SetPixel(0, 7, clWhite); // the transparent colour
  }
  // Frames of its own replace the common animation, so CommonAVI goes back to aviNone.
  animate->SetFrames(std::move(frames));
  EXPECT_EQ(animate->CommonAVI(), aviNone);
  EXPECT_EQ(animate->FrameCount(), 3);
  int starts = 0, stops = 0;
  animate->OnStart = [&](TObject*) { ++starts; };
  animate->OnStop = [&](TObject*) { ++stops; };
  // Frames are counted from 1. Frames 1..3 play twice: the start is 1, ticks give 2, 3, 1, 2, 3,
  // and one more tick stays on 3 and stops. That makes seven entries. The cap of 20 ends the loop
  // even if the animation never stops.
  animate->Play(1, 3, 2);
  EXPECT_TRUE(animate->Active());
  TTimer* timer = AnimationTimer(animate);
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->Enabled());
  std::vector<int> shown{animate->CurrentFrame()};
  while (animate->Active() && shown.size() < 20) {
    timer->Tick();
    shown.push_back(animate->CurrentFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3, 3}));
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(timer->Enabled());
  // The frame shown is drawn at the control's centre, its background colour left out.
  animate->Seek(2);
  Form->SetColor(clWhite);
  animate->SetBounds(0, 0, 20, 20);
  auto b = Render(animate);
  // The 8 x 8 frame in a 20 x 20 control covers 6..13, so (10, 10) shows lime. (1, 1) is outside
  // the frame and shows the white form.
  EXPECT_EQ(Px(*b, 10, 10), Rgb(clLime));
  EXPECT_EQ(Px(*b, 1, 1), Rgb(clWhite));
  // A stop frame of 9 is past the three frames, so Play throws.
  EXPECT_THROW(animate->Play(2, 9, 0), EInvalidOperation);
  animate->Play(1, 3, 0);
  animate->Stop();
  EXPECT_FALSE(animate->Active());
}

TEST_F(Controls, StatusBarShowsItsPanelsOrItsSimpleText) {
  auto* bar = Make<TStatusBar>();
  // A new status bar aligns to the bottom, is 19 pixels high and spans the form's client width.
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->BoundsRect(), Rect(0, Form->ClientHeight() - 19, Form->ClientWidth(), Form->ClientHeight()));
  TStatusPanel* first = bar->Panels()->Add();
  first->SetWidth(50);
  first->SetText("Ready");
  bar->Panels()->Add()->SetText("Second");
  // Panel rectangles run from 2 down to the bar's height. The second panel starts at 52, two
  // pixels after the first one's 50.
  EXPECT_EQ(bar->PanelRect(0), Rect(0, 2, 50, 19));
  EXPECT_EQ(bar->PanelRect(1), Rect(52, 2, bar->ClientWidth(), 19)); // the last reaches the end
  auto b = Render(bar);
  EXPECT_EQ(Px(*b, 0, 2), Rgb(clBtnShadow));
  EXPECT_EQ(Px(*b, 49, 18), Rgb(clBtnHighlight));
  EXPECT_EQ(Px(*b, 50, 10), Rgb(clBtnFace));
  // Only two panels exist, so index 2 is out of range.
  EXPECT_THROW(bar->Panels()->Items(2), EListError);
  // The simple text covers the whole bar: no panel edge at 50.
  bar->SetSimplePanel(true);
  bar->SetSimpleText("Working");
  b = Render(bar);
  // With SimplePanel on, (49, 10), the first panel's right edge before, now shows face.
  EXPECT_EQ(Px(*b, 49, 10), Rgb(clBtnFace));
  EXPECT_EQ(Px(*b, 0, 2), Rgb(clBtnShadow));
}

// ---------------------------------------------------------------------------------------------------------
// Form files and whole-window painting

String SampleForm() {
  // The path is built from the VCL_SAMPLES_DIR macro and converted to the String the readers take.
  return std::filesystem::path(VCL_SAMPLES_DIR) / "controls.form";
}

TEST_F(Controls, SampleFormReadsAndWritesBackUnchanged) {
  std::unique_ptr<TComponent> root(ReadComponentFromFile(SampleForm(), nullptr));
  auto* form = dynamic_cast<TForm*>(root.get());
  ASSERT_NE(form, nullptr);
  auto* label1 = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
  auto* label2 = dynamic_cast<TLabel*>(form->FindComponent("Label2"));
  auto* ok = dynamic_cast<TBitBtn*>(form->FindComponent("BitBtn1"));
  auto* list = dynamic_cast<TListBox*>(form->FindComponent("ListBox1"));
  auto* image = dynamic_cast<TImage*>(form->FindComponent("Image1"));
  ASSERT_TRUE(label1 && label2 && ok && list && image);
  // Loaded labels size themselves to their text (after loading, not while).
  label1->Canvas()->SetFont(label1->Font());
  // Label sizing runs after loading, so label1 ends up as wide as its caption with the marker
  // stripped.
  EXPECT_EQ(label1->Width(), label1->Canvas()->TextWidth("File & Edit"));
  EXPECT_EQ(label2->Width(), 170);
  // Label2 keeps a width of 170 and its height is its line count times one line's height. Label1's
  // canvas is used for measuring, which holds only while both labels share one font.
  EXPECT_EQ(label2->Height(),
            static_cast<int>(label2->DisplayLines().size()) * label1->Canvas()->TextHeight("W"));
  EXPECT_EQ(label1->Color(), clBtnFace); // the panel's colour
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->Default());
  EXPECT_EQ(list->Items()->ToVector(), (std::vector<String>{"Reading", "Writing", "Arithmetic"}));
  EXPECT_EQ(image->Picture()->Width(), 32);
  String text = WriteComponentToText(root.get());
  // What a kind or a parent gives is not written.
  EXPECT_EQ(text.find("ModalResult = 1"), String::npos) << text;
  EXPECT_EQ(text.find("Caption = 'OK'"), String::npos) << text;
  EXPECT_NE(text.find("Kind = bkOK"), String::npos) << text;
  // Writing what was read back must reproduce the text exactly.
  std::unique_ptr<TComponent> again(ReadComponentFromText(text, "written", nullptr));
  EXPECT_EQ(WriteComponentToText(again.get()), text);
}

TEST_F(Controls, FontSizeInAFormFileSetsTheHeightAndHeightIsWrittenBack) {
  // Line is the property text placed in the form. The two heights are what the form's and the
  // label's Font.Height must read afterwards.
  struct TCase {
    const char* Line;
    int FormHeight, LabelHeight;
  } cases[] = {
      {"Font.Size = 10", -13, -13},
      {"Font.Size = 8", -11, -11},
      {"Font.Size = 12\n  Font.Height = -20", -20, -20}, // the last line wins, as setters run in order
      {"Font.Height = -20\n  Font.Size = 12", -16, -16},
      {"Font.Size = -9", 12, 12}, // a negative size is a cell height, as Size reads it back
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    String text = String("object SizeForm: TForm\n  ") + c.Line +
                  "\n  object Label1: TLabel\n    Caption = 'x'\n  end\nend\n";
    std::unique_ptr<TComponent> root(ReadComponentFromText(text, "size.form", nullptr));
    auto* form = dynamic_cast<TForm*>(root.get());
    ASSERT_NE(form, nullptr);
    auto* label = dynamic_cast<TLabel*>(form->FindComponent("Label1"));
    ASSERT_NE(label, nullptr);
    // Font.Size is only a way in: it turns into a Height when read. Only Font.Height is written
    // back, never Font.Size.
    EXPECT_EQ(form->Font()->Height(), c.FormHeight);
    EXPECT_EQ(label->Font()->Height(), c.LabelHeight); // the label follows its parent's font
    String written = WriteComponentToText(form);
    EXPECT_NE(written.find("Font.Height = " + IntToStr(c.FormHeight)), String::npos) << written;
    EXPECT_EQ(written.find("Font.Size"), String::npos) << written;
  }
  // A control's own size: it stops following the parent's font.
  std::unique_ptr<TComponent> root(ReadComponentFromText(
      "object SizeForm: TForm\n  object Label1: TLabel\n    Font.Size = 14\n  end\nend\n", "size.form",
      nullptr));
  auto* label = dynamic_cast<TLabel*>(root->FindComponent("Label1"));
  ASSERT_NE(label, nullptr);
  // Size 14 reads as a height of -19. Because the label now has a font of its own, ParentFont goes
  // off.
  EXPECT_EQ(label->Font()->Height(), -19);
  EXPECT_FALSE(label->ParentFont());
}

// Every standard control reads its hint and whether it shows it from a form file, and writes them back.
TEST_F(Controls, HintsComeFromTheFormFile) {
  const char* classes[] = {"TButton", "TBitBtn", "TSpeedButton", "TLabel", "TListBox", "TGroupBox",
                           "TPanel",  "TShape",  "TBevel",       "TImage", "TAnimate", "TStatusBar"};
  // Each class is read and written through the same template, so every listed control has to
  // publish Hint, ShowHint and ParentShowHint.
  for (const char* cls : classes) {
    SCOPED_TRACE(cls);
    String text =
        String("object HintForm: TForm\n  object Control1: ") + cls +
        "\n    Hint = 'Print the tables.'\n    ParentShowHint = False\n    ShowHint = True\n  end\nend\n";
    std::unique_ptr<TComponent> root(ReadComponentFromText(text, "hint.form", nullptr));
    auto* control = dynamic_cast<TControl*>(root->FindComponent("Control1"));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Hint(), "Print the tables.");
    EXPECT_TRUE(control->ShowHint());
    EXPECT_FALSE(control->ParentShowHint());
    String written = WriteComponentToText(root.get());
    EXPECT_NE(written.find("Hint = 'Print the tables.'"), String::npos) << written;
    // Both values differ from the defaults and so must be written. The lookup for "ShowHint =
    // True" cannot be matched by the ParentShowHint line, whose value is False.
    EXPECT_NE(written.find("ShowHint = True"), String::npos) << written;
  }
}

TEST_F(Controls, PaintToDrawsNativeChildrenToo) {
  Form->SetColor(clWhite);
  auto* list = Make<TListBox>();
  list->SetBounds(10, 10, 100, 60);
  list->Items()->Add("one");
  list->Items()->Add("two");
  list->SetItemIndex(1);
  TBitmap bitmap(Form->ClientWidth(), Form->ClientHeight());
  // PaintTo also draws native children such as the list box, not just the form and its graphic
  // controls.
  Form->PaintTo(bitmap.Canvas(), 0, 0);
  TRect row = list->ItemRect(1);
  ASSERT_GT(row.Height(), 0);
  // The selected row's right end is the highlight colour; the form around it is white.
  EXPECT_EQ(Px(bitmap, 10 + row.Right - 3, 10 + row.Top + row.Height() / 2 + 1), Rgb(clHighlight));
  EXPECT_EQ(Px(bitmap, 5, 5), Rgb(clWhite));
}

// A form painted at an offset (as below a drawn caption) shows its child windows' frames and lines
// whole, down to their last row and column: a raised panel's bevel and a shape's outline. Each child
// lies further from the form's corner than its own size, as a status bar at a form's foot does.
TEST_F(Controls, PaintToAtAnOffsetKeepsFramesInTheChildrensLastRows) {
  Form->SetColor(clWhite);
  auto* bevelled = Make<TPanel>();
  bevelled->SetBounds(10, 120, 80, 50);
  bevelled->SetBevelOuter(bvRaised);
  auto* holder = Make<TPanel>();
  holder->SetBounds(120, 120, 80, 50);
  holder->SetBevelOuter(bvNone);
  holder->SetColor(clWhite);
  auto* shape = Make<TShape>(holder);
  shape->SetBounds(0, 0, 80, 50);
  shape->Pen()->SetColor(clBlack);
  const TPoint offsets[] = {{0, 0}, {4, 23}, {0, 30}};
  for (const TPoint& at : offsets) {
    SCOPED_TRACE(IntToStr(at.X) + ", " + IntToStr(at.Y));
    // The bitmap is widened by the offset so the whole form still fits after shifting.
    TBitmap bitmap(Form->ClientWidth() + at.X, Form->ClientHeight() + at.Y);
    Form->PaintTo(bitmap.Canvas(), at.X, at.Y);
    // The bevel's shadow edge: its bottom row and right column.
    EXPECT_EQ(Px(bitmap, at.X + 10 + 40, at.Y + 120 + 49), Rgb(clBtnShadow));
    EXPECT_EQ(Px(bitmap, at.X + 10 + 79, at.Y + 120 + 25), Rgb(clBtnShadow));
    EXPECT_EQ(Px(bitmap, at.X + 10 + 40, at.Y + 120), Rgb(clBtnHighlight));
    // The outline's bottom row and right column, drawn as lines.
    EXPECT_EQ(Px(bitmap, at.X + 120 + 40, at.Y + 120 + 49), Rgb(clBlack));
    EXPECT_EQ(Px(bitmap, at.X + 120 + 79, at.Y + 120 + 25), Rgb(clBlack));
    // The white holder shows inside the outline, so the shape's brush fill must not cover it.
    EXPECT_EQ(Px(bitmap, at.X + 120 + 40, at.Y + 120 + 25), Rgb(clWhite));
  }
}

// A form of 100,000 sibling windows paints whole, each where it stands and the later on top, and is
// freed: the platform's own painting of siblings recurses once per sibling and would overflow the
// stack long before.
TEST_F(Controls, PaintToDrawsAFormOfAHundredThousandSiblingWindows) {
  Form->SetColor(clWhite);
  Form->SetBounds(0, 0, 480, 300);
  const int count = 100000, spots = 100 * 50, size = 4;
  for (int i = 0; i < count; ++i) {
    auto* panel = Make<TPanel>();
    panel->SetBevelOuter(bvNone);
    // 100 columns by 50 rows of 4-pixel cells make a 400 x 200 grid. The 100,000 panels stack 20
    // deep on each cell.
    panel->SetBounds(i % 100 * size, i / 100 % 50 * size, size, size);
    // The last 5000 panels are drawn on top. 95,000 is a multiple of 5000 and is even, so panel i
    // lands on cell i - 95,000 and has that cell's parity: odd cells are red and even cells lime.
    panel->SetColor(i < count - spots ? clBlue : i % 2 ? clRed : clLime);
  }
  TBitmap bitmap(Form->ClientWidth(), Form->ClientHeight());
  Form->PaintTo(bitmap.Canvas(), 0, 0);
  for (int spot = 0; spot < spots; spot += 7) {
    SCOPED_TRACE(spot);
    // Sampling inside each 4 x 4 cell, one in and two down, avoids its edges. Every seventh cell
    // is checked.
    int x = spot % 100 * size + 1, y = spot / 100 * size + 2;
    EXPECT_EQ(Px(bitmap, x, y), Rgb(spot % 2 ? clRed : clLime));
  }
  // x 405 lies past the 400-pixel grid, so the white form shows there.
  EXPECT_EQ(Px(bitmap, 100 * size + 5, 5), Rgb(clWhite));
  Form.reset();
}

// ---------------------------------------------------------------------------------------------------------
// Hints

// A form whose controls cover the ways a hint is shown or not.
struct Hints : Controls {
  // The panel's ShowHint is on and its hint is "Panel". Its speed buttons follow it unless set
  // otherwise. Quiet follows the form, whose ShowHint is off, while Button and List set their own.
  void SetUp() override {
    Controls::SetUp();
    Panel = Make<TPanel>();
    Panel->SetBounds(0, 0, 200, 100);
    Panel->SetShowHint(true);
    Panel->SetHint("Panel");
    Own = Graphic(10, 10, "Speed button"); // follows the panel
    Empty = Graphic(60, 10, "");
    Off = Graphic(110, 10, "Off");
    Off->SetShowHint(false);
    Disabled = Graphic(10, 50, "Disabled");
    Disabled->SetEnabled(false);
    Hidden = Graphic(60, 50, "Hidden");
    Hidden->SetVisible(false);
    Button = Make<TButton>();
    Button->SetBounds(0, 120, 80, 25);
    Button->SetHint("Button");
    Button->SetShowHint(true);
    Quiet = Make<TButton>(); // follows the form, which shows no hints
    Quiet->SetBounds(100, 120, 80, 25);
    Quiet->SetHint("Quiet");
    List = Make<TListBox>();
    List->SetBounds(0, 160, 150, 100);
    List->SetHint("Choose more than one");
    List->SetShowHint(true);
  }
  // Each speed button is 40 x 30 and parented to the panel, so hint coordinates for it are panel
  // coordinates.
  TSpeedButton* Graphic(int left, int top, const char* hint) {
    auto* b = Make<TSpeedButton>(Panel);
    b->SetBounds(left, top, 40, 30);
    b->SetHint(hint);
    return b;
  }
  TPanel* Panel = nullptr;
  TSpeedButton *Own = nullptr, *Empty = nullptr, *Off = nullptr, *Disabled = nullptr, *Hidden = nullptr;
  TButton *Button = nullptr, *Quiet = nullptr;
  TListBox* List = nullptr;
};

TEST_F(Hints, TheControlUnderThePointerShowsItsHintWhereShowHintHoldsForIt) {
  ShowForm();
  const struct {
    const char* What;
    TWinControl* Window;
    TPoint At;
    const char* Shown;
  } cases[] = {
      {"graphic control, ShowHint from its parent", Panel, {15, 15}, "Speed button"},
      {"graphic control with an empty hint", Panel, {65, 15}, ""},
      {"graphic control with its own ShowHint off", Panel, {115, 15}, ""},
      {"disabled graphic control: the panel answers", Panel, {15, 55}, "Panel"},
      {"invisible graphic control: the panel answers", Panel, {65, 55}, "Panel"},
      {"the panel itself", Panel, {180, 90}, "Panel"},
      {"window with its own ShowHint", Button, {5, 5}, "Button"},
      {"window following a form without hints", Quiet, {5, 5}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // HintAt gives the hint text and the area it belongs to for a point in the given window's
    // client coordinates.
    THintInfo hint = HintAt(c.Window, c.At);
    // A disabled or invisible graphic control is passed over and the panel answers instead. An
    // empty hint, or ShowHint off, gives an empty text rather than the panel's hint.
    EXPECT_EQ(hint.Text, c.Shown);
  }
  // The tooltip goes when the pointer leaves the control it belongs to.
  EXPECT_EQ(HintAt(Panel, {15, 15}).Area, Own->BoundsRect());
  EXPECT_EQ(HintAt(Panel, {180, 90}).Area, Panel->ClientRect());
}

TEST_F(Hints, ParentShowHintFollowsTheParentAsItChanges) {
  ShowForm();
  // Turning the panel's ShowHint off silences the speed button that follows it.
  Panel->SetShowHint(false);
  EXPECT_EQ(HintAt(Panel, {15, 15}).Text, "");
  Form->SetShowHint(true);
  EXPECT_EQ(HintAt(Quiet, {5, 5}).Text, "Quiet");
  // With ParentShowHint on, the panel takes the form's setting, and so does its child through it.
  // Turning the form's off then silences the child.
  Panel->SetParentShowHint(true); // now follows the form
  EXPECT_EQ(HintAt(Panel, {15, 15}).Text, "Speed button");
  Form->SetShowHint(false);
  EXPECT_EQ(HintAt(Panel, {15, 15}).Text, "");
}

TEST_F(Hints, HiddenOrDisabledWindowsShowNoHint) {
  ShowForm();
  Button->SetEnabled(false);
  // A disabled window, an invisible panel and a hidden form each give no hint, even where ShowHint
  // is on.
  EXPECT_EQ(HintAt(Button, {5, 5}).Text, "");
  Panel->SetVisible(false);
  EXPECT_EQ(HintAt(Panel, {180, 90}).Text, "");
  Form->Hide();
  EXPECT_EQ(HintAt(List, {5, 5}).Text, "");
}

TEST_F(Hints, TheWindowSystemsTooltipRequestShowsTheHint) {
  ShowForm();
  EXPECT_EQ(nativeinput::TooltipAt(Panel, 15, 15), "Speed button");
  EXPECT_EQ(nativeinput::TooltipAt(Panel, 15, 55), "Panel");
  EXPECT_EQ(nativeinput::TooltipAt(Button, 5, 5), "Button");
  // The native tooltip request follows the same rules as HintAt: Quiet follows a form without
  // hints and gives nothing.
  EXPECT_EQ(nativeinput::TooltipAt(Quiet, 5, 5), "");
  // A native list takes the request on its inner area.
  EXPECT_EQ(nativeinput::TooltipAt(List, 20, 20), "Choose more than one");
  // The speed button with an empty hint gives an empty text here too, instead of falling through
  // to the panel's hint.
  EXPECT_EQ(nativeinput::TooltipAt(Panel, 65, 15), "");
}

} // namespace
