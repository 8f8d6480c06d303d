// The font list box: its published table, the list it fills from the installed families, row heights,
// the TT mark pixel for pixel, the colours of selected and unselected rows, and repainting on changes.
#include "LumoFontListBox.h"

#include <vcl/Forms.h>

#include <gtest/gtest.h>

#include "GeneratedFonts.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

constexpr int RowWidth = 220;
constexpr int RowHeight = 18;
const TColor Sentinel = clLime; // what a bitmap holds where a row paints nothing

TColor Rgb(TColor c) {
  return ColorToRGB(c);
}

// Records the rows the list box draws through its own item canvas, and repaint requests.
class TProbeFontListBox : public TLumoFontListBox {
public:
  using TLumoFontListBox::TLumoFontListBox;
  int DrawCount = 0;
  int RepaintCount = 0;
  void Repaint() override {
    ++RepaintCount;
    TLumoFontListBox::Repaint();
  }

protected:
  void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override {
    ++DrawCount;
    TLumoFontListBox::DrawItem(index, rect, state);
  }
};

// fontconfig's own listing, first family name of each face, as a sorted string list keeps it.
std::vector<String> FcListFamilies() {
  TStringList list;
  list.SetSorted(true);
  FILE* pipe = popen("fc-list : family", "r");
  if (!pipe) return {};
  char buffer[1024];
  while (fgets(buffer, sizeof buffer, pipe)) {
    String family;
    for (const char* p = buffer; *p && *p != '\n'; ++p) {
      if (*p == '\\' && p[1]) { // an escaped character stands for itself
        family += *++p;
        continue;
      }
      if (*p == ',') break;
      family += *p;
    }
    if (!family.empty()) list.Add(family);
  }
  pclose(pipe);
  return list.ToVector();
}

// The letter T of the mark, relative to its origin.
bool InLetterT(int x, int y) {
  switch (y) {
  case 0:
    return x >= 0 && x <= 7;
  case 1:
  case 2:
    return x == 0 || x == 3 || x == 4 || x == 7;
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
    return x == 3 || x == 4;
  case 8:
    return x >= 1 && x <= 5;
  default:
    return false;
  }
}

// The mark's pixel at (x, y) of its square: a black T at (4, 3) over a grey one at (0, 0).
TColor MarkPixel(int x, int y, TColor background) {
  if (InLetterT(x - 4, y - 3)) return RGB(0, 0, 0);
  if (InLetterT(x, y)) return RGB(128, 128, 128);
  return Rgb(background);
}

// Families installed for this test program alone, beside the machine's own.
const String SharedPrefix = "Lumo Shared Prefix Of 31 Bytes "; // exactly 31 bytes
const std::vector<generatedfonts::TFamily> Generated = {
    {"Helvetica", generatedfonts::TOutlines::Cff},
    {"System", generatedfonts::TOutlines::Cff},
    {"Sans", generatedfonts::TOutlines::Cff},
    {"Arial", generatedfonts::TOutlines::TrueType},
    {"Crème Brûlée Typographie Élégante", generatedfonts::TOutlines::TrueType},
    {SharedPrefix + "TrueType", generatedfonts::TOutlines::TrueType},
    {SharedPrefix + "Compact", generatedfonts::TOutlines::Cff},
};

// Installs them before any test asks fontconfig or the toolkit about fonts.
struct TGeneratedFontsEnvironment : testing::Environment {
  void SetUp() override { Fonts = std::make_unique<generatedfonts::TPrivateFontConfig>(Generated); }
  void TearDown() override { Fonts.reset(); }
  std::unique_ptr<generatedfonts::TPrivateFontConfig> Fonts;
};
[[maybe_unused]] testing::Environment* const gGeneratedFonts =
    testing::AddGlobalTestEnvironment(new TGeneratedFontsEnvironment);

