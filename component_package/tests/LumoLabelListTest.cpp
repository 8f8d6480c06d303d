// The label list: one label per line at fixed rows, the selected one marked by colour, bold text
// and a box, rebuilt only by SetItems and SetSelectedItem.
#include "LumoLabelList.h"

#include <vcl/Forms.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the watched components as they are freed: a rebuild is seen by the labels it destroys, not by
// where the new ones happen to be allocated.
class TFreeWatch : public TComponent {
public:
  // Has no owner, so only the test that holds it on the stack frees it.
  TFreeWatch() : TComponent(nullptr) {}
  // Asks each label to notify this component when it is destroyed, so Notification sees one
  // opRemove per freed label, however the list frees them.
  void Watch(const std::vector<TLabel*>& labels) {
    for (TLabel* l : labels)
      l->FreeNotification(this);
  }
  // Number of opRemove notifications received since construction. It never resets, so a watch must
  // be set up after any rebuild that should not be counted.
  int Freed = 0;

protected:
  // The base call comes first so the usual handling of the freed component still runs; then any
  // removal counts, with no check of which component it was.
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove) ++Freed;
  }
};

struct LabelList : testing::Test {
  void SetUp() override {
    // Exceptions the application handles are recorded instead of shown, and the record is emptied
    // so TearDown sees only this test's.
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetName("F");
    Form->SetBounds(0, 0, 420, 320);
    // Owned by the form, so resetting Form in TearDown frees the list, its box and its labels; the
    // raw pointer is never deleted here.
    List = new TLumoLabelList(Form.get());
    List->SetName("List");
    List->SetParent(Form.get());
    List->SetBounds(4, 4, 381, 200);
  }
  void TearDown() override {
    // The form goes first so that any exception raised while the list and its children are
    // destroyed is in the record the next line checks.
    Form.reset();
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  // The temporary list dies when this returns, so the tests that read Items() afterwards rely on
  // SetItems keeping the lines itself.
  void SetLines(std::initializer_list<String> lines) {
    TStringList list(lines);
    List->SetItems(&list);
  }
  // The 1-based numbers of the labels that carry any marking.
  std::vector<int> Marked() const {
    // A label counts as marked if it has lost the panel's font or colour, or is bold; for example,
    // the result is {2} when only the second label is styled.
    std::vector<int> marked;
    for (size_t i = 0; i < List->Labels().size(); ++i) {
      TLabel* l = List->Labels()[i];
      if (!l->ParentFont() || !l->ParentColor() || l->Font()->Style().Contains(fsBold))
        marked.push_back(static_cast<int>(i) + 1);
    }
    return marked;
  }
  // The bitmap has the list's own size and is painted with its client rectangle, so a pixel's
  // coordinates match a label's Left and Top.
  std::unique_ptr<TBitmap> Render() {
    auto image = std::make_unique<TBitmap>(List->Width(), List->Height());
    List->PaintWindow(image->Canvas(), List->ClientRect());
    return image;
  }
  std::unique_ptr<TForm> Form;
  TLumoLabelList* List = nullptr;
};

// The six own properties follow the panel's in a fixed order and none declares an ordinal default,
// so every non-object one reports itself stored and is written even at its initial value.
TEST_F(LabelList, PublishesItsPropertiesAfterThePanelsWithoutDefaults) {
  const TPropList& all = TLumoLabelList::StaticClass().Properties();
  const TPropList& panel = TPanel::StaticClass().Properties();
  ASSERT_EQ(all.size(), panel.size() + 6);
  const char* own[] = {
      "Items", "SelectedItem", "SelectedStyles", "SelectedTextColor", "SelectedBoxColor", "SelectedColor"};
  for (size_t i = 0; i < std::size(own); ++i) {
    const TPropInfo& p = all[panel.size() + i];
    EXPECT_EQ(p.Name, own[i]);
    EXPECT_FALSE(p.OrdDefault.has_value()) << p.Name;
    // Object properties such as Items are left out of the stored check.
    if (p.Kind != TPropKind::Object) {
      EXPECT_TRUE(p.IsStored(List)) << p.Name;
    }
  }
}

// The outline box exists from construction as a hidden child owned by the list, before any line is
// set; selection 0 means no line is chosen, and every colour starts black.
TEST_F(LabelList, StartsEmptyWithAHiddenOutlineBox) {
  TShape* box = List->SelectionBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Parent(), List);
  EXPECT_EQ(box->Owner(), List);
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(box->Shape(), stRectangle);
  EXPECT_EQ(box->Pen()->Color(), clBlack);
  EXPECT_EQ(box->Brush()->Style(), bsClear);
  EXPECT_EQ(box->BoundsRect(), Rect(0, 0, 0, 0));
  EXPECT_EQ(List->Items()->Count(), 0);
  EXPECT_TRUE(List->Labels().empty());
  EXPECT_EQ(List->SelectedItem(), 0);
  EXPECT_TRUE(List->SelectedStyles().Empty());
  EXPECT_EQ(List->SelectedColor(), clBlack);
  EXPECT_EQ(List->SelectedTextColor(), clBlack);
  EXPECT_EQ(List->SelectedBoxColor(), clBlack);
}

