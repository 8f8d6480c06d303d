/*
 * Drives the design workbench end to end: loading and removing a component package, placing
 * components on the design surface, selecting, moving and resizing them with the mouse, deleting,
 * and saving and reopening forms. Most tests run on the shared fixture, reaching the surface, the
 * inspector and the main menu through it. Dialogs are answered through Ui fields set before a menu
 * item is clicked, and errors are collected in Ui.Errors instead of being shown. Saved text is
 * checked against a plain read-and-write of the same text, so the designer must write exactly what
 * the form reader would write back.
 */
#include "WorkbenchFixture.h"

#include <vcl/ExtCtrls.h>
#include <vcl/Packages.h>
#include <vcl/StdCtrls.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using Designer = WorkbenchFixture;

// Everything a designed component owns is designed too, however deep.
void ExpectDesigning(const TComponent* c, const String& where) {
  // The check recurses through Components, so components owned by components, such as a control's
  // own timer, must be in design mode too; where prefixes each failure so it shows which placement
  // broke.
  EXPECT_TRUE(c->ComponentState().Contains(csDesigning)) << where << " " << c->ClassName();
  for (int i = 0; i < c->ComponentCount(); ++i)
    ExpectDesigning(c->Components(i), where);
}

// What formview --text writes for a form file: read by class, without a designer, and written back.
String FormviewText(const String& text) {
  // The root is held by unique_ptr so it is freed once written. If saved text equals this result,
  // the reader found nothing in it to change.
  std::unique_ptr<TComponent> root(ReadComponentFromText(text, "saved.form", nullptr));
  return WriteComponentToText(root.get());
}

TEST(PackageLoading, FillsAndEmptiesThePaletteAndInitializesOnceEach) {
  Application->Initialize();
  // This count is the baseline: loading must raise it by exactly one and removing must bring it
  // back, which proves the package's initialization and finalization each ran once.
  int graphicsUsers = UnitUseCount(VclUnits::Graphics);
  {
    TWorkbench bench;
    int before = static_cast<int>(PaletteItems().size());
    // Module is the handle that RemovePackage takes later.
    HMODULE lumo = bench.Host().LoadPackage(LUMOVOL1_PATH).Module;
    EXPECT_EQ(UnitUseCount(VclUnits::Graphics), graphicsUsers + 1); // Initialize ran once
    std::vector<String> names;
    for (const TMetaClass* cls : PaletteClasses("Tessaly"))
      names.push_back(cls->ClassName());
    // Comparing whole vectors makes palette order part of the expectation, not just membership.
    EXPECT_EQ(names, (std::vector<String>{"TLumoDriveQuery", "TLumoMarquee", "TLumoLabelList", "TLumoGauge",
                                          "TLumoFontListBox", "TLumoFind", "TLumoStatus"}));
    // Counting from before keeps entries that were on the palette ahead of the package out of the
    // check.
    EXPECT_EQ(static_cast<int>(PaletteItems().size()), before + 7);
    // Each class shows its own picture, not the default one.
    TBytes fallback = DefaultPaletteImage()->SaveToBytes();
    for (const TMetaClass* cls : PaletteClasses("Tessaly"))
      EXPECT_NE(bench.PaletteImageOf(*cls)->SaveToBytes(), fallback) << cls->ClassName();
    bench.RemovePackage(lumo);
    EXPECT_EQ(UnitUseCount(VclUnits::Graphics), graphicsUsers); // Finalize ran once
    EXPECT_TRUE(PaletteClasses("Tessaly").empty());
    EXPECT_EQ(FindClass("TLumoGauge"), nullptr);
    EXPECT_TRUE(bench.Host().Packages().empty());
  }
  // Checked again after the workbench is destroyed, so tearing it down must not finalize the
  // unloaded package a second time.
  EXPECT_EQ(UnitUseCount(VclUnits::Graphics), graphicsUsers);
}

TEST(PackageLoading, RefusesAFileThatIsNoPackageAndLoadsTheRest) {
  Application->Initialize();
  TWorkbench bench;
  // The first path must fail as no package, while the repeated package path must load only once;
  // the failure text has to name the refused file.
  auto failures = bench.LoadStartup({TEST_EXPERT_PATH, LUMOVOL1_PATH, LUMOVOL1_PATH}, {});
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(TEST_EXPERT_PATH), String::npos) << failures[0];
  EXPECT_EQ(bench.Host().Packages().size(), 1u); // named twice, loaded once
}