struct FontListBox : testing::Test {
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Form->Font()->SetHeight(-11); // 8 points
    List = new TProbeFontListBox(Form.get());
    List->SetParent(Form.get());
    List->SetBounds(0, 0, RowWidth, 200);
  }
  void TearDown() override {
    Form.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // Windows are made from the form down, as showing the form makes them.
  void MakeWindows() { Form->HandleNeeded(); }
  void ShowForm() {
    Form->Show();
    Form->Update();
    Application->ProcessMessages();
  }
  int IndexOf(const String& family) {
    MakeWindows();
    int index = List->Items()->IndexOf(family);
    EXPECT_GE(index, 0) << family << " is not installed (scripts/bootstrap installs it)";
    return index;
  }
  // Draws a row on a bitmap whose canvas arrives as the list box prepares its own for a row.
  std::unique_ptr<TBitmap> DrawRow(int index, bool selected) {
    auto bitmap = std::make_unique<TBitmap>(RowWidth, RowHeight);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(Sentinel);
    canvas->FillRect(Rect(0, 0, RowWidth, RowHeight));
    canvas->SetFont(List->Font());
    canvas->Brush()->SetColor(selected ? clHighlight : List->Color());
    if (selected) canvas->Font()->SetColor(clHighlightText);
    TOwnerDrawState state;
    if (selected) state.Include(odSelected);
    List->DrawItemOn(canvas, index, Rect(0, 0, RowWidth, RowHeight), state);
    return bitmap;
  }
  std::unique_ptr<TForm> Form;
  TProbeFontListBox* List = nullptr;
};

TColor Px(const TBitmap& b, int x, int y) {
  return b.Canvas()->Pixel(x, y);
}

// Pixels of `b` in columns [x0, x1) nearer to `ink` than to `paper`: anti-aliased text in `ink`.
int CountInk(const TBitmap& b, int x0, int x1, TColor ink, TColor paper) {
  auto distance = [](TColor a, TColor c) {
    int dr = GetRValue(a) - GetRValue(c), dg = GetGValue(a) - GetGValue(c), db = GetBValue(a) - GetBValue(c);
    return dr * dr + dg * dg + db * db;
  };
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = x0; x < x1; ++x)
      n += distance(Px(b, x, y), Rgb(ink)) < distance(Px(b, x, y), Rgb(paper));
  return n;
}

// Pixels of `b` in columns [x0, x1) equal to `colour`.
int CountColour(const TBitmap& b, int x0, int x1, TColor colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = x0; x < x1; ++x)
      n += Px(b, x, y) == Rgb(colour);
  return n;
}

TEST_F(FontListBox, PublishesOnlyItsOwnTable) {
  std::vector<String> names;
  for (const TPropInfo& p : TLumoFontListBox::StaticClass().Properties())
    names.push_back(p.Name);
  std::vector<String> expected = {"Tag",
                                  "Left",
                                  "Top",
                                  "Width",
                                  "Height",
                                  "Color",
                                  "SelectedColor",
                                  "SelectedFontColor",
                                  "Ctl3D",
                                  "DragMode",
                                  "DragCursor",
                                  "Enabled",
                                  "Font",
                                  "ParentFont",
                                  "ParentColor",
                                  "ParentCtl3D",
                                  "ParentShowHint",
                                  "PopupMenu",
                                  "ShowHint",
                                  "TabOrder",
                                  "TabStop",
                                  "Visible",
                                  "DrawFont",
                                  "OnClick",
                                  "OnDblClick",
                                  "OnDragDrop",
                                  "OnDragOver",
                                  "OnEndDrag",
                                  "OnEnter",
                                  "OnExit",
                                  "OnKeyDown",
                                  "OnKeyPress",
                                  "OnKeyUp"};
  EXPECT_EQ(names, expected);
  const TMetaClass& meta = TLumoFontListBox::StaticClass();
  EXPECT_EQ(meta.FindProperty("SelectedColor")->OrdDefault, clHighlight);
  EXPECT_EQ(meta.FindProperty("SelectedFontColor")->OrdDefault, clHighlightText);
  EXPECT_EQ(meta.FindProperty("DrawFont")->OrdDefault, 1);
  EXPECT_EQ(meta.FindProperty("TabStop")->OrdDefault, 1);
  EXPECT_EQ(meta.FindProperty("ParentColor")->OrdDefault, 0);
  EXPECT_EQ(meta.FindProperty("DragCursor")->OrdDefault, crDrag);
  EXPECT_EQ(meta.FindProperty("DragMode")->OrdDefault, dmManual);
  EXPECT_EQ(meta.FindProperty("ParentCtl3D")->OrdDefault, 1);
}

