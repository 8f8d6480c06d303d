// FindFirst/FindNext/FindClose, file-name masks and directory listings, on trees made for each test.
#include <vcl/SysUtils.h>

#include "FindFileSeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fresh directory under /tmp, removed with everything in it (however deep) at the end.
class TTempTree {
public:
  TTempTree() {
    char tmpl[] = "/tmp/findfile-XXXXXX";
    Root = ::mkdtemp(tmpl);
    Root += '/';
  }
  ~TTempTree() { std::system(("rm -rf '" + Root + "'").c_str()); }
  String Dir(const String& rel) const {
    String p = Root + rel;
    ::mkdir(p.c_str(), 0755);
    return p + '/';
  }
  String File(const String& rel) const {
    String p = Root + rel;
    int fd = ::open(p.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd >= 0) ::close(fd);
    return p;
  }
  String Root;
};

std::set<String> FindAll(const String& path, int attr) {
  std::set<String> names;
  TSearchRec rec;
  for (int rc = FindFirst(path, attr, rec); rc == 0; rc = FindNext(rec))
    names.insert(rec.Name);
  FindClose(rec);
  return names;
}

bool Found(const String& path, int attr, TSearchRec* out = nullptr) {
  TSearchRec rec;
  int rc = FindFirst(path, attr, rec);
  if (rc == 0 && out) *out = std::move(rec);
  FindClose(rec);
  return rc == 0;
}

// ---------------------------------------------------------------------------------------------------------

struct TMaskCase {
  const char* Mask;
  const char* Name;
  bool IgnoreCase;
  bool Expected;
};

TEST(FileMask, MatchesAsFindFirstDoes) {
  const TMaskCase cases[] = {
      {"*.*", "readme.txt", false, true},    {"*.*", "Makefile", false, true}, // with or without a dot
      {"*.*", ".hidden", false, true},       {"*.*", "..", false, true},
      {"*", "a.b.c", false, true},           {"*.txt", "a.txt", false, true},
      {"*.txt", "a.txt.bak", false, false},  {"*.txt", "a.TXT", false, false},
      {"*.txt", "a.TXT", true, true},        {"?x*", "ax", false, true},
      {"?x*", "axe.c", false, true},         {"?x*", "x", false, false},
      {"?x*", "bbx", false, false},          {"?x*", ".x", false, false}, // ? never stands for a dot
      {"a?c", "abc", false, true},           {"a?c", "ac", false, false},
      {"a??.txt", "a.txt", false, true},                                   // ? may match nothing before a dot
      {"a??.txt", "abcd.txt", false, false}, {"abc?", "abc", false, true}, // ... and at the end
      {"abc.*", "abc", false, true},         {"abc.*", "abc.def", false, true},
      {"abc.*", "abcdef", false, false},     {"*.", "noext", false, true},
      {"*.", "has.ext", false, false},       {"*.?", "a.b", false, true},
      {"*.?", "a.bc", false, false}, // a star before a dot never passes the last dot
      {"lib*.so", "libc.so", false, true},   {"lib*.so", "libc.so.6", false, false},
      {"*a*b*", "xxaxxbxx", false, true},    {"*a*b*", "xxbxxaxx", false, false},
      {"README", "README", false, true},     {"README", "readme", false, false},
      {"README", "readme", true, true},      {"na\nme", "na\nme", false, true},
      {"\xff*", "\xff\xfe", false, true},
  };
  for (const TMaskCase& c : cases)
    EXPECT_EQ(TFileMask(c.Mask).Matches(c.Name, c.IgnoreCase), c.Expected)
        << "mask '" << c.Mask << "' name '" << c.Name << "' ignoreCase " << c.IgnoreCase;
}

TEST(FileMask, LongMasksMatchLikeShortOnes) {
  String longMask = String(70, '?') + "*.c";
  EXPECT_TRUE(TFileMask(longMask).Matches(String(75, 'x') + ".c", false));
  EXPECT_TRUE(TFileMask(longMask).Matches(String(60, 'x') + ".c", false)); // the rest of the ? run: nothing
  EXPECT_FALSE(TFileMask(longMask).Matches(String(75, 'x') + ".h", false));
  EXPECT_FALSE(TFileMask(longMask).Matches(String(75, 'x') + ".c.h", false));
  EXPECT_TRUE(TFileMask(String(80, 'a') + "*").Matches(String(80, 'a') + "zz", false));
}

