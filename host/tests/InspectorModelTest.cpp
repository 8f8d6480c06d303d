/*
 * Tests the property inspector model through the workbench fixture. `Surface()` places and selects
 * components on a design form. `Inspector()` then lists rows for the component placed or selected
 * last. Each test reads rows by path with `FindRow`, shows them with `ValueText` and writes them
 * with `SetValueText`. Bad input raises `EInspectorError` and must leave both the row and the
 * saved form as they were. The last test checks the set text conversion that the inspector uses on
 * its own.
 */
#include "WorkbenchFixture.h"

#include <vcl/ComCtrls.h>
#include <vcl/StdCtrls.h>

#include <gtest/gtest.h>

namespace {

using Inspecting = WorkbenchFixture;

TEST_F(Inspecting, ShowsThePropertyTableInTableOrder) {
  // For every class, the top-level rows must be `Name` followed by the class's published
  // properties in table order. Rows with `Depth` above 0, such as nested font fields, are left out
  // of the comparison.
  for (const TLumoClass& c : LumoClasses) {
    TComponent* placed = Surface().Place(*FindClass(c.Name), Point(10, 10));
    std::vector<String> expected{"Name"}, shown;
    for (const TPropInfo& p : placed->ClassType().Properties())
      expected.push_back(p.Name);
    for (const TInspectorRow& row : Inspector().Rows())
      if (row.Depth == 0) shown.push_back(row.Path);
    EXPECT_EQ(shown, expected) << c.Name;
    // Every row can be read.
    for (int i = 0; i < static_cast<int>(Inspector().Rows().size()); ++i)
      Inspector().ValueText(i);
  }
}

TEST_F(Inspecting, WritesThroughTheSetter) {
  auto* gauge = dynamic_cast<TControl*>(Surface().Place(*FindClass("TLumoGauge"), Point(10, 10)));
  int repaints = 0;
  auto surfaceChange = Surface().OnChange;
  // Counts change notifications, so the test can check that the write told the surface to repaint.
  Surface().OnChange = [&] { ++repaints; };
  // The size is recorded first, so the resize done by the setter can be seen.
  int width = gauge->Width(), height = gauge->Height();
  Inspector().SetValueText(Inspector().FindRow("BoxCount"), "5");
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("BoxCount")), "5");
  // The gauge's setter resizes it along its long side.
  EXPECT_TRUE(gauge->Width() < width || gauge->Height() < height)
      << width << "x" << height << " -> " << gauge->Width() << "x" << gauge->Height();
  // The Width row must show the new width, so the inspector reads the component again after a
  // write.
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("Width")), std::to_string(gauge->Width()));
  EXPECT_GE(repaints, 1);
  // A write through the inspector marks the design as modified.
  EXPECT_TRUE(Surface().Modified());
}

TEST_F(Inspecting, ShowsAndTakesValuesInTheFormFilesNotation) {
  Surface().Place(*FindClass("TLumoLabelList"), Point(10, 10));
  struct {
    const char* Path;
    const char* Text;
    const char* Shown;
  } cases[] = {{"SelectedStyles", "[ssMakeBold,ssChangeColor]", "[ssChangeColor, ssMakeBold]"},
               {"SelectedStyles", "[]", "[]"},
               {"SelectedBoxColor", "clRed", "clRed"},
               {"SelectedBoxColor", "$00123456", "$00123456"},
               {"SelectedBoxColor", "clBtnFace", "clBtnFace"},
               {"Visible", "false", "False"},
               {"Font.Name", "Arial", "Arial"},
               {"Font.Style", "[fsBold]", "[fsBold]"},
               {"Items.Strings", "one\ntwo\n", "one\ntwo"},
               {"Name", "Tracks", "Tracks"}};
  for (const auto& c : cases) {
    int row = Inspector().FindRow(c.Path);
    ASSERT_GE(row, 0) << c.Path;
    Inspector().SetValueText(row, c.Text);
    EXPECT_EQ(Inspector().ValueText(row), c.Shown) << c.Path;
  }
  // The rename went to the inspected component itself, as `FindComponent` finds it under its new
  // name.
  EXPECT_EQ(Surface().Form()->FindComponent("Tracks"), Inspector().Component());
  int styles = Inspector().FindRow("SelectedStyles");
  EXPECT_EQ(Inspector().Rows()[styles].Editor, TEditorKind::Set);
  EXPECT_EQ(Inspector().Rows()[Inspector().FindRow("Font")].Editor, TEditorKind::Font);
  EXPECT_EQ(Inspector().Rows()[Inspector().FindRow("Items.Strings")].Editor, TEditorKind::Lines);
  // The colour row offers named choices: `clBlack` comes first, and `clBtnFace` is among them.
  auto colors = Inspector().Rows()[Inspector().FindRow("SelectedBoxColor")].Choices;
  EXPECT_EQ(colors.front(), "clBlack");
  EXPECT_NE(std::find(colors.begin(), colors.end(), "clBtnFace"), colors.end());
}