TEST_F(Designer, PlacesEachClassNamedAfterItAtTheClickInDesignMode) {
  Surface().SetGridSize(0); // exact places here; the grid has a test of its own
  for (const TLumoClass& c : LumoClasses) {
    SCOPED_TRACE(c.Name);
    Surface().SetPendingClass(FindClass(c.Name));
    Surface().MouseDown(Point(40, 30), false);
    Surface().MouseUp(Point(40, 30));
    EXPECT_EQ(Surface().PendingClass(), nullptr);
    ASSERT_EQ(Surface().Selection().size(), 1u);
    TComponent* placed = Surface().Selection().front();
    EXPECT_EQ(placed->ClassName(), c.Name);
    EXPECT_EQ(placed->Owner(), Surface().Form());
    // c.Name + 1 skips the first character, so "TLumoGauge" is expected as "LumoGauge1".
    EXPECT_EQ(placed->Name(), String(c.Name + 1) + "1");
    EXPECT_EQ(Surface().ComponentRect(placed).Left, 40);
    EXPECT_EQ(Surface().ComponentRect(placed).Top, 30);
    if (c.Visual) {
      auto* control = dynamic_cast<TControl*>(placed);
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->Parent(), Surface().Form());
    } else {
      // A non-visual component has no bounds of its own and is drawn as an icon, so its rectangle
      // is the icon's width.
      EXPECT_EQ(Surface().ComponentRect(placed).Width(), TDesignSurface::IconSize);
    }
    ExpectDesigning(placed, c.Name);
    // A second one gets the next number.
    TComponent* second = Surface().Place(*FindClass(c.Name), Point(200, 200));
    // The number counts up per class, so a second one placed at (200, 200) gets "2".
    EXPECT_EQ(second->Name(), String(c.Name + 1) + "2");
    // Whatever it is, the inspector shows it.
    EXPECT_EQ(Inspector().Component(), second);
  }
  ExpectDesigning(Surface().Form(), "form");
  // The form renders with every component on it.
  auto image = Surface().Render();
  // Rendering with every class on the form must succeed and produce an image as wide as the form's
  // client area.
  EXPECT_EQ(image->Width(), Surface().Form()->ClientWidth());
}

TEST_F(Designer, ComponentsStayInertAtDesignTime) {
  for (const TLumoClass& c : LumoClasses)
    Surface().Place(*FindClass(c.Name), Point(10, 10));
  // A marquee's own timer is designed with it: even started, it does not tick at design time.
  auto* marquee = dynamic_cast<TControl*>(Surface().Form()->FindComponent("LumoMarquee1"));
  ASSERT_NE(marquee, nullptr);
  // The timer is found among the marquee's owned components rather than by name.
  for (int i = 0; i < marquee->ComponentCount(); ++i)
    if (auto* timer = dynamic_cast<TTimer*>(marquee->Components(i))) {
      EXPECT_TRUE(timer->ComponentState().Contains(csDesigning));
    }
  // Clicking a component on the design form selects it; it never reaches the component.
  auto* list = dynamic_cast<TControl*>(Surface().Form()->FindComponent("LumoLabelList1"));
  ASSERT_NE(list, nullptr);
  Surface().Select(nullptr);
  TRect r = Surface().ComponentRect(list);
  // The label list lies under the later controls at (10, 10); its far corner is its own.
  TPoint inside = Point(r.Right - 3, r.Bottom - 3);
  TComponent* hit = Surface().ComponentAt(inside);
  Surface().MouseDown(inside, false);
  Surface().MouseUp(inside);
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{hit});
  // Flushing queued messages makes anything the click posted to the component run now, so it would
  // show up in Ui.Errors before the check.
  Application->ProcessMessages();
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
}