TEST_F(FontListBox, ConstructorSettings) {
  EXPECT_TRUE(List->ParentFont());
  EXPECT_TRUE(List->Sorted());
  EXPECT_EQ(List->Style(), lbOwnerDrawVariable);
  EXPECT_EQ(List->ItemHeight(), 16);
  EXPECT_TRUE(List->DrawFont());
  EXPECT_EQ(List->SelectedColor(), clHighlight);
  EXPECT_EQ(List->SelectedFontColor(), clHighlightText);
  EXPECT_EQ(List->Color(), clWindow);
  // Filled when the window is made, not before.
  EXPECT_EQ(List->Items()->Count(), 0);
  EXPECT_EQ(List->ItemIndex(), -1);
}

TEST_F(FontListBox, WindowCreationFillsTheInstalledFamiliesAndSelectsTheFirst) {
  std::vector<String> families = FcListFamilies();
  ASSERT_FALSE(families.empty());
  MakeWindows();
  EXPECT_EQ(List->Items()->ToVector(), families);
  EXPECT_EQ(List->ItemIndex(), 0);
  // Every re-creation refills: what code changed does not survive.
  List->Items()->Add("Zz Added By Code");
  List->Items()->Delete(0);
  List->SetItemIndex(2);
  List->RecreateWnd();
  EXPECT_EQ(List->Items()->ToVector(), families);
  EXPECT_EQ(List->ItemIndex(), 0);
}

TEST_F(FontListBox, RowHeightIsThePointSizePlusTenWhateverTheFace) {
  struct TCase {
    int FontHeight;
    int RowHeight;
  } cases[] = {{-11, 18}, {-16, 22}, {-8, 16}, {11, 18}}; // 8, 12, 6 points; a cell height counts alike
  for (const TCase& c : cases) {
    Form->Font()->SetHeight(c.FontHeight);
    List->RecreateWnd();
    ShowForm();
    ASSERT_GE(List->Items()->Count(), 3);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(List->ItemRect(i).Height(), c.RowHeight) << c.FontHeight << " row " << i;
  }
}

TEST_F(FontListBox, MarkBitmapsPixelForPixel) {
  int index = IndexOf("DejaVu Sans");
  List->SetColor(clAqua); // the normal mark follows the list's background
  List->SetSelectedColor(clNavy);
  for (bool selected : {false, true}) {
    auto row = DrawRow(index, selected);
    TColor background = selected ? clNavy : clAqua;
    for (int y = 0; y < TLumoFontListBox::MarkSize; ++y)
      for (int x = 0; x < TLumoFontListBox::MarkSize; ++x)
        ASSERT_EQ(Px(*row, x + 2, y + 2), MarkPixel(x, y, background))
            << (selected ? "selected" : "normal") << " mark at " << x << "," << y;
  }
}

TEST_F(FontListBox, TrueTypeRowsAreFilledInTheirColours) {
  int index = IndexOf("DejaVu Sans");
  List->SetColor(clAqua);
  List->SetSelectedColor(clNavy);
  List->SetSelectedFontColor(clYellow);
  List->Font()->SetColor(clRed);
  struct TCase {
    bool Selected;
    TColor Background;
    TColor Text;
  } cases[] = {{false, clAqua, clRed}, {true, clNavy, clYellow}};
  for (const TCase& c : cases) {
    auto row = DrawRow(index, c.Selected);
    // The whole row is filled, the mark's margin and the right end included.
    for (TPoint p :
         {Point(0, 0), Point(1, 1), Point(15, 17), Point(RowWidth - 1, 0), Point(RowWidth - 1, 17)})
      EXPECT_EQ(Px(*row, p.X, p.Y), Rgb(c.Background)) << c.Selected << " at " << p.X << "," << p.Y;
    EXPECT_EQ(CountColour(*row, 0, RowWidth, Sentinel), 0);
    // The text starts at +16, in the row's text colour: only the mark and the background before it.
    EXPECT_EQ(CountColour(*row, 14, 16, c.Background), 2 * RowHeight) << c.Selected;
    EXPECT_GT(CountInk(*row, 16, 24, c.Text, c.Background), 4) << c.Selected;
  }
}

