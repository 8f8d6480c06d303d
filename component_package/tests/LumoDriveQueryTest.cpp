/*
 * Tests TLumoDriveQuery against a mount table and a block-device directory that each test writes
 * under a fresh temporary directory, so results do not depend on the host's disks. The fixture
 * points the query at these files through SetDriveTableSource, and UseMounts can swap the table
 * partway through a test. Find reuses a single query object, setting the kinds and running the
 * search before it reads MatchingDrives. The later tests need no fixture: they check the published
 * property data, a round trip through form text, and palette registration.
 */
#include "LumoDriveQuery.h"

#include <vcl/WinDrives.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A machine with fixed drives c: and d:, a removable e:, a CD-ROM f:, a network share g:, a RAM disk h:
// and a volume of undetermined kind i:.
const char* const SampleMounts = "20 1 0:20 / /proc rw - proc proc rw\n"
                                 "21 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                 "22 21 8:3 / /home rw - ext4 /dev/sda3 rw\n"
                                 "23 21 8:17 / /media/card rw - vfat /dev/sdb1 rw\n"
                                 "24 21 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
                                 "25 21 0:50 / /mnt/share rw - cifs //server/share rw\n"
                                 "26 21 0:30 / /scratch rw - tmpfs tmpfs rw\n"
                                 "27 21 0:80 / /mnt/odd rw - fuse.oddfs oddfs rw\n";

class TDriveQueryTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/drivequery-test-XXXXXX";
    // mkdtemp fills in the XXXXXX of `pattern` in place, so `pattern` then holds the path it
    // created. A failed ASSERT here ends SetUp before any file is written.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    // These files mark sdb as removable, with sdb1 as its partition numbered 8:17. That number
    // matches the device field of the vfat line in SampleMounts, the volume the tests expect on
    // e:.
    Write("sysblock/sdb/removable", "1\n");
    Write("sysblock/sdb/dev", "8:16\n");
    Write("sysblock/sdb/sdb1/dev", "8:17\n");
    Write("sysblock/sdb/sdb1/partition", "1\n");
    UseMounts(SampleMounts);
  }
  void TearDown() override {
    SetDriveTableSource("", "");
    fs::remove_all(Dir);
  }
  void Write(const fs::path& rel, const String& text) {
    fs::create_directories((Dir / rel).parent_path());
    std::ofstream(Dir / rel) << text;
  }
  // Each call overwrites the same mountinfo file and points the source at it again. This lets a
  // test replace every volume while it runs.
  void UseMounts(const String& table) {
    Write("mountinfo", table);
    SetDriveTableSource((Dir / "mountinfo").string(), (Dir / "sysblock").string());
  }
  // The query is shared by every Find call in a test, so a result also shows that an earlier call
  // left nothing behind.
  std::vector<String> Find(TDriveTypes kinds) {
    Query.SetDriveTypesToFind(kinds);
    Query.ReturnMatchingDrives();
    return Query.MatchingDrives()->ToVector();
  }

  fs::path Dir;
  TLumoDriveQuery Query{nullptr};
};

// Turns each letter into a root path, e.g. "cd" gives {"c:\\", "d:\\"} and "" gives an empty
// vector.
std::vector<String> Roots(const char* letters) {
  std::vector<String> r;
  for (const char* p = letters; *p; ++p)
    r.push_back(String(1, *p) + ":\\");
  return r;
}

TEST_F(TDriveQueryTest, ListsTheRootsOfTheKindsAskedForInLetterOrder) {
  const std::pair<TDriveTypes, const char*> cases[] = {
      {{}, ""},
      {{dtFixed}, "cd"},
      {{dtRemovable}, "e"},
      {{dtCDROM}, "f"},
      {{dtNetwork}, "g"},
      {{dtRAMDrive}, "h"},
      {{dtNetwork, dtRemovable}, "eg"},
      // a:, b: and every letter past i: have no volume, and a letter without a volume is unknown too.
      {{dtUnknown}, "abijklmnopqrstuvwxyz"},
      {{dtRemovable, dtCDROM, dtNetwork, dtFixed, dtRAMDrive, dtUnknown}, "abcdefghijklmnopqrstuvwxyz"},
  };
  for (auto [kinds, letters] : cases) {
    SCOPED_TRACE(letters);
    EXPECT_EQ(Find(kinds), Roots(letters));
  }
}

TEST_F(TDriveQueryTest, EachCallReplacesTheList) {
  EXPECT_EQ(Find({dtFixed}), Roots("cd"));
  EXPECT_EQ(Find({dtFixed}), Roots("cd"));
  EXPECT_EQ(Find({dtCDROM}), Roots("f"));
  UseMounts("21 1 8:2 / / rw - ext4 /dev/sda2 rw\n"); // the other volumes are gone
  EXPECT_EQ(Find({dtFixed, dtCDROM}), Roots("c"));
  EXPECT_EQ(Find({}), Roots(""));
}