// ---------------------------------------------------------------------------------------------------------

class FindFirstTest : public ::testing::Test {
protected:
  void SetUp() override {
    T.File("readme.txt");
    T.File("Makefile");
    T.File("axe.c");
    T.File(".profile");
    T.Dir("sub");
    T.Dir(".git");
    ::symlink((T.Root + "sub").c_str(), (T.Root + "link").c_str());
  }
  TTempTree T;
};

TEST_F(FindFirstTest, MasksSelectNames) {
  const std::set<String> plain{"readme.txt", "Makefile", "axe.c", "link"};
  EXPECT_EQ(FindAll(T.Root + "*.*", 0), plain);
  EXPECT_EQ(FindAll(T.Root + "*", 0), plain);
  EXPECT_EQ(FindAll(T.Root + "?x*", 0), std::set<String>{"axe.c"});
  EXPECT_EQ(FindAll(T.Root + "*.TXT", 0), std::set<String>{}); // letter case counts here
  EXPECT_TRUE(FindAll(T.Root + "nothing*", faAnyFile).empty());
}

TEST_F(FindFirstTest, AttributeMaskAdmitsDirectoriesAndHiddenOnlyWhenAsked) {
  EXPECT_EQ(FindAll(T.Root + "*", faDirectory),
            (std::set<String>{"readme.txt", "Makefile", "axe.c", "link", "sub", ".", ".."}));
  EXPECT_EQ(FindAll(T.Root + "*", faHidden),
            (std::set<String>{"readme.txt", "Makefile", "axe.c", "link", ".profile"}));
  EXPECT_EQ(FindAll(T.Root + "*", faAnyFile).size(), 9u);
  EXPECT_FALSE(Found(T.Root + "sub", 0));
  EXPECT_TRUE(Found(T.Root + "sub", faDirectory));
  EXPECT_FALSE(Found(T.Root + ".profile", 0));
  EXPECT_TRUE(Found(T.Root + ".profile", faHidden));
}

TEST_F(FindFirstTest, ReportsAttributesOfEachKind) {
  TSearchRec rec;
  ASSERT_TRUE(Found(T.Root + "sub", faAnyFile, &rec));
  EXPECT_EQ(rec.Attr & (faDirectory | faHidden | faSymLink), faDirectory);
  ASSERT_TRUE(Found(T.Root + "link", faAnyFile, &rec)); // a link to a directory is no directory
  EXPECT_EQ(rec.Attr & (faDirectory | faSymLink), faSymLink);
  ASSERT_TRUE(Found(T.Root + ".git", faAnyFile, &rec));
  EXPECT_EQ(rec.Attr & (faDirectory | faHidden), faDirectory | faHidden);
  ASSERT_TRUE(Found(T.Root + ".", faAnyFile, &rec));
  EXPECT_EQ(rec.Attr & (faDirectory | faHidden), faDirectory);
  for (const char* mask : {"l*", "link"}) {
    ASSERT_TRUE(Found(T.Root + mask, faAnyFile, &rec)) << mask;
    EXPECT_EQ(rec.Name, "link");
    EXPECT_EQ(rec.Attr & faDirectory, 0) << mask;
  }
}

TEST_F(FindFirstTest, ExactNamesAndMasksAgree) {
  for (const char* name :
       {"readme.txt", "Makefile", "sub", ".git", "link", ".", "..", "README.TXT", "missing"})
    for (int attr : {0, faDirectory, faHidden, faAnyFile}) {
      String mask = String(name) + "*";
      bool direct = Found(T.Root + name, attr);
      bool listed = FindAll(T.Root + mask, attr).count(name) > 0;
      EXPECT_EQ(direct, listed) << name << " attr " << attr;
    }
}