TEST_F(FontListBox, OtherRowsGetNoFillAndNoMark) {
  int index = IndexOf("Cantarell");
  ASSERT_FALSE(List->IsTrueType(index));
  List->SetSelectedColor(clNavy);
  for (bool selected : {false, true}) {
    auto row = DrawRow(index, selected);
    // Left of the text nothing is painted: no fill, no mark.
    EXPECT_EQ(CountColour(*row, 0, 16, Sentinel), 16 * RowHeight) << selected;
    EXPECT_EQ(CountColour(*row, 0, RowWidth, clNavy), 0) << selected;
    // The text is there, from +16, on the colours the canvas arrived with.
    EXPECT_LT(CountColour(*row, 16, RowWidth, Sentinel), (RowWidth - 16) * RowHeight) << selected;
  }
}

TEST_F(FontListBox, DrawFontChoosesTheFaceOfTheTextOnly) {
  int index = IndexOf("DejaVu Serif");
  auto withFace = DrawRow(index, true);
  List->SetDrawFont(false);
  auto inListFont = DrawRow(index, true);
  // The name drawn directly at +16 in a face, on the selected row's colours.
  auto reference = [&](const String& face) {
    auto b = std::make_unique<TBitmap>(RowWidth, RowHeight);
    TCanvas* canvas = b->Canvas();
    canvas->SetFont(List->Font());
    canvas->Font()->SetName(face);
    canvas->Font()->SetColor(List->SelectedFontColor());
    canvas->Brush()->SetColor(List->SelectedColor());
    canvas->FillRect(Rect(0, 0, RowWidth, RowHeight));
    canvas->TextOut(16, 0, "DejaVu Serif");
    return b;
  };
  auto sameFrom = [](const TBitmap& a, const TBitmap& b, int x0, int x1) {
    for (int y = 0; y < RowHeight; ++y)
      for (int x = x0; x < x1; ++x)
        if (Px(a, x, y) != Px(b, x, y)) return false;
    return true;
  };
  auto serif = reference("DejaVu Serif");
  auto listFont = reference(List->Font()->Name());
  ASSERT_FALSE(sameFrom(*serif, *listFont, 16, RowWidth))
      << "the two faces draw alike: the test shows nothing";
  EXPECT_TRUE(sameFrom(*withFace, *serif, 16, RowWidth));
  EXPECT_TRUE(sameFrom(*inListFont, *listFont, 16, RowWidth));
  // Mark and colours do not depend on it.
  EXPECT_TRUE(sameFrom(*withFace, *inListFont, 0, 16));
}

TEST_F(FontListBox, ShownRowsAreDrawnThroughDrawItem) {
  ShowForm();
  EXPECT_GT(List->DrawCount, 0);
  EXPECT_LE(List->DrawCount, 2 * (200 / RowHeight + 1)) << "rows drawn though not shown";
}

// Whether the 12 x 12 mark on `background` lies with its top-left corner at (x, y) of `b`.
bool MarkAt(const TBitmap& b, int x, int y, TColor background) {
  for (int my = 0; my < TLumoFontListBox::MarkSize; ++my)
    for (int mx = 0; mx < TLumoFontListBox::MarkSize; ++mx)
      if (Px(b, x + mx, y + my) != MarkPixel(mx, my, background)) return false;
  return true;
}

TEST_F(FontListBox, TheListShowsMarksOnTrueTypeRowsOnly) {
  List->SetSelectedColor(clNavy);
  ShowForm();
  int selected = IndexOf("DejaVu Sans"), unselected = IndexOf("DejaVu Sans Mono"),
      other = IndexOf("Cantarell");
  List->SetItemIndex(selected);
  Application->ProcessMessages();
  TBitmap shot(List->Width(), List->Height());
  List->PaintTo(shot.Canvas(), 0, 0);
  // Row rectangles are the view's; the list's frame shifts them by a few pixels.
  auto markOnRow = [&](int index, TColor background) {
    TRect r = List->ItemRect(index);
    for (int dy = 0; dy <= 3; ++dy)
      for (int dx = 0; dx <= 3; ++dx)
        if (MarkAt(shot, r.Left + 2 + dx, r.Top + 2 + dy, background)) return true;
    return false;
  };
  ASSERT_FALSE(List->ItemRect(other).Height() == 0) << "row not shown";
  EXPECT_TRUE(markOnRow(selected, clNavy));
  EXPECT_TRUE(markOnRow(unselected, List->Color()));
  EXPECT_FALSE(markOnRow(other, List->Color()));
  EXPECT_FALSE(markOnRow(other, clNavy));
}