TEST_F(Inspecting, RefusesABadValueWithAClearMessageAndKeepsTheOldOne) {
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  // The second gauge gets `LumoGauge2`, so the first gauge's name is taken and can be tested as a
  // clash.
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 100));
  Surface().Place(*FindClass("TLumoLabelList"), Point(10, 150));
  struct {
    const char* Component;
    const char* Path;
    const char* Text;
    const char* Message;
  } cases[] = {
      {"LumoGauge2", "BoxCount", "abc", "\"abc\" is not a valid value for BoxCount: expected a whole number"},
      {"LumoGauge2", "BoxCount", "12abc",
       "\"12abc\" is not a valid value for BoxCount: expected a whole number"},
      {"LumoGauge2", "BoxCount", "", "\"\" is not a valid value for BoxCount: expected a whole number"},
      {"LumoGauge2", "BoxCount", "99999999999",
       "\"99999999999\" is not a valid value for BoxCount: the number must lie between -2147483648 and "
       "2147483647"},
      {"LumoGauge2", "Visible", "maybe",
       "\"maybe\" is not a valid value for Visible: expected True or False"},
      {"LumoGauge2", "BevelStyle", "bsSideways",
       "\"bsSideways\" is not a valid value for BevelStyle: expected one of the values"},
      {"LumoGauge2", "BoxColor", "clNotAColour",
       "\"clNotAColour\" is not a valid value for BoxColor: expected a colour name"},
      {"LumoLabelList1", "Font.Style", "[fsBold, fsShouting]",
       "\"fsShouting\" is not an element of TFontStyle (in Font.Style)"},
      {"LumoLabelList1", "SelectedStyles", "ssMakeBold",
       "\"ssMakeBold\" is not a valid value for SelectedStyles: expected [a, b]"},
      // The setter refuses these: the name is taken, or no identifier.
      {"LumoGauge2", "Name", "LumoGauge1", "\"LumoGauge1\" is not a valid value for Name: "},
      {"LumoGauge2", "Name", "1st", "\"1st\" is not a valid value for Name: "},
  };
  // Each case selects its component and records the row text and the whole saved form. It then
  // writes the bad text, expects `EInspectorError`, and checks that nothing changed.
  for (const auto& c : cases) {
    Surface().Select(Surface().Form()->FindComponent(c.Component));
    int row = Inspector().FindRow(c.Path);
    ASSERT_GE(row, 0) << c.Path;
    String before = Inspector().ValueText(row);
    String form = Surface().SaveToText();
    try {
      Inspector().SetValueText(row, c.Text);
      ADD_FAILURE() << c.Path << " took " << c.Text;
    } catch (const EInspectorError& e) {
      // Only the prefix is compared, because the Name cases end with whatever reason the setter
      // gives.
      EXPECT_EQ(String(e.what()).substr(0, strlen(c.Message)), c.Message);
    }
    EXPECT_EQ(Inspector().ValueText(row), before) << c.Path;
    // Comparing the whole saved form shows that the refused write changed no other property
    // either.
    EXPECT_EQ(Surface().SaveToText(), form) << c.Path;
  }
}