TEST_F(FindFirstTest, FailedLookUpsCountAsAbsent) {
  TSearchRec rec;
  EXPECT_NE(FindFirst(T.Root + "missing/*", faAnyFile, rec), 0);
  EXPECT_NE(FindFirst(T.Root + "readme.txt/*", faAnyFile, rec), 0);
  EXPECT_NE(FindFirst(T.Root, faAnyFile, rec), 0); // no name at all
  EXPECT_NE(FindNext(rec), 0);
  FindClose(rec);
  FindClose(rec);
}

TEST_F(FindFirstTest, FindNextRunsOutAndSizesAreReported) {
  T.File("size.bin");
  ::truncate((T.Root + "size.bin").c_str(), 1234);
  TSearchRec rec;
  ASSERT_EQ(FindFirst(T.Root + "size.*", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Name, "size.bin");
  EXPECT_EQ(rec.Size, 1234);
  EXPECT_GT(rec.Time, 0);
  EXPECT_NE(FindNext(rec), 0);
  FindClose(rec);
}

TEST_F(FindFirstTest, OddNamesAreFoundByteForByte) {
  T.File("new\nline");
  T.File("bad\xff\xfe");
  EXPECT_TRUE(Found(T.Root + "new\nline", 0));
  EXPECT_EQ(FindAll(T.Root + "new*", 0), std::set<String>{"new\nline"});
  EXPECT_TRUE(Found(T.Root + "bad\xff\xfe", 0));
  EXPECT_EQ(FindAll(T.Root + "bad??", 0), std::set<String>{"bad\xff\xfe"});
}

// A FIFO named like a wanted file is found and never opened: opening it would block for good.
TEST_F(FindFirstTest, FifoIsFoundNotOpened) {
  ASSERT_EQ(::mkfifo((T.Root + "wanted.txt").c_str(), 0644), 0);
  ::alarm(20); // a hang fails the test instead of stalling the run
  TSearchRec rec;
  EXPECT_TRUE(Found(T.Root + "wanted.txt", faAnyFile, &rec));
  EXPECT_EQ(rec.Attr & faSysFile, faSysFile);
  EXPECT_EQ(FindAll(T.Root + "wanted.*", faAnyFile), std::set<String>{"wanted.txt"});
  EXPECT_FALSE(Found(T.Root + "wanted.txt", 0)); // a special file is a system entry
  ::alarm(0);
}

// ---------------------------------------------------------------------------------------------------------

TEST(DirectoryListing, ReadsWholeDirectoryAndClosesIt) {
  TTempTree t;
  for (int i = 0; i < 3000; ++i)
    t.File("file" + std::to_string(i));
  t.Dir("d");
  TDirectoryListing listing;
  ASSERT_TRUE(listing.Open(t.Root));
  ASSERT_TRUE(listing.Read());
  EXPECT_FALSE(listing.IsOpen());
  EXPECT_EQ(listing.Count(), 3000 + 1 + 2);
  EXPECT_TRUE(listing.Contains("file2999"));
  EXPECT_TRUE(listing.Contains("d"));
  EXPECT_FALSE(listing.Contains("FILE1"));
  int dirs = 0;
  for (int i = 0; i < listing.Count(); ++i)
    dirs += (listing.Attr(i) & faDirectory) != 0;
  EXPECT_EQ(dirs, 3); // d, . and ..
  EXPECT_FALSE(listing.IgnoresCase());
  EXPECT_FALSE(DirectoryIgnoresCase(t.Root));
}

TEST(DirectoryListing, LooksNamesUpWithoutOpeningThem) {
  TTempTree t;
  t.File("plain");
  ASSERT_EQ(::mkfifo((t.Root + "pipe").c_str(), 0644), 0);
  ::alarm(20);
  TDirectoryListing listing;
  ASSERT_TRUE(listing.Open(t.Root));
  ASSERT_TRUE(listing.Read(true));
  EXPECT_TRUE(listing.IsOpen());
  EXPECT_TRUE(listing.LookUp("plain"));
  EXPECT_TRUE(listing.LookUp("pipe"));
  EXPECT_FALSE(listing.LookUp("missing"));
  EXPECT_FALSE(listing.LookUp(""));
  EXPECT_TRUE(listing.MaySearch());
  listing.Close();
  EXPECT_FALSE(listing.LookUp("plain"));
  ::alarm(0);
}

TEST(DirectoryListing, IdentifiesDirectoriesAndRefusesLinksWhenAsked) {
  TTempTree t;
  String sub = t.Dir("sub");
  ::symlink(sub.c_str(), (t.Root + "link").c_str());
  TDirectoryListing a, b;
  ASSERT_TRUE(a.Open(sub));
  ASSERT_TRUE(b.Open(t.Root + "link/"));
  uint64_t devA, inoA, devB, inoB, self;
  ASSERT_TRUE(a.Identify(devA, inoA) && b.Identify(devB, inoB));
  EXPECT_EQ(devA, devB);
  EXPECT_EQ(inoA, inoB);
  ASSERT_TRUE(a.Read());
  ASSERT_TRUE(a.SelfInode(self)); // what the listing says of "." is the directory itself
  EXPECT_EQ(self, inoA);
  EXPECT_FALSE(a.Identify(devA, inoA)); // closed once read
  EXPECT_FALSE(b.Open(t.Root + "link/", true));
  EXPECT_FALSE(b.Open(t.Root + "missing/"));
  EXPECT_EQ(b.Count(), 0);
}

// A subdirectory opened through its open parent: the same directory as by its path; a link, a file or
// a name that is not there is refused.
TEST(DirectoryListing, OpensASubdirectoryInItsParent) {
  TTempTree t;
  String sub = t.Dir("sub");
  t.File("sub/inside");
  t.File("file");
  ::symlink(sub.c_str(), (t.Root + "link").c_str());
  TDirectoryListing parent, child, byPath;
  ASSERT_TRUE(parent.Open(t.Root));
  ASSERT_TRUE(child.OpenIn(parent, "sub"));
  ASSERT_TRUE(byPath.Open(sub));
  uint64_t dev1, ino1, dev2, ino2;
  ASSERT_TRUE(child.Identify(dev1, ino1) && byPath.Identify(dev2, ino2));
  EXPECT_EQ(std::make_pair(dev1, ino1), std::make_pair(dev2, ino2));
  ASSERT_TRUE(child.Read());
  EXPECT_TRUE(child.Contains("inside"));
  for (const char* refused : {"link", "file", "missing", ""})
    EXPECT_FALSE(child.OpenIn(parent, refused)) << refused;
  EXPECT_EQ(child.Count(), 0);
  parent.Close();
  EXPECT_FALSE(child.OpenIn(parent, "sub")); // the parent must be open
}

// Deeper than PATH_MAX: the look-ups still work, piece by piece.
TEST(DirectoryListing, PathsLongerThanPathMax) {
  TTempTree t;
  const String level = "level-directory";
  String path = t.Root;
  int fd = ::open(t.Root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
    int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    path += level + "/";
  }
  ::close(::openat(fd, "deep.txt", O_CREAT | O_WRONLY, 0644));
  ::close(fd);
  ASSERT_GT(path.size(), size_t(PATH_MAX));
  EXPECT_TRUE(Found(path + "deep.txt", 0));
  EXPECT_EQ(FindAll(path + "*.txt", 0), std::set<String>{"deep.txt"});
  TDirectoryListing listing;
  ASSERT_TRUE(listing.Open(path));
  ASSERT_TRUE(listing.Read());
  EXPECT_TRUE(listing.Contains("deep.txt"));
}

// A directory given up and opened again through its child's "..": the same directory, its entries kept;
// a directory that is no longer the one expected is refused.
TEST(DirectoryListing, ReopensThroughItsChild) {
  TTempTree t;
  t.Dir("sub");
  t.File("here");
  TDirectoryListing parent, child;
  ASSERT_TRUE(parent.Open(t.Root) && parent.Read(true));
  ASSERT_TRUE(child.OpenIn(parent, "sub"));
  uint64_t device, inode;
  ASSERT_TRUE(parent.Identify(device, inode));
  int count = parent.Count();
  parent.Close();
  EXPECT_FALSE(parent.ReopenAbove(child, device, inode + 1));
  EXPECT_FALSE(parent.IsOpen());
  ASSERT_TRUE(parent.ReopenAbove(child, device, inode));
  EXPECT_EQ(parent.Count(), count);
  EXPECT_TRUE(parent.LookUp("here"));
}

// A NUL would cut a name short at the system call: a path or name holding one names nothing.
TEST(DirectoryListing, NamesWithANulNameNothing) {
  TTempTree t;
  t.Dir("d");
  t.File("a.txt");
  const String nul("\0", 1);
  EXPECT_FALSE(Found(t.Root + "a.txt" + nul + "x", faAnyFile));
  EXPECT_FALSE(Found(t.Root + "a.*" + nul, faAnyFile));
  EXPECT_TRUE(Found(t.Root + "a.txt", faAnyFile));
  TDirectoryListing listing, inner;
  EXPECT_FALSE(listing.Open(t.Root + "d" + nul + "/"));
  ASSERT_TRUE(listing.Open(t.Root));
  EXPECT_FALSE(listing.LookUp("a.txt" + nul + "x"));
  EXPECT_FALSE(inner.OpenIn(listing, "d" + nul + "x"));
}

// ---------------------------------------------------------------------------------------------------------
// Case folding, asked of the file system. No file system here folds, so a seam stands in for one that
// does, as a FAT mount through FUSE does, which no table of file-system types can know.

int gCaseLookUps = 0;

// Found when the directory holds the name in any letter case.
int FoldingLookUp(int dirFd, const char* name) {
  ++gCaseLookUps;
  DIR* dir = ::fdopendir(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY));
  if (!dir) return errno;
  int rc = ENOENT;
  while (dirent* e = ::readdir(dir))
    if (::strcasecmp(e->d_name, name) == 0) rc = 0;
  ::closedir(dir);
  return rc;
}