TEST_F(LabelList, PlacesOneLabelPerLineAtTheFontsRowPitch) {
  // The expected tops assume the panel's initial font is 11 pixels high.
  ASSERT_EQ(List->Font()->Height(), -11);
  SetLines({"One", "Two", "Three", "Four", "Five", "Six", "Seven"});
  ASSERT_EQ(List->Labels().size(), 7u);
  const int tops[] = {10, 31, 52, 73, 94, 115, 136};
  for (int i = 0; i < 7; ++i) {
    TLabel* l = List->Labels()[i];
    EXPECT_EQ(l->Top(), tops[i]);
    EXPECT_EQ(l->Left(), 60);
    EXPECT_EQ(l->Caption(), List->Items()->Get(i));
    EXPECT_EQ(l->Parent(), List);
    EXPECT_EQ(l->Owner(), List);
    EXPECT_TRUE(l->AutoSize());
    // Labels are opaque, so a label's Color fills its own rectangle when painted.
    EXPECT_FALSE(l->Transparent());
  }
  struct {
    int Height, Pitch;
  } fonts[] = {{-14, 24}, {16, 26}};
  for (auto f : fonts) {
    int top = List->Labels()[3]->Top();
    List->Font()->SetHeight(f.Height);
    EXPECT_EQ(List->Labels()[3]->Top(), top); // nothing moves before the next rebuild
    // Selecting 0 marks nothing but still rebuilds, which picks up the new font height.
    List->SetSelectedItem(0);
    EXPECT_EQ(List->Labels()[3]->Top(), 3 * f.Pitch + 10) << f.Height;
  }
}

TEST_F(LabelList, CapsTheSelectedItemAtTheNumberOfLines) {
  List->SetSelectedStyles({ssMakeBold});
  // With no lines the cap is 0, so 3 is stored as 0.
  List->SetSelectedItem(3);
  EXPECT_EQ(List->SelectedItem(), 0); // no lines
  SetLines({"a", "b", "c"});
  // Five of three lines is stored as 3, and the third label is marked.
  List->SetSelectedItem(5);
  EXPECT_EQ(List->SelectedItem(), 3);
  EXPECT_EQ(Marked(), std::vector<int>{3});
  SetLines({"a", "b", "c", "d", "e"});
  List->SetSelectedItem(5);
  // Shrinking the lines re-caps the stored 5 to the new count, 2, and the rebuild marks the new
  // last line.
  SetLines({"a", "b"});
  EXPECT_EQ(List->SelectedItem(), 2);
  EXPECT_EQ(Marked(), std::vector<int>{2});
  List->SetSelectedItem(1);
  EXPECT_EQ(Marked(), std::vector<int>{1});
  List->SetSelectedItem(0);
  EXPECT_EQ(Marked(), std::vector<int>{});
  // The cap applies only from above: a negative number is kept.
  List->SetSelectedItem(-2);
  EXPECT_EQ(List->SelectedItem(), -2); // stored as given, marks nothing
  EXPECT_EQ(Marked(), std::vector<int>{});
}

// The style set to apply, and the marks expected on the selected label: bold font, white text on
// navy, and a visible red box.
struct TStyleCase {
  TSelectedStyles Styles;
  bool Bold, Coloured, Boxed;
};