TEST_F(FontListBox, ColourAndDrawFontChangesRepaintAtOnce) {
  ShowForm();
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  } cases[] = {
      {"SelectedColor", [&] { List->SetSelectedColor(clRed); }},
      {"SelectedFontColor", [&] { List->SetSelectedFontColor(clYellow); }},
      {"DrawFont", [&] { List->SetDrawFont(false); }},
  };
  for (const TCase& c : cases) {
    List->RepaintCount = 0;
    List->DrawCount = 0;
    c.Change();
    EXPECT_EQ(List->RepaintCount, 1) << c.Name << " did not ask for a repaint";
    EXPECT_GT(List->DrawCount, 0) << c.Name << ": no row drawn again before returning";
  }
  // The selected mark now sits on the new colour.
  auto row = DrawRow(IndexOf("DejaVu Sans"), true);
  EXPECT_EQ(Px(*row, 2 + 11, 2), Rgb(clRed));
}

TEST_F(FontListBox, TrueTypeTestAtAnyNameLength) {
  MakeWindows();
  List->Items()->Clear();
  // An unknown name selects the default face, a TrueType face here, however long it is; a name with
  // a NUL names no face.
  std::map<String, bool> expected = {{"DejaVu Sans", true},
                                     {"Cantarell", false},
                                     {String(31, 'Q'), true},
                                     {String(32, 'Q'), true},
                                     {String(300, 'Q'), true},
                                     {String("Cantarell\0x", 11), false},
                                     {SharedPrefix + "Compact", false}};
  for (const auto& [name, trueType] : expected)
    List->Items()->Add(name);
  for (int i = 0; i < List->Items()->Count(); ++i)
    EXPECT_EQ(List->IsTrueType(i), expected[List->Items()->Get(i)]) << List->Items()->Get(i);
}

TEST_F(FontListBox, InstalledFamiliesAreMarkedAfterTheirOwnFaces) {
  // Families installed for this test (beside the machine's): names the substitution table or
  // fontconfig's aliases would send to other faces, and names longer than a face-name field.
  List->SetSelectedColor(clNavy);
  for (const generatedfonts::TFamily& family : Generated) {
    SCOPED_TRACE(family.Name);
    int index = IndexOf(family.Name);
    ASSERT_GE(index, 0);
    bool trueType = family.Outlines == generatedfonts::TOutlines::TrueType;
    EXPECT_EQ(List->IsTrueType(index), trueType);
    for (bool selected : {false, true}) {
      auto row = DrawRow(index, selected);
      EXPECT_EQ(MarkAt(*row, 2, 2, selected ? clNavy : List->Color()), trueType) << selected;
    }
  }
}

TEST_F(FontListBox, FormFileKeepsOnlyPublishedSettings) {
  List->SetName("FontList");
  List->SetSelectedColor(clRed);
  List->SetDrawFont(false);
  MakeWindows();
  String text = WriteComponentToText(Form.get());
  EXPECT_NE(text.find("SelectedColor = clRed"), String::npos) << text;
  EXPECT_NE(text.find("DrawFont = False"), String::npos) << text;
  for (const char* hidden :
       {" Items", " Sorted =", " Style =", " ItemHeight =", " SelectedFontColor =", " ParentFont ="})
    EXPECT_EQ(text.find(hidden), String::npos) << hidden << " written:\n" << text;
  std::unique_ptr<TComponent> copy(ReadComponentFromText(text, "copy.form", nullptr));
  auto* list = dynamic_cast<TLumoFontListBox*>(copy->FindComponent("FontList"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SelectedColor(), clRed);
  EXPECT_FALSE(list->DrawFont());
}

} // namespace