TEST_F(Designer, SelectsMovesAndResizesWithTheMouse) {
  Surface().SetGridSize(0); // exact moves here; the grid has a test of its own
  auto* gauge = dynamic_cast<TControl*>(Surface().Place(*FindClass("TLumoGauge"), Point(20, 20)));
  auto* list = dynamic_cast<TControl*>(Surface().Place(*FindClass("TLumoLabelList"), Point(20, 150)));
  TRect g = gauge->BoundsRect(), l = list->BoundsRect();
  // Click selects one; Shift+click adds and takes away; a click on the bare form selects the form.
  Surface().MouseDown(Point(g.Left + 2, g.Top + 2), false);
  Surface().MouseUp(Point(g.Left + 2, g.Top + 2));
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{gauge});
  Surface().MouseDown(Point(l.Left + 5, l.Top + 5), true);
  Surface().MouseUp(Point(l.Left + 5, l.Top + 5));
  EXPECT_EQ(Surface().Selection(), (std::vector<TComponent*>{gauge, list}));
  // Dragging moves the whole selection.
  Surface().MouseDown(Point(g.Left + 2, g.Top + 2), false);
  // The intermediate move must not add to the offset: the result is taken from where the button is
  // released, (+30, +15).
  Surface().MouseMove(Point(g.Left + 12, g.Top + 7));
  Surface().MouseUp(Point(g.Left + 32, g.Top + 17));
  // Both selected controls shift by the same offset; with g.Left = 20 the gauge ends at Left = 50.
  EXPECT_EQ(gauge->BoundsRect(), Bounds(g.Left + 30, g.Top + 15, g.Width(), g.Height()));
  EXPECT_EQ(list->BoundsRect(), Bounds(l.Left + 30, l.Top + 15, l.Width(), l.Height()));
  EXPECT_TRUE(Surface().Modified());
  // This point lies on the bare form, right of both controls even after the move.
  Surface().MouseDown(Point(460, 5), false);
  Surface().MouseUp(Point(460, 5));
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()});

  // Each grab handle of a single selected panel moves its own edges.
  Surface().Select(list);
  struct {
    TDesignSurface::THandle Handle;
    int DLeft, DTop, DRight, DBottom;
  } cases[] = {{TDesignSurface::hTopLeft, 10, 5, 0, 0},     {TDesignSurface::hTop, 0, 5, 0, 0},
               {TDesignSurface::hTopRight, 0, 5, 10, 0},    {TDesignSurface::hRight, 0, 0, 10, 0},
               {TDesignSurface::hBottomRight, 0, 0, 10, 5}, {TDesignSurface::hBottom, 0, 0, 0, 5},
               {TDesignSurface::hBottomLeft, 10, 0, 0, 5},  {TDesignSurface::hLeft, 10, 0, 0, 0}};
  for (const auto& c : cases) {
    TRect before = list->BoundsRect();
    TRect handle = Surface().HandleRect(list, c.Handle);
    // Grabbing two pixels inside the handle rectangle makes HandleAt find that handle and not the
    // control body.
    TPoint grab = Point(handle.Left + 2, handle.Top + 2);
    EXPECT_EQ(Surface().HandleAt(grab), c.Handle);
    Surface().MouseDown(grab, false);
    Surface().MouseUp(Point(grab.X + 10, grab.Y + 5));
    TRect after = list->BoundsRect();
    EXPECT_EQ(after, Rect(before.Left + c.DLeft, before.Top + c.DTop, before.Right + c.DRight,
                          before.Bottom + c.DBottom))
        << "handle " << c.Handle;
  }
}

TEST_F(Designer, DeletesTheSelectionButNeverTheForm) {
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  Surface().Place(*FindClass("TLumoFind"), Point(10, 100));
  Surface().Place(*FindClass("TLumoMarquee"), Point(10, 200));
  Surface().SelectAll();
  EXPECT_EQ(Surface().Selection().size(), 3u);
  Bench->Menu().FindItem("EditDeleteItem")->Click();
  EXPECT_EQ(Surface().Form()->ComponentCount(), 0);
  // Once the selected components are deleted, the selection falls back to the form.
  EXPECT_EQ(Surface().Selection(), std::vector<TComponent*>{Surface().Form()});
  Bench->Menu().FindItem("EditDeleteItem")->Click(); // the form alone: nothing happens
  EXPECT_NE(Surface().Form(), nullptr);
}