// This covers both the empty set and a set holding dtUnknown, which has to cover letters with no
// volume. In each case exactly one read of the table is expected.
TEST_F(TDriveQueryTest, OneCallReadsTheMountTableOnce) {
  for (TDriveTypes kinds : {TDriveTypes{}, TDriveTypes{dtFixed, dtUnknown}}) {
    unsigned long before = DriveTableReads();
    Find(kinds);
    EXPECT_EQ(DriveTableReads() - before, 1u);
  }
}

// Only a lone letter, in either case, is looked up. An empty string, a colon, a root, two letters,
// a path or a trailing NUL all give dtUnknown.
TEST_F(TDriveQueryTest, TellsTheKindOfOneLetter) {
  const std::pair<String, TDriveType> cases[] = {
      {"c", dtFixed},
      {"C", dtFixed},
      {"d", dtFixed},
      {"e", dtRemovable},
      {"f", dtCDROM},
      {"g", dtNetwork},
      {"h", dtRAMDrive},
      {"i", dtUnknown},
      {"j", dtUnknown},
      {"a", dtUnknown},
      {"", dtUnknown},
      {"c:", dtUnknown},
      {"c:\\", dtUnknown},
      {"cd", dtUnknown},
      {"c:\\windows", dtUnknown},
      {String("c:\\\0", 4), dtUnknown},
  };
  for (const auto& [drive, kind] : cases)
    EXPECT_EQ(Query.ReturnDriveType(drive), kind) << "'" << drive << "'";
}

TEST_F(TDriveQueryTest, AnUnreadableMountTableLeavesEveryLetterUnknown) {
  // With no readable table, every letter is unknown, so asking for dtUnknown lists all 26.
  SetDriveTableSource((Dir / "missing").string(), "");
  EXPECT_EQ(Query.ReturnDriveType("c"), dtUnknown);
  EXPECT_EQ(Find({dtFixed}), Roots(""));
  EXPECT_EQ(Find({dtUnknown}).size(), 26u);
}

// Besides the starting state, this checks the published metadata: DriveTypesToFind is a set
// property that is stored even when empty, and MatchingDrives is not published.
TEST(LumoDriveQuery, StartsEmptyAndPublishesTheKindsAlwaysStored) {
  TLumoDriveQuery q(nullptr);
  EXPECT_TRUE(q.DriveTypesToFind().Empty());
  EXPECT_EQ(q.MatchingDrives()->Count(), 0);
  const TPropInfo* p = TLumoDriveQuery::StaticClass().FindProperty("DriveTypesToFind");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Kind, TPropKind::Set);
  EXPECT_EQ(p->Enum->NameOf(dtRAMDrive), "dtRAMDrive");
  EXPECT_TRUE(p->IsStored(&q)); // no declared default: even the empty set is written
  EXPECT_EQ(TLumoDriveQuery::StaticClass().FindProperty("MatchingDrives"), nullptr);
}

TEST(LumoDriveQuery, KindsSurviveAFormFile) {
  TComponent owner(nullptr);
  owner.SetName("Form1");
  auto* q = new TLumoDriveQuery(&owner);
  q->SetName("DriveQuery1");
  q->SetDriveTypesToFind({dtCDROM, dtUnknown});
  String text = WriteComponentToText(q);
  EXPECT_NE(text.find("DriveTypesToFind = [dtCDROM, dtUnknown]"), String::npos) << text;
  // The unique_ptr owns the component that was read back, which is separate from `q`.
  std::unique_ptr<TComponent> copy(ReadComponentFromText(text, "DriveQuery1.form", nullptr));
  auto* read = dynamic_cast<TLumoDriveQuery*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->DriveTypesToFind(), (TDriveTypes{dtCDROM, dtUnknown}));
}

// Register is expected to put the class on the "Tessaly" page and make it findable by name.
TEST(LumoDriveQuery, RegistersOnThePalettePage) {
  LumoDriveQuery::Register();
  const auto& all = RegisteredComponents();
  auto it = std::find_if(all.begin(), all.end(),
                         [](const TPaletteEntry& e) { return e.Class == &TLumoDriveQuery::StaticClass(); });
  ASSERT_NE(it, all.end());
  EXPECT_EQ(it->Page, "Tessaly");
  EXPECT_EQ(FindClass("TLumoDriveQuery"), &TLumoDriveQuery::StaticClass());
}

} // namespace