TEST_F(LabelList, MarksTheSelectedLabelByEachStyleAndAnyCombination) {
  const TStyleCase cases[] = {
      {{}, false, false, false},
      {{ssChangeColor}, false, true, false},
      {{ssMakeBold}, true, false, false},
      {{ssDrawBox}, false, false, true},
      {{ssChangeColor, ssMakeBold}, true, true, false},
      {{ssChangeColor, ssMakeBold, ssDrawBox}, true, true, true},
  };
  SetLines({"Reading", "Checking", "Writing"});
  // Taken before any style is applied; labels size themselves, so a bold caption must come out
  // wider.
  const int plainWidth = List->Labels()[1]->Width();
  // The cases run in turn on the same list, so each case's checks also show that the rebuild
  // removed the previous case's marks, such as the third case's bold in the fourth.
  for (const TStyleCase& c : cases) {
    SCOPED_TRACE(c.Styles.ToBits());
    List->SetSelectedStyles(c.Styles);
    // Colours and styles are set before SetSelectedItem because only that rebuild applies them.
    List->SetSelectedTextColor(clWhite);
    List->SetSelectedColor(clNavy);
    List->SetSelectedBoxColor(clRed);
    List->SetSelectedItem(2);
    TLabel* selected = List->Labels()[1];
    EXPECT_EQ(selected->Font()->Style().Contains(fsBold), c.Bold);
    EXPECT_EQ(selected->Font()->Color() == clWhite, c.Coloured);
    EXPECT_EQ(selected->Color() == clNavy && !selected->ParentColor(), c.Coloured);
    if (c.Bold) {
      EXPECT_GT(selected->Width(), plainWidth);
    }
    EXPECT_EQ(List->SelectionBox()->Visible(), c.Boxed);
    if (c.Boxed) {
      TRect expected = selected->BoundsRect();
      // The box is the label's rectangle grown by 3 pixels on each side: a label at (60, 31) of
      // width w and height h gives (57, 28) to (63 + w, 34 + h).
      InflateRect(expected, 3, 3);
      EXPECT_EQ(List->SelectionBox()->BoundsRect(), expected); // sized after the bold style
      EXPECT_EQ(List->SelectionBox()->Pen()->Color(), clRed);
    }
    // The first and third labels keep the panel's font and colour in every case.
    for (int other : {0, 2}) {
      TLabel* l = List->Labels()[other];
      EXPECT_TRUE(l->ParentFont());
      EXPECT_TRUE(l->ParentColor());
      EXPECT_FALSE(l->Font()->Style().Contains(fsBold));
      EXPECT_EQ(l->Color(), List->Color());
    }
  }
}

TEST_F(LabelList, StylesAndColoursWrittenAloneWaitForTheNextRebuild) {
  SetLines({"a", "b", "c"});
  List->SetSelectedItem(2);
  // Watching starts after the first rebuild, so only labels freed by later calls are counted.
  TFreeWatch watch;
  watch.Watch(List->Labels());
  List->SetSelectedStyles({ssChangeColor, ssMakeBold, ssDrawBox});
  List->SetSelectedTextColor(clWhite);
  List->SetSelectedColor(clNavy);
  List->SetSelectedBoxColor(clRed);
  EXPECT_EQ(watch.Freed, 0) << "no rebuild yet";
  EXPECT_EQ(Marked(), std::vector<int>{});
  EXPECT_FALSE(List->SelectionBox()->Visible());
  List->SetSelectedItem(2);
  // All three old labels are freed and three new ones made: a rebuild replaces labels instead of
  // restyling them.
  EXPECT_EQ(watch.Freed, 3) << "the rebuild frees every old label";
  EXPECT_EQ(List->Labels().size(), 3u);
  EXPECT_EQ(Marked(), std::vector<int>{2});
  EXPECT_TRUE(List->SelectionBox()->Visible());
}

TEST_F(LabelList, HidesTheBoxWhenNoLineIsSelected) {
  // Only the box style is on, so the box's visibility alone shows whether a line is selected.
  List->SetSelectedStyles({ssDrawBox});
  SetLines({"a", "b"});
  List->SetSelectedItem(1);
  ASSERT_TRUE(List->SelectionBox()->Visible());
  List->SetSelectedItem(0);
  EXPECT_FALSE(List->SelectionBox()->Visible());
  List->SetSelectedItem(1);
  List->SetSelectedItem(-1); // matches no line either: no box left at the old place
  EXPECT_FALSE(List->SelectionBox()->Visible());
  // A negative selection is not capped, so clearing the lines leaves -1 stored.
  SetLines({});
  EXPECT_EQ(List->SelectedItem(), -1);
  EXPECT_FALSE(List->SelectionBox()->Visible());
}

