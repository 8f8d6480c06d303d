// Recovery copies of unsaved forms: written once a change settles (on a clock the test turns), gone on
// save or discard, offered at the next start without touching the form's own file.
#include "WorkbenchFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

String ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return String((std::istreambuf_iterator<char>(in)), {});
}

class Recovery : public WorkbenchFixture {
protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    Surface().SetGridSize(0);
    Keep(*Bench);
  }
  void Keep(TWorkbench& bench) {
    bench.KeepRecoveryCopies(Folder.File("recovery"), [this] { return Now; });
    bench.OnRecoveryDue = [this](int64_t ms) { Due.push_back(ms); };
  }
  std::vector<fs::path> Copies() const {
    std::vector<fs::path> found;
    if (fs::exists(Folder.Path / "recovery"))
      for (const auto& e : fs::directory_iterator(Folder.Path / "recovery"))
        found.push_back(e.path());
    return found;
  }
  TempDir Folder{"design-recovery"};
  int64_t Now = 1000;
  std::vector<int64_t> Due;
};

TEST_F(Recovery, AChangeIsCopiedOnceItSettlesAndTheCopyGoesWithSaveOrDiscard) {
  String file = Folder.File("mine.form");
  Surface().Place(*FindClass("TLumoGauge"), Point(16, 16));
  Ui.FormToSave = file;
  Bench->Menu().FindItem("FileSaveAsItem")->Click();
  Surface().NudgeSelection(5, 0);
  ASSERT_FALSE(Due.empty());
  EXPECT_EQ(Due.back(), TRecoveryCopies::SettleMs);
  // Called back too early (another change came meanwhile): nothing yet, and asked again for the rest.
  Now += TRecoveryCopies::SettleMs - 1;
  Bench->WriteRecoveryIfSettled();
  EXPECT_TRUE(Copies().empty());
  EXPECT_EQ(Due.back(), 1);
  Now += 1;
  Bench->WriteRecoveryIfSettled();
  ASSERT_EQ(Copies().size(), 1u);
  String copy = ReadText(Copies()[0]);
  EXPECT_NE(copy.find("file " + file + "\n"), String::npos) << copy;
  EXPECT_NE(copy.find(Surface().SaveToText()), String::npos);
  EXPECT_EQ(Bench->Recovery()->OwnPath(), Copies()[0].string());
  // The user's file is the one they saved.
  EXPECT_EQ(ReadText(file).find("Left = 21"), String::npos);
  // Each way back to the file removes the copy: undo to the saved state, a save, a discard.
  struct {
    const char* What;
    std::function<void()> Do;
  } ways[] = {
      {"undo", [&] { Surface().Undo(); }},
      {"save", [&] { Bench->Menu().FindItem("FileSaveItem")->Click(); }},
      {"discard",
       [&] {
         Ui.SaveChoice = TSaveChoice::Discard;
         EXPECT_TRUE(Bench->CloseQuery());
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.What);
    Surface().NudgeSelection(0, 3);
    Now += TRecoveryCopies::SettleMs;
    Bench->WriteRecoveryIfSettled();
    ASSERT_EQ(Copies().size(), 1u);
    way.Do();
    EXPECT_TRUE(Copies().empty());
  }
  EXPECT_EQ(Ui.Errors, std::vector<String>{});
}

TEST_F(Recovery, TheNextStartOffersTheCopyAndNeverWritesTheUsersFile) {
  String file = Folder.File("mine.form");
  std::ofstream(file) << "object Form1: TForm\nend\n";
  Surface().LoadFromFile(file);
  Surface().Place(*FindClass("TButton"), Point(16, 16));
  Bench->WriteRecoveryNow(); // as on SIGTERM: whether or not the change settled
  ASSERT_EQ(Copies().size(), 1u);
  String changed = Surface().SaveToText();
  // A workbench of its own copies is not asked about them; another one is: here the copy looks left by a
  // process long gone.
  EXPECT_FALSE(Bench->OfferRecovery());
  fs::path left = Folder.Path / "recovery" / "form-left.recovery";
  String text = ReadText(Copies()[0]);
  std::ofstream(left) << text.replace(text.find("pid "),
                                      text.find('\n', text.find("pid ")) - text.find("pid "), "pid 0");
  fs::remove(Bench->Recovery()->OwnPath());
  struct {
    TRestoreChoice Choice;
    bool Restored, CopyStays;
  } answers[] = {{TRestoreChoice::Later, false, true},
                 {TRestoreChoice::Discard, false, false},
                 {TRestoreChoice::Restore, true, false}};
  String leftText = ReadText(left);
  for (const auto& a : answers) {
    SCOPED_TRACE(static_cast<int>(a.Choice));
    std::ofstream(left) << leftText;
    Ui = {};
    Ui.RestoreChoice = a.Choice;
    TWorkbench next;
    next.SetUi(&Ui);
    Keep(next);
    EXPECT_EQ(next.OfferRecovery(), a.Restored);
    ASSERT_EQ(Ui.Questions.size(), 1u);
    EXPECT_NE(Ui.Questions[0].find("the form " + file), String::npos) << Ui.Questions[0];
    EXPECT_EQ(fs::exists(left), a.CopyStays);
    if (a.Restored) {
      EXPECT_EQ(next.Surface().SaveToText(), changed);
      EXPECT_EQ(next.Surface().FileName(), file);
      EXPECT_TRUE(next.Surface().Modified());
      // Its own copy took the place of the one restored.
      EXPECT_TRUE(fs::exists(next.Recovery()->OwnPath()));
      Ui.SaveChoice = TSaveChoice::Discard;
      EXPECT_TRUE(next.CloseQuery());
    }
    EXPECT_EQ(ReadText(file), "object Form1: TForm\nend\n");
    next.SetUi(nullptr);
  }
  EXPECT_TRUE(Copies().empty());
}

TEST_F(Recovery, ACopyThatIsNoneIsReportedAndLeftAlone) {
  fs::create_directories(Folder.Path / "recovery");
  struct {
    const char* Name;
    const char* Text;
  } copies[] = {
      {"form-1.recovery", "some other text\n"},
      {"form-2.recovery",
       "workbench recovery copy\npid 0\ntime 5\nfile \n\nobject F: TForm\n  NoSuchProperty = 1\nend\n"}};
  for (const auto& c : copies)
    std::ofstream(Folder.Path / "recovery" / c.Name) << c.Text;
  Ui.RestoreChoice = TRestoreChoice::Restore;
  EXPECT_FALSE(Bench->OfferRecovery());
  ASSERT_EQ(Ui.Errors.size(), 2u);
  EXPECT_NE(Ui.Errors[0].find("not a recovery copy"), String::npos) << Ui.Errors[0];
  EXPECT_NE(Ui.Errors[1].find("NoSuchProperty"), String::npos) << Ui.Errors[1];
  EXPECT_NE(Ui.Errors[1].find("stays"), String::npos) << Ui.Errors[1];
  EXPECT_EQ(Copies().size(), 2u);
}

} // namespace