class CaseFolding : public ::testing::Test {
protected:
  void SetUp() override { gCaseLookUps = 0; }
  void TearDown() override { findfileseam::CaseLookUp = nullptr; }
};

TEST_F(CaseFolding, DecidedByASwappedLookUpOfANameTheDirectoryHolds) {
  struct TCase {
    std::vector<String> Files;
    bool FileSystemFolds;
    bool Expected;
    int LookUps;
  } cases[] = {
      {{"Readme.txt", "x"}, true, true, 1},
      {{"Readme.txt"}, false, false, 0}, // this machine's own file system counts case
      {{"ab", "AB"}, true, false, 0},    // both spellings held: only where case counts
      // No letter to ask with: the kernel's flag, not set here, then the parent, which holds letters.
      {{"123", "4_5"}, true, true, 1},
      {{}, true, true, 1},
  };
  for (const TCase& c : cases) {
    TTempTree t;
    for (const String& f : c.Files)
      t.File(f);
    findfileseam::CaseLookUp = c.FileSystemFolds ? &FoldingLookUp : nullptr;
    gCaseLookUps = 0;
    TDirectoryListing listing;
    ASSERT_TRUE(listing.Open(t.Root) && listing.Read());
    String label = c.Files.empty() ? String("(empty)") : c.Files[0];
    EXPECT_EQ(listing.IgnoresCase(), c.Expected) << label;
    EXPECT_EQ(gCaseLookUps, c.LookUps) << label;
    EXPECT_EQ(DirectoryIgnoresCase(t.Root), c.Expected) << label;
  }
}

// What folding changes for a user: masks and names match whatever the case, in listings and FindFirst.
TEST_F(CaseFolding, MasksIgnoreCaseWhereTheDirectoryFolds) {
  TTempTree t;
  t.File("Readme.TXT");
  EXPECT_EQ(FindAll(t.Root + "README.*", faAnyFile), std::set<String>{});
  findfileseam::CaseLookUp = &FoldingLookUp;
  EXPECT_EQ(FindAll(t.Root + "README.*", faAnyFile), std::set<String>{"Readme.TXT"});
  TDirectoryListing listing;
  ASSERT_TRUE(listing.Open(t.Root) && listing.Read());
  EXPECT_TRUE(listing.Contains("readme.txt"));
}

} // namespace