TEST_F(LabelList, PaintsBoldWhiteOnNavyAndAnOutlineBeneathTheLabels) {
  List->SetColor(clBtnFace);
  List->SetBevelOuter(bvNone);
  List->SetSelectedStyles({ssChangeColor, ssMakeBold, ssDrawBox});
  List->SetSelectedTextColor(clWhite);
  List->SetSelectedColor(clNavy);
  List->SetSelectedBoxColor(clBlack);
  // The second line is the longest, giving the selected label a wide area to count pixels in.
  SetLines({"Reading", "Checking the entries", "Writing"});
  List->SetSelectedItem(2);
  EXPECT_EQ(List->Controls(0), List->SelectionBox()); // made first, painted first
  auto image = Render();
  TLabel* l = List->Labels()[1];
  TRect box = List->SelectionBox()->BoundsRect();
  // Counts navy background and white text pixels inside the selected label's rectangle only.
  int navy = 0, white = 0;
  for (int y = l->Top(); y < l->Top() + l->Height(); ++y)
    for (int x = l->Left(); x < l->Left() + l->Width(); ++x) {
      TColor c = image->Canvas()->Pixel(x, y);
      navy += c == clNavy;
      white += c == clWhite;
    }
  // More than half the label is background, and some of it is caption.
  EXPECT_GT(navy, l->Width() * l->Height() / 2);
  EXPECT_GT(white, 10);
  const TColor face = ColorToRGB(clBtnFace);
  // The box's left and right columns lie 3 pixels outside the label, so they show the box pen
  // instead of the label.
  EXPECT_EQ(image->Canvas()->Pixel(box.Left, box.Top + 5), clBlack);
  EXPECT_EQ(image->Canvas()->Pixel(box.Right - 1, box.Top + 5), clBlack);
  // One pixel in from the box corner is still outside the label, which starts 3 pixels in, so it
  // shows the panel's face colour through the clear brush.
  EXPECT_EQ(image->Canvas()->Pixel(box.Left + 1, box.Top + 1), face); // transparent inside
  EXPECT_EQ(image->Canvas()->Pixel(l->Left(), l->Top()), clNavy);
  // The other labels are the panel's.
  TLabel* first = List->Labels()[0];
  // The first label is opaque in the panel's colour, so its corner shows the face colour.
  EXPECT_EQ(image->Canvas()->Pixel(first->Left(), first->Top()), face);
}

TEST_F(LabelList, FreesItsLabelsOnEveryRebuildAndKeepsThemOutOfFormFiles) {
  SetLines({"a", "b", "c"});
  EXPECT_EQ(List->ComponentCount(), 4); // the box and three labels
  // ClearLabelList frees the labels but keeps the box, leaving one owned component and one child
  // control.
  List->ClearLabelList();
  EXPECT_EQ(List->ComponentCount(), 1);
  EXPECT_EQ(List->ControlCount(), 1);
  SetLines({"x", "y"});
  List->SetSelectedItem(2);
  EXPECT_EQ(List->ComponentCount(), 3);
  // The labels and the box are made by the list at run time and are not written; the selection and
  // the empty style set are written, as neither has a default.
  String text = WriteComponentToText(Form.get());
  EXPECT_EQ(text.find("TLabel"), String::npos);
  EXPECT_EQ(text.find("TShape"), String::npos);
  EXPECT_NE(text.find("SelectedItem = 2"), String::npos);
  EXPECT_NE(text.find("SelectedStyles = []"), String::npos);
}

TEST_F(LabelList, LoadsThroughTheSettersWithoutMarkingUntilTheNextSelection) {
  const char* text = R"(object F: TForm
  object List: TLumoLabelList
    Items.Strings = (
      'Reading'
      'Checking'
      'Writing')
    SelectedItem = 5
    SelectedStyles = [ssMakeBold, ssDrawBox]
    SelectedTextColor = clWhite
    SelectedBoxColor = clRed
    SelectedColor = clNavy
  end
end
)";
  std::unique_ptr<TComponent> form(ReadComponentFromText(text, "list.form", nullptr));
  auto* list = dynamic_cast<TLumoLabelList*>(form->FindComponent("List"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Labels().size(), 3u);
  // Items come before SelectedItem in the text, so the three lines exist when 5 is read, and it is
  // capped to 3.
  EXPECT_EQ(list->SelectedItem(), 3);
  // The styles are read after SelectedItem, so the rebuild it caused ran with no styles, and the
  // third label is plain.
  EXPECT_FALSE(list->Labels()[2]->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(list->SelectionBox()->Visible());
  EXPECT_EQ(list->SelectedStyles(), (TSelectedStyles{ssMakeBold, ssDrawBox}));
  EXPECT_EQ(list->SelectedColor(), clNavy);
  // Selecting again rebuilds with the loaded styles.
  list->SetSelectedItem(3);
  EXPECT_TRUE(list->Labels()[2]->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(list->SelectionBox()->Visible());
  // Written again, the lines come back through SetItems.
  std::unique_ptr<TComponent> copy(
      ReadComponentFromText(WriteComponentToText(form.get()), "copy.form", nullptr));
  auto* again = dynamic_cast<TLumoLabelList*>(copy->FindComponent("List"));
  EXPECT_EQ(again->Items()->ToVector(), (std::vector<String>{"Reading", "Checking", "Writing"}));
  EXPECT_EQ(again->Labels().size(), 3u);
}

} // namespace