TEST_F(Inspecting, OffersAndChecksComponentReferences) {
  TComponent* box = Surface().Place(*FindClass("TLumoFontListBox"), Point(10, 10));
  // The query component is placed so the tests can show that a placed component which is not a
  // `TWinControl` is left out of the choices and refused.
  Surface().Place(*FindClass("TLumoDriveQuery"), Point(10, 200));
  // The label is owned and parented by the form, so it is a component on the form that can be
  // selected and can refer to others.
  auto* label = new TLabel(Surface().Form());
  label->SetName("Label1");
  label->SetParent(Surface().Form());
  Surface().Select(label);
  int row = Inspector().FindRow("FocusControl");
  ASSERT_GE(row, 0);
  // Only windowed controls qualify, and the blank choice clears the reference.
  EXPECT_EQ(Inspector().Rows()[row].Choices, (std::vector<String>{"", "LumoFontListBox1"}));
  // Choosing the list box by name sets the label's `FocusControl` to that component.
  Inspector().SetValueText(row, "LumoFontListBox1");
  EXPECT_EQ(label->FocusControl(), box);
  struct {
    const char* Text;
    const char* Message;
  } cases[] = {{"Nobody", "the form has no component of that name"},
               {"LumoDriveQuery1", "LumoDriveQuery1 is a TLumoDriveQuery, not a TWinControl"},
               {"Label1", "a component cannot refer to itself"}};
  for (const auto& c : cases) {
    try {
      Inspector().SetValueText(row, c.Text);
      ADD_FAILURE() << c.Text;
    } catch (const EInspectorError& e) {
      EXPECT_NE(String(e.what()).find(c.Message), String::npos) << e.what();
    }
    EXPECT_EQ(label->FocusControl(), box);
  }
  // Deleting the referenced component clears the reference the inspector shows.
  Surface().Select(box);
  // After the list box is deleted, the row reads empty. Writing the blank value must then succeed
  // without a throw.
  Surface().DeleteSelection();
  Surface().Select(label);
  EXPECT_EQ(Inspector().ValueText(Inspector().FindRow("FocusControl")), "");
  Inspector().SetValueText(Inspector().FindRow("FocusControl"), "");
}

TEST_F(Inspecting, ShowsACollectionReadOnly) {
  auto* bar = new TStatusBar(Surface().Form());
  bar->SetName("StatusBar1");
  bar->SetParent(Surface().Form());
  bar->Panels()->Add();
  // Two panels are added, and the second gets text.
  bar->Panels()->Add()->SetText("Ready");
  Surface().Select(bar);
  int row = Inspector().FindRow("Panels");
  ASSERT_GE(row, 0);
  // The collection row is read-only and shows only the item count. A write throws and leaves the
  // panel count at 2.
  EXPECT_EQ(Inspector().Rows()[row].Editor, TEditorKind::ReadOnly);
  EXPECT_EQ(Inspector().ValueText(row), "(2 items)");
  EXPECT_THROW(Inspector().SetValueText(row, "()"), EInspectorError);
  EXPECT_EQ(bar->Panels()->Count(), 2);
}

TEST_F(Inspecting, EventsNameOnlyMethodsTheFormPublishes) {
  Surface().Place(*FindClass("TLumoStatus"), Point(10, 10));
  int row = -1;
  // Takes the last event row. Writing an empty text is accepted as no change, while a method name
  // the form does not publish is refused.
  for (int i = 0; i < static_cast<int>(Inspector().Rows().size()); ++i)
    if (Inspector().Rows()[i].Editor == TEditorKind::Event) row = i;
  ASSERT_GE(row, 0) << "TLumoStatus publishes an event";
  EXPECT_EQ(Inspector().ValueText(row), "");
  Inspector().SetValueText(row, ""); // no change
  try {
    Inspector().SetValueText(row, "DoWork");
    ADD_FAILURE();
  } catch (const EInspectorError& e) {
    EXPECT_NE(String(e.what()).find("TForm publishes no method of that name"), String::npos) << e.what();
  }
}

TEST(InspectorSets, TextRoundTrip) {
  const TEnumInfo& info = EnumInfo<TFontStyle>();
  struct {
    const char* Text;
    int64_t Bits;
    const char* Written;
  } cases[] = {{"[]", 0, "[]"},
               {"[ fsItalic ]", 2, "[fsItalic]"},
               {"[fsStrikeOut,fsBold]", 9, "[fsBold, fsStrikeOut]"}};
  // Parsing accepts spaces and any order, and writing gives enum order with ", " between names.
  // For example, "[fsStrikeOut,fsBold]" reads as 9 and is written as "[fsBold, fsStrikeOut]".
  for (const auto& c : cases) {
    EXPECT_EQ(TextToSet(info, c.Text, "Style"), c.Bits) << c.Text;
    EXPECT_EQ(SetToText(info, c.Bits), c.Written);
  }
}

} // namespace