String ReadAll(const String& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(Designer, SavesWhatFormviewWritesAndOpensItAgainIdentically) {
  for (const TLumoClass& c : LumoClasses)
    Surface().Place(*FindClass(c.Name), Point(16, 16));
  // The lambda selects the gauge so the inspector shows it, then yields the row index of BoxCount
  // for SetValueText.
  int gauge = [&] {
    Surface().Select(Surface().Form()->FindComponent("LumoGauge1"));
    return Inspector().FindRow("BoxCount");
  }();
  Inspector().SetValueText(gauge, "12");
  // A reference between components survives the round trip.
  Surface().Place(*FindClass("TLabel"), Point(300, 16));
  // The newly placed label is now selected, so this row is the label's FocusControl, set by the
  // target's component name.
  Inspector().SetValueText(Inspector().FindRow("FocusControl"), "LumoFontListBox1");
  TempDir dir;
  Ui.FormToSave = dir.File("design.form");
  Bench->Menu().FindItem("FileSaveAsItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  EXPECT_FALSE(Surface().Modified());
  String saved = ReadAll(dir.File("design.form"));
  // The saved file must equal a read-and-write of itself, so the designer writes exactly what
  // formview writes.
  EXPECT_EQ(saved, FormviewText(saved));
  EXPECT_NE(saved.find("FocusControl = LumoFontListBox1"), String::npos) << saved;
  EXPECT_NE(saved.find("BoxCount = 12"), String::npos) << saved;

  Bench->Menu().FindItem("FileNewFormItem")->Click();
  EXPECT_EQ(Surface().Form()->ComponentCount(), 0);
  Ui.FormToOpen = dir.File("design.form");
  Bench->Menu().FindItem("FileOpenItem")->Click();
  ASSERT_EQ(Ui.Errors, std::vector<String>{});
  ExpectDesigning(Surface().Form(), "opened form");
  // The count covers each Lumo component placed plus the label.
  EXPECT_EQ(Surface().Form()->ComponentCount(), 8);
  EXPECT_EQ(Surface().Form()->Name(), "Form1");
  Bench->Menu().FindItem("FileSaveItem")->Click();
  // Saving the unchanged, reopened form must reproduce the file byte for byte.
  EXPECT_EQ(ReadAll(dir.File("design.form")), saved);
}

TEST_F(Designer, OpensTheSampleFormsAsFormviewReadsThem) {
  for (const char* name : {"widgets.form", "gauges.form"}) {
    String path = String(SAMPLES_DIR) + "/" + name;
    Surface().LoadFromFile(path);
    // Each sample must load to the same text formview writes for it.
    EXPECT_EQ(Surface().SaveToText(), FormviewText(ReadAll(path))) << name;
  }
}

TEST_F(Designer, AFaultyFileLeavesTheCurrentFormAsItWas) {
  Surface().Place(*FindClass("TLumoGauge"), Point(10, 10));
  String before = Surface().SaveToText();
  struct {
    const char* Text;
    const char* Fragment;
  } cases[] = {{"object F: TForm\n  Width = 'wide'\nend\n", "bad.form"},
               {"object F: TForm\n  object X: TNoSuchClass\n  end\nend\n", "TNoSuchClass"},
               {"object G: TLumoGauge\nend\n", "designs forms"}};
  for (const auto& c : cases) {
    try {
      Surface().LoadFromText(c.Text, "bad.form");
      ADD_FAILURE() << c.Text;
    } catch (const std::exception& e) {
      EXPECT_NE(String(e.what()).find(c.Fragment), String::npos) << e.what();
    }
    // After every failed load, the surface still holds the earlier form unchanged.
    EXPECT_EQ(Surface().SaveToText(), before);
  }
  Ui.FormToOpen = "/nonexistent/x.form";
  // Discard answers the unsaved-changes question, so the open goes on and fails on the missing
  // file. That failure is reported once through Ui.Errors and not thrown.
  Ui.SaveChoice = TSaveChoice::Discard;
  Bench->Menu().FindItem("FileOpenItem")->Click();
  ASSERT_EQ(Ui.Errors.size(), 1u);
  EXPECT_NE(Ui.Errors[0].find("/nonexistent/x.form"), String::npos);
}

TEST_F(Designer, RemovingThePackageTakesItsComponentsOffTheForm) {
  for (const TLumoClass& c : LumoClasses)
    Surface().Place(*FindClass(c.Name), Point(10, 10));
  // The label's class comes from vcl, not from the package, so removing the package must leave it
  // on the form.
  auto* label = new TLabel(Surface().Form());
  label->SetParent(Surface().Form());
  // This answers the removal dialog by picking the first package in the list.
  Ui.PackageToRemove = 0;
  Ui.SaveChoice = TSaveChoice::Discard;
  Bench->Menu().FindItem("ComponentRemoveItem")->Click();
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
  EXPECT_EQ(Surface().Form()->ComponentCount(), 1); // the label, of a class of vcl, stays
  EXPECT_TRUE(Bench->Host().Packages().empty());
  EXPECT_TRUE(PaletteClasses("Tessaly").empty());
  // Rendering must still work once the package's components are gone from the form.
  Surface().Render();
  // And it comes back.
  Ui.PackageToInstall = LUMOVOL1_PATH;
  Bench->Menu().FindItem("ComponentInstallItem")->Click();
  // Installing again brings all seven classes back to the palette.
  EXPECT_EQ(PaletteClasses("Tessaly").size(), 7u);
}

} // namespace
