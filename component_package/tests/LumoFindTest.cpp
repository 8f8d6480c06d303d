// TLumoFind and lumofind on directory trees made by each test.
#include "FindFileSeam.h"
#include "LumoFind.h"
#include "MessageBoxAnswers.h"

#include <gtest/gtest.h>

#include "PrivateMounts.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sched.h>
#include <set>
#include <stdexcept>
#include <strings.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh directory under /tmp, removed with everything in it (however deep) at the end.
class TTempTree {
public:
  // `base`: where to make it; memory-backed file systems remove deep trees much faster.
  explicit TTempTree(const String& base = "/tmp") {
    String tmpl = base + "/lumofind-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
      tmpl = "/tmp/lumofind-XXXXXX";
      if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
    }
    Root = tmpl + '/';
  }
  ~TTempTree() { std::system(("rm -rf '" + Root + "'").c_str()); }
  // Makes every directory of `rel` ("a/b/c"); returns its path ending in "/".
  String Dir(const String& rel) const {
    String p = Root;
    size_t from = 0;
    while (from < rel.size()) {
      size_t to = rel.find('/', from);
      if (to == String::npos) to = rel.size();
      p += rel.substr(from, to - from) + "/";
      ::mkdir(p.c_str(), 0755);
      from = to + 1;
    }
    return p;
  }
  void File(const String& rel) const { ::close(::open((Root + rel).c_str(), O_CREAT | O_WRONLY, 0644)); }
  String Root;
};

// Every event as one line, "Name<TAB>argument...", in the order raised.
struct TRecorder {
  std::vector<String> Events;
  void Attach(TLumoFind& f) {
    auto notify = [this](const char* name) {
      return TNotifyEvent([this, name](TObject*) { Events.push_back(name); });
    };
    f.OnExecute = notify("OnExecute");
    f.OnEnd = notify("OnEnd");
    f.OnAbort = notify("OnAbort");
    f.BeforeMostLikely = notify("BeforeMostLikely");
    f.AfterMostLikely = notify("AfterMostLikely");
    f.BeforePaths = notify("BeforePaths");
    f.AfterPaths = notify("AfterPaths");
    f.OnChangeDirectory = [this](TObject*, const String& d) { Events.push_back("OnChangeDirectory\t" + d); };
    f.OnFoundMatch = [this](TObject*, int n, const String& d) {
      Events.push_back("OnFoundMatch\t" + IntToStr(n) + "\t" + d);
    };
  }
  std::vector<String> Entered() const {
    std::vector<String> dirs;
    for (const String& e : Events)
      if (e.rfind("OnChangeDirectory\t", 0) == 0) dirs.push_back(e.substr(18));
    return dirs;
  }
  int Count(const String& prefix) const {
    return static_cast<int>(std::count_if(Events.begin(), Events.end(),
                                          [&](const String& e) { return e.rfind(prefix, 0) == 0; }));
  }
};

size_t OpenDescriptors() {
  TSearchRec rec;
  size_t count = 0;
  for (int rc = FindFirst("/proc/self/fd/*", faAnyFile, rec); rc == 0; rc = FindNext(rec))
    ++count;
  FindClose(rec);
  return count;
}

std::set<String> Set(const TStrings* list) {
  std::vector<String> v = list->ToVector();
  return {v.begin(), v.end()};
}

// ---------------------------------------------------------------------------------------------------------
// Component model

TEST(LumoFindModel, PublishesItsPropertiesInOrderWithoutDefaults) {
  const std::vector<String> expected{
      "FilesToMatch",      "MaxNumberOfMatches", "TraverseMostLikely", "TraversePaths", "Paths",
      "FileNames",         "MostLikely",         "WaitWhenFinished",   "AbortButton",   "StartDescription",
      "EndDescription",    "DialogCaption",      "ConfirmAbort",       "FlatButtons",   "ShowDialog",
      "OnChangeDirectory", "OnFoundMatch",       "OnExecute",          "OnEnd",         "OnAbort",
      "BeforeMostLikely",  "AfterMostLikely",    "BeforePaths",        "AfterPaths"};
  TLumoFind finder(nullptr);
  const TPropList& props = TLumoFind::StaticClass().Properties();
  ASSERT_GE(props.size(), expected.size());
  std::vector<String> own;
  for (size_t i = props.size() - expected.size(); i < props.size(); ++i) {
    own.push_back(props[i].Name);
    EXPECT_FALSE(props[i].OrdDefault || props[i].StrDefault) << props[i].Name;
    if (props[i].Kind != TPropKind::Event && props[i].Kind != TPropKind::Object) {
      EXPECT_TRUE(props[i].IsStored(&finder)) << props[i].Name;
    }
  }
  EXPECT_EQ(own, expected);
  EXPECT_EQ(TLumoFind::StaticClass().FindProperty("Paths")->GetObject(&finder), finder.Paths());
}

TEST(LumoFindModel, RegistersOnThePalette) {
  LumoFind::Register();
  const auto& entries = RegisteredComponents();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const TPaletteEntry& e) {
    return e.Page == "Tessaly" && e.Class == &TLumoFind::StaticClass();
  }));
  EXPECT_EQ(FindClass("TLumoFind"), &TLumoFind::StaticClass());
}

TEST(LumoFindModel, ListSettersNormaliseAndCopy) {
  TLumoFind f(nullptr);
  TStringList paths{"/data", "/data/", "", "/a b "};
  f.SetPaths(&paths);
  EXPECT_EQ(f.Paths()->ToVector(), (std::vector<String>{"/data/", "/data/", "", "/a b /"}));
  EXPECT_EQ(paths.Get(0), "/data"); // the caller's list is untouched
  f.SetMostLikely(&paths);
  EXPECT_EQ(f.MostLikely()->ToVector(), f.Paths()->ToVector());
  f.FileNames()->Add("x"); // straight into the list: no normalisation, no lowering
  f.Paths()->Add("/raw");
  EXPECT_EQ(f.Paths()->Get(4), "/raw");

  TStringList two{"a.txt", "b.txt"};
  f.SetFilesToMatch(5);
  f.SetFileNames(&two);
  EXPECT_EQ(f.FilesToMatch(), 2);
  f.SetFilesToMatch(1);
  f.SetFileNames(&two);
  EXPECT_EQ(f.FilesToMatch(), 1);
  f.SetFilesToMatch(7); // a later assignment is not compared with the list
  EXPECT_EQ(f.FilesToMatch(), 7);
}

// ---------------------------------------------------------------------------------------------------------
// Matching

struct TNamesCase {
  std::vector<String> Names;
  int FilesToMatch;
  std::vector<String> Expected; // in MostLikely order
};

class LumoFindNames : public ::testing::Test {
protected:
  void SetUp() override {
    for (String d : {"both", "onlyb", "onlya", "none", "all"})
      T.Dir(d);
    for (String f : {"both/a.txt", "both/b.txt", "onlyb/b.txt", "onlya/a.txt", "none/c.txt", "all/a.txt",
                     "all/b.txt", "all/c.txt"})
      T.File(f);
  }
  TTempTree T;
};

TEST_F(LumoFindNames, NamesAndMasksCountInFileNamesOrder) {
  const TNamesCase cases[] = {
      {{"a.txt", "b.txt"}, 0, {"both", "onlyb", "onlya", "all"}},
      {{"a.txt", "b.txt"}, 1, {"both", "onlyb", "onlya", "all"}},
      {{"a.txt", "b.txt"}, 2, {"both", "all"}},
      {{"a.txt", "b.txt"}, 3, {}}, // more than there are names
      {{"a.txt", "b.txt", "c.txt"}, 2, {"both", "all"}},
      {{"*.txt"}, 0, {"both", "onlyb", "onlya", "none", "all"}},
      {{"?.txt", "c*"}, 2, {"none", "all"}},
      {{"A.TXT"}, 0, {}}, // letter case counts on this file system
      {{"../onlya/a.txt"}, 0, {"both", "onlyb", "onlya", "none", "all"}}, // joined as given
      {{"/a.txt"}, 0, {"both", "onlya", "all"}},                          // "dir//a.txt"
      {{"../none/c*"}, 0, {"both", "onlyb", "onlya", "none", "all"}},
      {{}, 0, {}},
  };
  const std::vector<String> order{"both", "onlyb", "onlya", "none", "all"};
  for (const TNamesCase& c : cases) {
    for (bool walk : {false, true}) {
      TLumoFind f(nullptr);
      TRecorder r;
      r.Attach(f);
      TStringList names;
      names.Assign(c.Names);
      f.SetFileNames(&names);
      f.SetFilesToMatch(c.FilesToMatch);
      TStringList dirs;
      for (const String& d : order)
        dirs.Add(T.Root + d);
      f.SetMostLikely(&dirs);
      f.SetTraverseMostLikely(walk);
      EXPECT_TRUE(f.Execute());
      std::vector<String> expected;
      for (const String& d : c.Expected)
        expected.push_back(T.Root + d + "/");
      String label = names.Text() + " FilesToMatch " + IntToStr(c.FilesToMatch) + (walk ? " walk" : "");
      EXPECT_EQ(f.FoundList()->ToVector(), expected) << label;
      EXPECT_EQ(r.Count("OnFoundMatch"), static_cast<int>(expected.size())) << label;
    }
  }
}

TEST_F(LumoFindNames, DirectoryReachedTwiceIsReportedOnce) {
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList names{"a.txt"}, likely{T.Root + "both", T.Root + "both/"}, paths{T.Root};
  f.SetFileNames(&names);
  f.SetMostLikely(&likely);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(Set(f.FoundList()), (std::set<String>{T.Root + "both/", T.Root + "onlya/", T.Root + "all/"}));
  EXPECT_EQ(r.Count("OnFoundMatch"), 3);
  EXPECT_EQ(f.FoundList()->Get(0), T.Root + "both/");
  EXPECT_EQ(r.Count("OnChangeDirectory\t" + T.Root + "both/"), 3);
}

// Many matches, each directory reached twice: the found list stays free of duplicates as it grows.
TEST(LumoFindMatch, ManyDirectoriesReachedTwiceAreEachFoundOnce) {
  TTempTree t;
  for (int i = 0; i < 300; ++i) {
    t.Dir("d" + IntToStr(i));
    t.File("d" + IntToStr(i) + "/x");
  }
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList names{"x"}, paths{t.Root, t.Root, t.Root + "d7"};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(f.FoundList()->Count(), 300);
  EXPECT_EQ(Set(f.FoundList()).size(), 300u);
  EXPECT_EQ(r.Count("OnFoundMatch"), 300);
  EXPECT_EQ(r.Count("OnFoundMatch\t300\t"), 1);
}

TEST(LumoFindMatch, DirectoriesDifferingOnlyInCaseAreBothFound) {
  TTempTree t;
  t.Dir("A");
  t.Dir("a");
  t.File("A/x.txt");
  t.File("a/x.txt");
  TLumoFind f(nullptr);
  TStringList names{"x.txt"}, paths{t.Root};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(Set(f.FoundList()), (std::set<String>{t.Root + "A/", t.Root + "a/"}));
}

// A directory is known by its device and inode: reached again through a link or a bind of it, it is
// reported once, under the path that reached it first.
TEST(LumoFindMatch, ADirectoryReachedThroughALinkIsFoundOnce) {
  TTempTree t;
  t.Dir("real");
  t.File("real/x.txt");
  ASSERT_EQ(::symlink((t.Root + "real").c_str(), (t.Root + "link").c_str()), 0);
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList names{"x.txt"}, paths{t.Root + "link", t.Root + "real"};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(f.FoundList()->ToVector(), std::vector<String>{t.Root + "link/"});
  EXPECT_EQ(r.Count("OnFoundMatch"), 1);
}

// An entry with a control character after its separator is joined to the names as it stands, and its key
// is the trimmed directory: the same key as the plain entry, so one match.
TEST(LumoFindMatch, KeyIsTheTrimmedDirectory) {
  TTempTree t;
  t.File("x.txt");
  t.File("\nx.txt");
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList names{"x.txt"};
  f.SetFileNames(&names);
  f.MostLikely()->Add(t.Root + "\n"); // straight into the list: no separator appended
  f.MostLikely()->Add(t.Root);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(f.FoundList()->ToVector(), std::vector<String>{t.Root});
  EXPECT_EQ(r.Count("OnFoundMatch"), 1);
  EXPECT_EQ(r.Entered(), (std::vector<String>{t.Root + "\n", t.Root}));
}

// Entries that reach the lists without the setters (added to the list object, or read from a form file)
// and lack the end separator are searched as the folders they name; the lists keep them as given.
TEST(LumoFindMatch, EntriesWithoutTheEndSeparatorAreSearchedAsFolders) {
  TTempTree t;
  t.Dir("tree/sub");
  t.File("tree/x.txt");
  t.File("tree/sub/x.txt");
  t.File("treex.txt"); // what joining without a separator would find
  const String entry = t.Root + "tree";
  struct TCase {
    const char* How;
    std::function<void(TLumoFind&)> Put;
    std::function<const TStrings*(TLumoFind&)> List;
  } cases[] = {
      {"Paths, added", [&](TLumoFind& f) { f.Paths()->Add(entry); }, [](TLumoFind& f) { return f.Paths(); }},
      {"MostLikely, added", [&](TLumoFind& f) { f.MostLikely()->Add(entry); },
       [](TLumoFind& f) { return f.MostLikely(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.How);
    TLumoFind f(nullptr);
    TRecorder r;
    r.Attach(f);
    TStringList names{"x.txt"};
    f.SetFileNames(&names);
    f.SetTraverseMostLikely(true);
    f.SetTraversePaths(true);
    c.Put(f);
    const String given = c.List(f)->Get(0);
    EXPECT_TRUE(f.Execute());
    EXPECT_EQ(f.FoundList()->ToVector(), (std::vector<String>{entry + "/", entry + "/sub/"}));
    EXPECT_EQ(r.Entered().front(), given + "/");
    EXPECT_EQ(c.List(f)->Get(0), given);
  }
}

// The same from a form file, searching a folder of the system's own.
TEST(LumoFindMatch, FormFilePathWithoutTheEndSeparatorFindsItsFiles) {
  const String folder = "/usr/share/common-licenses";
  ASSERT_EQ(::access((folder + "/GPL-3").c_str(), F_OK), 0) << "needs " << folder;
  const String text = "object Finder: TLumoFind\n"
                      "  FileNames.Strings = ('GPL-3')\n"
                      "  Paths.Strings = ('" +
                      folder + "')\nend\n";
  std::unique_ptr<TComponent> read(ReadComponentFromText(text, "Finder.form", nullptr));
  auto* f = dynamic_cast<TLumoFind*>(read.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Paths()->ToVector(), std::vector<String>{folder});
  EXPECT_TRUE(f->Execute());
  EXPECT_EQ(f->FoundList()->ToVector(), std::vector<String>{folder + "/"});
}

// ---------------------------------------------------------------------------------------------------------
// Stopping

class LumoFindStop : public ::testing::Test {
protected:
  void SetUp() override {
    for (String d : {"d1/sub", "d2/sub", "d3"})
      T.Dir(d);
    for (String f : {"d1/a.txt", "d2/a.txt", "d3/a.txt", "d1/sub/a.txt"})
      T.File(f);
    TStringList names{"a.txt"}, likely{T.Root + "d1", T.Root + "d2", T.Root + "d3"}, paths{T.Root};
    F.SetFileNames(&names);
    F.SetMostLikely(&likely);
    F.SetPaths(&paths);
    F.SetTraverseMostLikely(true);
    F.SetTraversePaths(true);
    R.Attach(F);
  }
  TTempTree T;
  TLumoFind F{nullptr};
  TRecorder R;
};

TEST_F(LumoFindStop, MatchLimitStopsDescentWithoutAbort) {
  F.SetMaxNumberOfMatches(1);
  EXPECT_TRUE(F.Execute());
  EXPECT_TRUE(F.LimitReached());
  EXPECT_FALSE(F.Aborted());
  EXPECT_EQ(R.Events,
            (std::vector<String>{"OnExecute", "BeforeMostLikely", "OnChangeDirectory\t" + T.Root + "d1/",
                                 "OnFoundMatch\t1\t" + T.Root + "d1/", "AfterMostLikely", "BeforePaths",
                                 "AfterPaths", "OnEnd"}));
}

TEST_F(LumoFindStop, MatchLimitCountsDistinctDirectories) {
  F.SetMaxNumberOfMatches(3);
  EXPECT_TRUE(F.Execute());
  EXPECT_EQ(F.FoundList()->ToVector(),
            (std::vector<String>{T.Root + "d1/", T.Root + "d1/sub/", T.Root + "d2/"}));
  EXPECT_EQ(R.Entered(), (std::vector<String>{T.Root + "d1/", T.Root + "d1/sub/", T.Root + "d2/"}));
  EXPECT_EQ(R.Count("OnAbort"), 0);
}

TEST_F(LumoFindStop, AbortFromChangeDirectory) {
  F.OnChangeDirectory = [this, inner = F.OnChangeDirectory](TObject* s, const String& d) {
    inner(s, d);
    if (d == T.Root + "d1/") F.Abort();
  };
  EXPECT_FALSE(F.Execute());
  EXPECT_TRUE(F.Aborted());
  // The name pass of the directory still runs; no descent, no other directory, OnAbort once.
  EXPECT_EQ(R.Events,
            (std::vector<String>{"OnExecute", "BeforeMostLikely", "OnChangeDirectory\t" + T.Root + "d1/",
                                 "OnFoundMatch\t1\t" + T.Root + "d1/", "OnAbort", "AfterMostLikely",
                                 "BeforePaths", "AfterPaths", "OnEnd"}));
  // The next run starts afresh.
  F.OnChangeDirectory = nullptr;
  EXPECT_TRUE(F.Execute());
  EXPECT_FALSE(F.Aborted());
  EXPECT_EQ(F.FoundList()->Count(), 4);
}

TEST_F(LumoFindStop, AbortDeepInTheWalkIsReportedOnce) {
  TStringList none;
  F.SetMostLikely(&none);
  F.OnChangeDirectory = [this](TObject*, const String& d) {
    if (d == T.Root + "d2/sub/") F.Abort();
  };
  EXPECT_FALSE(F.Execute());
  EXPECT_EQ(R.Count("OnAbort"), 1);
}

// An abort clicked while messages are pumped after the last directory is still reported.
TEST_F(LumoFindStop, AbortInTheLastPumpIsReported) {
  static TLumoFind* target = nullptr;
  target = &F;
  TStringList one{T.Root + "d3"}, none;
  F.SetMostLikely(&one);
  F.SetPaths(&none);
  LumoFind::ProcessMessagesHook = [] { target->Abort(); };
  bool result = F.Execute();
  LumoFind::ProcessMessagesHook = nullptr;
  EXPECT_FALSE(result);
  EXPECT_EQ(R.Events,
            (std::vector<String>{"OnExecute", "BeforeMostLikely", "OnChangeDirectory\t" + T.Root + "d3/",
                                 "OnFoundMatch\t1\t" + T.Root + "d3/", "OnAbort", "AfterMostLikely",
                                 "BeforePaths", "AfterPaths", "OnEnd"}));
}

TEST_F(LumoFindStop, MessagesArePumpedOncePerFinishedDirectory) {
  static int pumps = 0;
  pumps = 0;
  LumoFind::ProcessMessagesHook = [] { ++pumps; };
  TStringList none;
  F.SetMostLikely(&none);
  EXPECT_TRUE(F.Execute());
  LumoFind::ProcessMessagesHook = nullptr;
  EXPECT_EQ(pumps, static_cast<int>(R.Entered().size()));
  EXPECT_EQ(pumps, 6); // root, d1, d1/sub, d2, d2/sub, d3
}

// ---------------------------------------------------------------------------------------------------------
// The walk

TEST(LumoFindWalk, EntersDirectoriesOnlyAndReportsEachWithoutNames) {
  TTempTree t;
  for (String d : {"a/b", "c", ".hid/inner"})
    t.Dir(d);
  t.File("f.txt");
  t.File("a/g.txt");
  ::symlink((t.Root + "c").c_str(), (t.Root + "a/link").c_str());
  ::symlink("..", (t.Root + "c/up").c_str()); // a loop, were links followed
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList paths{t.Root};
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  std::vector<String> entered = r.Entered();
  std::sort(entered.begin(), entered.end());
  // No names: nothing matches, every directory is still entered. Hidden directories are not, as the walk's
  // directory look-up does not admit hidden entries; links, files, "." and ".." never are.
  EXPECT_EQ(entered, (std::vector<String>{t.Root, t.Root + "a/", t.Root + "a/b/", t.Root + "c/"}));
  EXPECT_EQ(f.FoundList()->Count(), 0);
  EXPECT_EQ(r.Count("OnFoundMatch"), 0);
}

TEST(LumoFindWalk, DepthFirstWithEachDirectoryBeforeItsSubdirectories) {
  TTempTree t;
  t.Dir("p/q/r");
  t.Dir("s");
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList paths{t.Root};
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  f.Execute();
  std::vector<String> e = r.Entered();
  auto at = [&](const String& d) { return std::find(e.begin(), e.end(), t.Root + d) - e.begin(); };
  EXPECT_EQ(at(""), 0);
  EXPECT_EQ(at("p/q/"), at("p/") + 1);
  EXPECT_EQ(at("p/q/r/"), at("p/") + 2);
}

TEST(LumoFindWalk, OddNamesAreKeptByteForByte) {
  TTempTree t;
  for (String d : {"new\nline", "bad\xff\xfe", "sp ace "}) {
    t.Dir(d);
    t.File(d + "/want.me");
  }
  TLumoFind f(nullptr);
  TStringList names{"want.*"}, paths{t.Root};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  f.Execute();
  EXPECT_EQ(Set(f.FoundList()),
            (std::set<String>{t.Root + "new\nline/", t.Root + "bad\xff\xfe/", t.Root + "sp ace /"}));
}

TEST(LumoFindWalk, FifoNamedLikeAWantedFileIsFoundNotOpened) {
  TTempTree t;
  t.Dir("f");
  ASSERT_EQ(::mkfifo((t.Root + "f/a.txt").c_str(), 0644), 0);
  ::alarm(20); // a hang fails the test instead of stalling the run
  for (bool walk : {false, true})
    for (const char* name : {"a.txt", "a.*"}) {
      TLumoFind f(nullptr);
      TStringList names{name}, likely{t.Root + "f"};
      f.SetFileNames(&names);
      f.SetMostLikely(&likely);
      f.SetTraverseMostLikely(walk);
      f.Execute();
      EXPECT_EQ(f.FoundList()->ToVector(), std::vector<String>{t.Root + "f/"}) << name << " walk " << walk;
    }
  ::alarm(0);
}

// 1,500 levels, the deeper half beyond PATH_MAX: searched right all the way down.
TEST(LumoFindWalk, VeryDeepTree) {
  TTempTree t("/dev/shm");
  const String level = "dddd";
  int fd = ::open(t.Root.c_str(), O_RDONLY | O_DIRECTORY);
  String path = t.Root;
  std::vector<String> wanted;
  for (int i = 1; i <= 1500; ++i) {
    ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
    int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    path += level + "/";
    if (i == 700 || i == 1400) {
      ::close(::openat(fd, "here.txt", O_CREAT | O_WRONLY, 0644));
      wanted.push_back(path);
    }
  }
  ::close(fd);
  ASSERT_GT(wanted[1].size(), size_t(PATH_MAX));
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  // However deep the walk, it holds only a bounded number of descriptors.
  size_t descriptorsBefore = OpenDescriptors(), mostDescriptors = 0;
  f.OnChangeDirectory = [&](TObject*, const String& d) {
    r.Events.push_back("OnChangeDirectory\t" + d);
    if (r.Events.size() % 100 == 0) mostDescriptors = std::max(mostDescriptors, OpenDescriptors());
  };
  TStringList names{"here.txt"}, paths{t.Root};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(f.FoundList()->ToVector(), wanted);
  EXPECT_EQ(r.Entered().size(), 1501u);
  EXPECT_LE(mostDescriptors, descriptorsBefore + 100);
}

// A bind mount of a directory inside itself: the directory is searched once. Its second path, the mount
// point, is announced and left at once: no match, no descent. Needs a private mount namespace, so it runs
// in a child process.
TEST(LumoFindWalk, BindMountLoopIsSearchedOnce) {
  TTempTree t;
  t.Dir("a/loop");
  t.File("w.txt");
  String report = InPrivateMounts(
      [&]() -> String {
        if (::mount(t.Root.c_str(), (t.Root + "a/loop").c_str(), nullptr, MS_BIND, nullptr) != 0)
          return "skip";
        TLumoFind f(nullptr);
        TRecorder r;
        r.Attach(f);
        TStringList paths{t.Root}, names{"w.txt"};
        f.SetPaths(&paths);
        f.SetFileNames(&names);
        f.SetTraversePaths(true);
        f.Execute();
        String entered;
        for (const String& d : r.Entered())
          entered += d + "\n";
        return entered + "found " + f.FoundList()->Text();
      },
      "skip");
  if (report == "skip") GTEST_SKIP() << "no private mount namespace here";
  TStringList parsed;
  parsed.SetText(report);
  std::vector<String> entered = parsed.ToVector();
  std::sort(entered.begin(), entered.end());
  EXPECT_EQ(entered, (std::vector<String>{t.Root, t.Root + "a/", t.Root + "a/loop/", "found " + t.Root}));
}

// ---------------------------------------------------------------------------------------------------------
// Handlers during a run

// A handler that empties the lists while the run goes through them: the run goes on with its own copies,
// whether the names are looked up one by one or answered from a listing.
TEST_F(LumoFindNames, HandlersMayEmptyTheListsDuringARun) {
  for (bool walk : {false, true}) {
    TLumoFind f(nullptr);
    TStringList names{"a.txt", "b.txt"}, likely{T.Root + "both", T.Root + "onlyb"}, paths{T.Root + "onlya"};
    f.SetFileNames(&names);
    f.SetMostLikely(&likely);
    f.SetPaths(&paths);
    f.SetFilesToMatch(2);
    f.SetTraverseMostLikely(walk);
    f.OnChangeDirectory = [&f](TObject*, const String&) {
      f.FileNames()->Clear();
      f.MostLikely()->Clear();
      f.Paths()->Clear();
    };
    EXPECT_TRUE(f.Execute());
    EXPECT_EQ(f.FoundList()->ToVector(), std::vector<String>{T.Root + "both/"}) << walk;
  }
}

// A NUL cuts a name short at the system call, so a name or an entry holding one (as a form file may
// give them) names nothing: nothing is found through it, though the entry is still entered.
TEST_F(LumoFindNames, NamesAndEntriesWithANulMatchNothing) {
  const String nul("\0", 1);
  struct TCase {
    std::vector<String> Names;
    String Entry;
  } cases[] = {
      {{"a.txt" + nul + "x"}, T.Root + "both/"},
      {{"a.*" + nul}, T.Root + "both/"},
      {{"a.txt"}, T.Root + "both" + nul + "/"},
      {{"*"}, T.Root + "both/" + nul},
  };
  for (const TCase& c : cases)
    for (bool walk : {false, true}) {
      TLumoFind f(nullptr);
      TRecorder r;
      r.Attach(f);
      TStringList names;
      names.Assign(c.Names);
      f.SetFileNames(&names);
      f.MostLikely()->Add(c.Entry);
      f.SetTraverseMostLikely(walk);
      EXPECT_TRUE(f.Execute());
      EXPECT_EQ(f.FoundList()->Count(), 0) << names.Text() << " in " << c.Entry;
      EXPECT_EQ(r.Entered().front(), c.Entry);
    }
}

// An empty entry names no directory: the working directory, which holds a match, is not searched.
TEST_F(LumoFindNames, EmptyEntryNamesNoDirectory) {
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir((T.Root + "both").c_str()), 0);
  TLumoFind f(nullptr);
  TRecorder r;
  r.Attach(f);
  TStringList names{"a.txt"}, paths{""};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  EXPECT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(f.FoundList()->Count(), 0);
  EXPECT_EQ(r.Entered(), std::vector<String>{""});
}

// Execute, StartSearch or SearchDirectory called from a handler of the running search is refused; the
// running search goes on undisturbed: its found list kept, each match reported once.
TEST_F(LumoFindStop, StartingAgainFromAHandlerIsRefused) {
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"Execute", [this] { F.Execute(); }},
      {"StartSearch", [this] { F.StartSearch(); }},
      {"SearchDirectory", [this] { F.SearchDirectory(T.Root, true); }},
  };
  for (const auto& [name, call] : calls) {
    R.Events.clear();
    int refused = 0;
    F.OnFoundMatch = [&, call = call](TObject*, int n, const String& d) {
      R.Events.push_back("OnFoundMatch\t" + IntToStr(n) + "\t" + d);
      try {
        call();
      } catch (const EInvalidOperation&) {
        ++refused;
      }
    };
    EXPECT_TRUE(F.Execute()) << name;
    EXPECT_EQ(Set(F.FoundList()),
              (std::set<String>{T.Root + "d1/", T.Root + "d1/sub/", T.Root + "d2/", T.Root + "d3/"}))
        << name;
    EXPECT_EQ(R.Count("OnFoundMatch"), 4) << name;
    EXPECT_EQ(R.Count("OnExecute"), 1) << name;
    EXPECT_EQ(refused, 4) << name;
  }
}

// An abort before a list's loop skips the loop and is reported once, as the loop is skipped; after the
// last loop nothing is skipped and nothing reported, though the run counts as aborted.
TEST_F(LumoFindStop, AbortBeforeAListLoopIsReportedOnce) {
  const std::vector<String> order{"OnExecute",   "BeforeMostLikely", "AfterMostLikely",
                                  "BeforePaths", "AfterPaths",       "OnEnd"};
  struct TCase {
    const char* Event;
    TNotifyEvent TLumoFind::*Field;
    size_t AbortAfter; // OnAbort comes right after this many events of `order`; 0: not at all
  } cases[] = {
      {"OnExecute", &TLumoFind::OnExecute, 2},
      {"BeforeMostLikely", &TLumoFind::BeforeMostLikely, 2},
      {"AfterMostLikely", &TLumoFind::AfterMostLikely, 4},
      {"BeforePaths", &TLumoFind::BeforePaths, 4},
      {"AfterPaths", &TLumoFind::AfterPaths, 0},
  };
  for (const TCase& c : cases) {
    R.Events.clear();
    R.Attach(F);
    F.*c.Field = [this, name = String(c.Event)](TObject*) {
      R.Events.push_back(name);
      F.Abort();
    };
    std::vector<String> expected = order;
    if (c.AbortAfter) expected.insert(expected.begin() + static_cast<long>(c.AbortAfter), "OnAbort");
    EXPECT_FALSE(F.Execute()) << c.Event;
    std::vector<String> seen;
    for (const String& e : R.Events)
      if (e.find('\t') == String::npos) seen.push_back(e);
    EXPECT_EQ(seen, expected) << c.Event;
    if (c.AbortAfter == 2) {
      EXPECT_EQ(R.Entered(), std::vector<String>{}) << c.Event;
    }
    // Aborted after the most likely places: those were searched (d1, d1/sub, d2, d2/sub, d3), no path was.
    if (c.AbortAfter == 4) {
      EXPECT_EQ(R.Entered().size(), 5u) << c.Event;
    }
  }
}

// A handler that clears its own event while it runs still runs to its end with what it captured.
TEST_F(LumoFindStop, HandlerThatClearsItsOwnEventRunsToItsEnd) {
  std::vector<String> seen;
  auto prefix = std::make_shared<String>("found "); // held by the handler alone
  F.OnFoundMatch = [this, &seen, prefix](TObject*, int, const String& d) {
    F.OnFoundMatch = nullptr;
    seen.push_back(*prefix + d);
  };
  prefix.reset();
  EXPECT_TRUE(F.Execute());
  EXPECT_EQ(seen, std::vector<String>{"found " + T.Root + "d1/"});
  EXPECT_EQ(F.FoundList()->Count(), 4);
}

// ---------------------------------------------------------------------------------------------------------
// Case folding, asked of the file system. No file system here folds letter case, so a seam stands in for
// the look-up in one that does, as a FAT mount through FUSE does.

int gCaseLookUps = 0;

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

TEST(LumoFindCase, WhereTheFileSystemFoldsNamesMatchAnyCaseAndKeysAreSpelledAsOnDisk) {
  TTempTree t;
  t.Dir("Music/sub");
  t.File("Music/Song.MP3");
  t.File("Music/sub/other");
  for (bool folds : {false, true}) {
    findfileseam::CaseLookUp = folds ? &FoldingLookUp : nullptr;
    gCaseLookUps = 0;
    TLumoFind f(nullptr);
    TRecorder r;
    r.Attach(f);
    TStringList names{"song.mp3"}, paths{t.Root};
    f.SetFileNames(&names);
    f.SetPaths(&paths);
    f.SetTraversePaths(true);
    EXPECT_TRUE(f.Execute());
    findfileseam::CaseLookUp = nullptr;
    std::vector<String> expected;
    if (folds) expected.push_back(t.Root + "Music/");
    EXPECT_EQ(f.FoundList()->ToVector(), expected) << folds;
    // Asked once per directory at most, not once per name or entry.
    EXPECT_LE(gCaseLookUps, static_cast<int>(r.Entered().size()));
  }
}

// A real FAT file system, made in an image and mounted through FUSE, below a folder whose name has
// lower-case letters: the part above the mount counts letter case, the part inside folds it.
class LumoFindFat : public ::testing::Test {
protected:
  void SetUp() override {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no usable /dev/fuse here";
    if (std::system("command -v fusefat >/dev/null && command -v mkfs.vfat >/dev/null") != 0)
      GTEST_SKIP() << "fusefat or mkfs.vfat is not installed (scripts/bootstrap installs them)";
    Mount = T.Root + "fatmnt/";
    ::mkdir(Mount.c_str(), 0755);
    String image = T.Root + "fat.img";
    if (std::system(("mkfs.vfat -C '" + image + "' 4096 >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "mkfs.vfat could not make an image";
    if (std::system(("timeout 20 fusefat -o rw+ '" + image + "' '" + Mount + "' >/dev/null 2>&1").c_str()) !=
        0)
      GTEST_SKIP() << "fusefat cannot mount here (FUSE mounts not permitted)";
    Mounted = true;
    // "Photos" holds only names without a letter, so its own listing cannot tell that it folds.
    for (const char* dir : {"Sub", "Photos"})
      ASSERT_EQ(::mkdir((Mount + dir).c_str(), 0755), 0) << dir;
    for (const char* file : {"Sub/readme.txt", "Photos/001"}) {
      int fd = ::open((Mount + file).c_str(), O_CREAT | O_WRONLY, 0644);
      ASSERT_GE(fd, 0) << file;
      ASSERT_EQ(::close(fd), 0);
    }
  }
  void TearDown() override {
    if (Mounted) {
      EXPECT_EQ(std::system(("timeout 20 fusermount -u '" + Mount + "'").c_str()), 0);
    }
  }
  std::vector<String> Find(const std::vector<String>& paths, const String& name, int* events = nullptr) {
    TLumoFind f(nullptr);
    TRecorder r;
    r.Attach(f);
    TStringList names{name}, list;
    for (const String& p : paths)
      list.Add(p);
    f.SetFileNames(&names);
    f.SetPaths(&list);
    f.SetTraversePaths(true);
    EXPECT_TRUE(f.Execute());
    if (events) *events = r.Count("OnFoundMatch");
    return f.FoundList()->ToVector();
  }
  TTempTree T;
  String Mount;
  bool Mounted = false;
};

TEST_F(LumoFindFat, PathsAreReportedAsTheFileSystemSpellsThem) {
  struct TCase {
    String Name;
  } cases[] = {{"readme.txt"}, {"README.TXT"}, {"ReadMe.*"}};
  for (const TCase& c : cases) {
    int events = 0;
    EXPECT_EQ(Find({T.Root}, c.Name, &events), std::vector<String>{Mount + "Sub/"}) << c.Name;
    EXPECT_EQ(events, 1) << c.Name;
  }
}

TEST_F(LumoFindFat, AFolderReachedByAnotherSpellingIsReportedOnce) {
  int events = 0;
  std::vector<String> found =
      Find({Mount + "Photos", Mount + "PHOTOS", Mount + "photos/", Mount}, "001", &events);
  EXPECT_EQ(found, std::vector<String>{Mount + "Photos/"});
  EXPECT_EQ(events, 1);
}

// ---------------------------------------------------------------------------------------------------------
// The walk against a changing tree, and at great depth

// A directory replaced by a link to another one just as the walk enters it: what is searched is the
// directory that was listed, which is gone, not what the link leads to.
TEST(LumoFindWalk, DirectorySwappedForALinkIsNotSearchedThroughIt) {
  TTempTree t;
  t.Dir("tree/a");
  t.Dir("elsewhere");
  t.File("elsewhere/want.txt");
  for (const char* name : {"want.txt", "want.*"}) {
    TLumoFind f(nullptr);
    TRecorder r;
    r.Attach(f);
    TStringList names{name}, paths{t.Root + "tree"};
    f.SetFileNames(&names);
    f.SetPaths(&paths);
    f.SetTraversePaths(true);
    f.OnChangeDirectory = [&](TObject*, const String& d) {
      r.Events.push_back("OnChangeDirectory\t" + d);
      if (d != t.Root + "tree/a/") return;
      ASSERT_EQ(::rename((t.Root + "tree/a").c_str(), (t.Root + "tree/gone").c_str()), 0);
      ASSERT_EQ(::symlink((t.Root + "elsewhere").c_str(), (t.Root + "tree/a").c_str()), 0);
    };
    EXPECT_TRUE(f.Execute());
    EXPECT_EQ(f.FoundList()->Count(), 0) << name;
    EXPECT_EQ(r.Entered(), (std::vector<String>{t.Root + "tree/", t.Root + "tree/a/"})) << name;
    ::unlink((t.Root + "tree/a").c_str());
    ::rename((t.Root + "tree/gone").c_str(), (t.Root + "tree/a").c_str());
  }
}

// 30,000 levels: searched right all the way down with a bounded number of descriptors. At level 100 the
// walk forks; whichever branch comes second is reached after the walk was far below level 100 and had
// given up its descriptor, so it is searched only if that level is taken back on the way up.
TEST(LumoFindWalk, ThirtyThousandLevels) {
  TTempTree t("/dev/shm");
  std::vector<String> wanted;
  int fd = ::open(t.Root.c_str(), O_RDONLY | O_DIRECTORY);
  String path = t.Root;
  auto chain = [&](int& at, String& p, int levels, const char* name) {
    for (int i = 0; i < levels; ++i) {
      ASSERT_EQ(::mkdirat(at, name, 0755), 0);
      int next = ::openat(at, name, O_RDONLY | O_DIRECTORY);
      ::close(at);
      at = next;
      p += String(name) + "/";
    }
    ::close(::openat(at, "here.txt", O_CREAT | O_WRONLY, 0644));
    wanted.push_back(p);
  };
  chain(fd, path, 100, "d");
  int fork = ::dup(fd);
  for (const char* branch : {"p", "q"}) {
    int at = ::dup(fork);
    String p = path;
    chain(at, p, branch[0] == 'p' ? 29'800 : 100, branch);
    ::close(at);
  }
  ::close(fork);
  ::close(fd);
  TLumoFind f(nullptr);
  size_t descriptorsBefore = OpenDescriptors(), mostDescriptors = 0, entered = 0;
  f.OnChangeDirectory = [&](TObject*, const String&) {
    if (++entered % 1000 == 0) mostDescriptors = std::max(mostDescriptors, OpenDescriptors());
  };
  TStringList names{"here.txt"}, paths{t.Root};
  f.SetFileNames(&names);
  f.SetPaths(&paths);
  f.SetTraversePaths(true);
  EXPECT_TRUE(f.Execute());
  // Compared whole, not printed: the deepest path is 60,000 characters long.
  EXPECT_EQ(f.FoundList()->Count(), 3);
  EXPECT_TRUE(Set(f.FoundList()) == std::set<String>(wanted.begin(), wanted.end()));
  EXPECT_EQ(entered, 1u + 100u + 29'800u + 100u);
  EXPECT_LE(mostDescriptors, descriptorsBefore + 100);
}

// ---------------------------------------------------------------------------------------------------------
// Progress view

struct TFakeView : TLumoFindView {
  std::vector<String> Calls;
  void ShowStage(const String& text) override { Calls.push_back("stage " + text); }
  void ShowDirectory(const String& d) override { Calls.push_back("dir " + d); }
  void ShowDescription(const String& text) override { Calls.push_back("description " + text); }
  void EndSearchModal() override { Calls.push_back("end"); }
};

TEST(LumoFindView, StartSearchReportsToTheDialog) {
  TTempTree t;
  t.Dir("x");
  TLumoFind f(nullptr);
  TFakeView view;
  f.SetDialog(&view);
  f.SetEndDescription("Finished");
  TStringList likely{t.Root + "x"}, paths{t.Root};
  f.SetMostLikely(&likely);
  f.SetPaths(&paths);
  EXPECT_TRUE(f.StartSearch());
  EXPECT_EQ(view.Calls,
            (std::vector<String>{"stage Attempting to look in most likely areas...", "dir " + t.Root + "x/",
                                 "stage Searching...", "dir " + t.Root, "description Finished"}));
  view.Calls.clear();
  f.OnChangeDirectory = [&f](TObject*, const String&) { f.Abort(); };
  EXPECT_FALSE(f.StartSearch());
  EXPECT_EQ(view.Calls.back(), "end");
}

// ---------------------------------------------------------------------------------------------------------
// The progress dialog

TEST(LumoFindDialogForm, LoadsTheDesignedLayout) {
  Application->Initialize();
  TfrmLumoFindDialog d(nullptr);
  EXPECT_EQ(d.Caption(), "LumoFind Dialog");
  EXPECT_EQ(d.BorderStyle(), bsSingle);
  EXPECT_TRUE(d.BorderIcons().Empty());
  EXPECT_EQ(d.Position(), poDesigned);
  EXPECT_EQ(TPoint(d.Left(), d.Top()), TPoint(233, 166));
  EXPECT_EQ(TPoint(d.ClientWidth(), d.ClientHeight()), TPoint(504, 164));
  EXPECT_EQ(d.aniFind->BoundsRect(), Bounds(12, 12, 48, 50));
  EXPECT_EQ(d.aniFind->CommonAVI(), aviFindFile);
  EXPECT_GE(d.aniFind->FrameCount(), 24);
  EXPECT_EQ(d.aniFind->StopFrame(), 23);
  EXPECT_FALSE(d.aniFind->Active());
  EXPECT_EQ(d.lblDescription->Parent(), d.GroupBox2);
  EXPECT_EQ(d.lblDescription->BoundsRect(), Bounds(8, 12, 413, 37));
  EXPECT_TRUE(d.lblDescription->WordWrap());
  EXPECT_EQ(d.lblDescription->Alignment(), taCenter);
  EXPECT_EQ(d.lblLabel->Parent(), d.GroupBox1);
  EXPECT_EQ(d.lblCurrentDirectory->BoundsRect(), Bounds(8, 28, 417, 14));
  for (TLabel* l : {d.lblDescription, d.lblLabel, d.lblCurrentDirectory}) {
    EXPECT_EQ(l->Caption(), "");
    EXPECT_FALSE(l->AutoSize());
    EXPECT_EQ(l->Font()->Name(), "Arial");
    EXPECT_TRUE(l->Font()->Style().Contains(fsBold));
  }
  EXPECT_EQ(d.spdOk->BoundsRect(), Bounds(223, 120, 89, 41));
  EXPECT_EQ(d.spdAbort->BoundsRect(), d.spdOk->BoundsRect());
  EXPECT_EQ(d.spdOk->Caption(), "Ok");
  EXPECT_EQ(d.spdAbort->Caption(), "Abort");
  for (TSpeedButton* b : {d.spdOk, d.spdAbort}) {
    EXPECT_EQ(b->NumGlyphs(), 2);
    EXPECT_EQ(b->Glyph()->Width(), 2 * 29);
    EXPECT_EQ(b->Glyph()->Height(), 34);
  }
  EXPECT_FALSE(d.tmrModal->Enabled());
  EXPECT_EQ(d.tmrModal->Interval(), 250);
}

// A finder over a small tree with the dialog on; a message box hook that answers from a queue.
class LumoFindDialog : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Application->RecordExceptions = true;
    Application->HandledExceptions.clear();
    for (String d : {"likely", "tree/a", "tree/b"})
      T.Dir(d);
    T.File("tree/a/x.txt");
    TStringList names{"x.txt"}, likely{T.Root + "likely"}, paths{T.Root + "tree"};
    F.SetFileNames(&names);
    F.SetMostLikely(&likely);
    F.SetPaths(&paths);
    F.SetTraversePaths(true);
    F.SetShowDialog(true);
    F.SetDialogCaption("Looking");
    F.SetStartDescription("Looking for x.txt");
    F.SetEndDescription("Finished");
    R.Attach(F);
    FormsBefore = Application->Forms().size();
  }
  void TearDown() override {
    EXPECT_EQ(F.Dialog(), nullptr);
    EXPECT_EQ(Application->Forms().size(), FormsBefore); // the dialog is freed
    EXPECT_EQ(Application->HandledExceptions, std::vector<String>{});
    Application->RecordExceptions = false;
  }
  TfrmLumoFindDialog* Dialog() const { return dynamic_cast<TfrmLumoFindDialog*>(F.Dialog()); }
  // Calls `fn` with the dialog on entering the directory whose path ends in `suffix`.
  void OnEntering(const String& suffix, std::function<void(TfrmLumoFindDialog*)> fn) {
    F.OnChangeDirectory = [this, suffix, fn](TObject*, const String& d) {
      R.Events.push_back("OnChangeDirectory\t" + d);
      if (d.size() >= suffix.size() && d.compare(d.size() - suffix.size(), suffix.size(), suffix) == 0)
        fn(Dialog());
    };
  }
  TTempTree T;
  TLumoFind F{nullptr};
  TRecorder R;
  TMessageBoxAnswers MessageBoxes;
  std::vector<TMessageDlgRequest>& Boxes = MessageBoxes.Boxes;
  std::deque<int>& Answers = MessageBoxes.Answers;
  size_t FormsBefore = 0;
};

TEST_F(LumoFindDialog, ShowsTheSettingsThenTheStageAndDirectoryLines) {
  F.SetAbortButton(true);
  F.SetFlatButtons(false);
  std::vector<String> seen;
  F.OnExecute = [&](TObject*) {
    TfrmLumoFindDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(d->Caption(), "Looking");
    EXPECT_EQ(d->lblDescription->Caption(), "Looking for x.txt");
    EXPECT_FALSE(d->spdOk->Visible());
    EXPECT_TRUE(d->spdAbort->Visible());
    EXPECT_FALSE(d->spdAbort->Flat());
    EXPECT_TRUE(d->aniFind->Active());
    EXPECT_EQ(d->Finder, &F);
  };
  F.OnChangeDirectory = [&](TObject*, const String& dir) {
    seen.push_back(Dialog()->lblLabel->Caption() + " | " + Dialog()->lblCurrentDirectory->Caption() + " | " +
                   dir);
  };
  EXPECT_TRUE(F.Execute());
  const String likely = "Attempting to look in most likely areas...", searching = "Searching...";
  std::vector<String> expected{likely + " | " + T.Root + "likely/ | " + T.Root + "likely/"};
  for (String d : {"tree/", "tree/a/", "tree/b/"})
    expected.push_back(searching + " | " + T.Root + d + " | " + T.Root + d);
  std::sort(expected.begin() + 2, expected.end());
  std::sort(seen.begin() + std::min<size_t>(2, seen.size()), seen.end()); // the listing's order
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(F.FoundList()->ToVector(), std::vector<String>{T.Root + "tree/a/"});
}

// Completed searches: without WaitWhenFinished the dialog closes by itself; with it, it shows "Done."
// and waits for Ok.
TEST_F(LumoFindDialog, WaitWhenFinishedBothWays) {
  EXPECT_TRUE(F.Execute());
  EXPECT_EQ(R.Count("OnEnd"), 1);

  F.SetWaitWhenFinished(true);
  F.SetAbortButton(true);
  bool checked = false;
  TTimer clicker(nullptr);
  clicker.SetInterval(20);
  clicker.SetOnTimer([&](TObject*) {
    TfrmLumoFindDialog* d = Dialog();
    if (!d || !d->spdOk->Visible()) return;
    checked = true;
    EXPECT_FALSE(d->spdAbort->Visible());
    EXPECT_EQ(d->lblLabel->Caption(), "Done.");
    EXPECT_EQ(d->lblCurrentDirectory->Caption(), "");
    EXPECT_EQ(d->lblDescription->Caption(), "Finished");
    EXPECT_FALSE(d->aniFind->Active());
    d->spdOk->Click();
  });
  EXPECT_TRUE(F.Execute());
  EXPECT_TRUE(checked);
  EXPECT_EQ(R.Count("OnExecute"), 2); // one search per Execute
}

TEST_F(LumoFindDialog, AbortWithoutConfirmationEndsTheSearch) {
  F.SetAbortButton(true);
  OnEntering("/tree/", [](TfrmLumoFindDialog* d) { d->spdAbort->Click(); });
  EXPECT_FALSE(F.Execute());
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(R.Count("OnAbort"), 1);
  EXPECT_EQ(R.Entered().back(), T.Root + "tree/"); // nothing entered after the click
  EXPECT_EQ(R.Events.back(), "OnEnd");
}

TEST_F(LumoFindDialog, AbortWithConfirmationAsksFirst) {
  struct TCase {
    int Answer;
    bool Completed;
  } cases[] = {{mrNo, true}, {mrYes, false}, {mrCancel, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    Boxes.clear();
    R.Events.clear();
    Answers = {c.Answer};
    F.SetAbortButton(true);
    F.SetConfirmAbort(true);
    OnEntering("/tree/", [](TfrmLumoFindDialog* d) {
      d->spdAbort->Click();
      d->FormActivate(d); // the dialog is active again after the box: no second search
    });
    EXPECT_EQ(F.Execute(), c.Completed);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Are you sure you want to abort search?");
    EXPECT_EQ(Boxes[0].Type, mtConfirmation);
    EXPECT_EQ(Boxes[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(Boxes[0].HelpContext, 0);
    EXPECT_EQ(R.Count("OnExecute"), 1);
    EXPECT_EQ(R.Entered().size(), c.Completed ? 4u : 2u);
  }
}

// Abort clicked before the dialog's timer has started the search, with ConfirmAbort on: a tick while the
// question is up does not start it; No starts it on the next tick, an answer that aborts never does. The
// test plays the timer's ticks itself.
TEST_F(LumoFindDialog, TheSearchNeverStartsUnderTheAbortQuestion) {
  struct TCase {
    int Answer;
    int Searches;
    TModalResult Result;
  } cases[] = {{mrNo, 1, mrOk}, {mrYes, 0, mrAbort}, {mrCancel, 0, mrAbort}};
  F.SetAbortButton(true);
  F.SetConfirmAbort(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Answer);
    R.Events.clear();
    TfrmLumoFindDialog d(nullptr);
    d.Finder = &F;
    d.FormActivate(&d);
    ASSERT_TRUE(d.tmrModal->Enabled());
    int searchesUnderQuestion = -1;
    SetMessageDlgHook([&](const TMessageDlgRequest&) {
      d.tmrModalTimer(d.tmrModal);
      searchesUnderQuestion = R.Count("OnExecute");
      return c.Answer;
    });
    d.spdAbortClick(&d);
    SetMessageDlgHook(nullptr);
    EXPECT_EQ(searchesUnderQuestion, 0);
    EXPECT_TRUE(d.tmrModal->Enabled()) << "the start waits for the next tick";
    d.tmrModalTimer(d.tmrModal);
    EXPECT_EQ(R.Count("OnExecute"), c.Searches);
    EXPECT_EQ(d.ModalResult(), c.Result);
  }
}

// An error from a handler must not leave a dialog without a close box open: the dialog goes, and
// Execute raises the error as it does without the dialog.
TEST_F(LumoFindDialog, AnErrorFromAHandlerClosesTheDialogAndLeavesExecute) {
  F.OnFoundMatch = [](TObject*, int, const String&) { throw EConvertError("handler failed"); };
  EXPECT_THROW(F.Execute(), EConvertError);
  F.SetShowDialog(false);
  EXPECT_THROW(F.Execute(), EConvertError);
}

// ---------------------------------------------------------------------------------------------------------
// lumofind

struct TRun {
  int Status = -1;
  String Out, Err;
};

// Runs lumofind with `args`; `interrupted`: it starts with an interrupt already pending; `unset`:
// environment variables it does not get; `terminateAfterMs`: it is sent SIGTERM that long after its start;
// `as`: the user it runs as (nullptr: this process's).
TRun RunLumofind(const std::vector<String>& args, bool interrupted = false,
                 const std::vector<String>& unset = {}, int terminateAfterMs = 0,
                 const passwd* as = nullptr) {
  char errName[] = "/tmp/lumofind-err-XXXXXX";
  int errFd = ::mkstemp(errName);
  int out[2];
  if (errFd < 0 || ::pipe(out) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(errFd, 2);
    ::close(out[0]);
    for (const String& name : unset)
      ::unsetenv(name.c_str());
    std::vector<char*> argv{const_cast<char*>(LUMOFIND_PATH)};
    for (const String& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (interrupted) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGINT);
      sigprocmask(SIG_BLOCK, &set, nullptr);
      ::raise(SIGINT); // stays pending across exec
    }
    if (as && (::setgid(as->pw_gid) != 0 || ::setuid(as->pw_uid) != 0)) ::_exit(126);
    ::execv(LUMOFIND_PATH, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (terminateAfterMs > 0) {
    ::usleep(static_cast<useconds_t>(terminateAfterMs) * 1000);
    ::kill(pid, SIGTERM);
  }
  TRun run;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
    run.Out.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ::lseek(errFd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(errFd, buf, sizeof buf)) > 0;)
    run.Err.append(buf, static_cast<size_t>(n));
  ::close(errFd);
  ::unlink(errName);
  return run;
}

class Lumofind : public ::testing::Test {
protected:
  void SetUp() override {
    T.Dir("x/deeper");
    T.Dir("y");
    T.File("x/a.txt");
    T.File("x/b.txt");
    T.File("x/deeper/a.txt");
    T.File("y/a.txt");
  }
  TTempTree T;
};

TEST_F(Lumofind, PrintsEachMatchingDirectoryOnceInTheOrderFound) {
  TRun r = RunLumofind({"--most-likely", T.Root + "y", "--path", T.Root + "x", "--traverse-paths", "a.txt"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, T.Root + "y/\n" + T.Root + "x/\n" + T.Root + "x/deeper/\n");
  r = RunLumofind(
      {"--path", T.Root + "x", "--path", T.Root + "x/", "--files-to-match", "5", "a.txt", "b.txt"});
  EXPECT_EQ(r.Status, 0) << r.Err; // five lowered to the two names given
  EXPECT_EQ(r.Out, T.Root + "x/\n");
  r = RunLumofind({"--path", T.Root, "--traverse-paths", "--max-matches", "1", "--", "*.txt"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 1);
}

TEST_F(Lumofind, EventsLineByLine) {
  TRun r = RunLumofind({"--events", "--most-likely", T.Root + "x", "--path", T.Root + "nowhere", "b.txt"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "OnExecute\nBeforeMostLikely\nOnChangeDirectory\t" + T.Root + "x/\nOnFoundMatch\t1\t" +
                       T.Root + "x/\nAfterMostLikely\nBeforePaths\nOnChangeDirectory\t" + T.Root +
                       "nowhere/\nAfterPaths\nOnEnd\n");
}

TEST_F(Lumofind, InterruptAbortsWithStatusOne) {
  TRun r = RunLumofind({"--events", "--path", T.Root, "--traverse-paths", "a.txt"}, true);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_NE(r.Out.find("\nOnAbort\n"), String::npos) << r.Out;
  EXPECT_TRUE(r.Out.size() > 6 && r.Out.substr(r.Out.size() - 6) == "OnEnd\n") << r.Out;
}

TEST_F(Lumofind, BadUsageGivesStatusTwoAndOneLine) {
  const std::vector<std::vector<String>> bad{
      {"--path", T.Root, "--bogus", "a"},
      {"--path", T.Root, "--files-to-match", "two", "a"},
      {"--path", T.Root, "--max-matches", "-1", "a"},
      {"--path", T.Root},
      {"a.txt"},
      {"--path"},
      {"--path", T.Root, "--wait", "a"},
      {"--path", "", "a"},
      {"--most-likely", "", "a"},
      {"--path", T.Root, "a", ""},
  };
  for (const auto& args : bad) {
    TRun r = RunLumofind(args);
    EXPECT_EQ(r.Status, 2) << args.back();
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err.rfind("lumofind: ", 0), 0u) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  }
  TRun r = RunLumofind({"--dialog", "--path", T.Root, "a.txt"}, false,
                       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Err, "lumofind: --dialog needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set\n");
}

// A directory the search must read and may not is named on standard error with the reason, like find
// does, and the run fails at its end; --quiet skips it without a word. A directory that is not there
// is no fault.
TEST_F(Lumofind, AnUnreadableDirectoryIsNamedAndFailsTheRunUnlessQuiet) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || !nobody)
    GTEST_SKIP() << "needs root and a user nobody, for whom root's folder is closed";
  ::chmod(T.Root.c_str(), 0755);
  String locked = T.Dir("x/\x1b[31mlocked");
  T.File("x/\x1b[31mlocked/a.txt");
  ::chmod(locked.c_str(), 0700);
  const String named = "lumofind: " + T.Root + "x/\\x1b[31mlocked/: Permission denied\n";
  struct {
    std::vector<String> Args;
    int Status;
    String Err;
  } cases[] = {
      {{"--path", T.Root + "x", "--traverse-paths", "a.txt"}, 1, named},
      {{"--path", locked, "*.txt"}, 1, named},
      {{"--quiet", "--path", T.Root + "x", "--traverse-paths", "a.txt"}, 0, ""},
      {{"-q", "--path", locked, "*.txt"}, 0, ""},
  };
  for (const auto& c : cases) {
    TRun r = RunLumofind(c.Args, false, {}, 0, nobody);
    EXPECT_EQ(r.Status, c.Status) << c.Args.back() << r.Err;
    EXPECT_EQ(r.Err, c.Err);
    // What could be read is searched all the same.
    if (c.Args.back() == "a.txt") {
      EXPECT_EQ(r.Out, T.Root + "x/\n" + T.Root + "x/deeper/\n");
    }
  }
}

// Not yet searching, the dialog still ends on an interrupt, and the search counts as aborted.
TEST_F(Lumofind, InterruptEndsTheDialog) {
  TRun r = RunLumofind({"--dialog", "--wait", "--path", T.Root, "a.txt"}, true);
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(r.Out, "");
}

// The dialog closes by itself when the search completes; the output is the same as without it.
TEST_F(Lumofind, DialogRunsTheSameSearch) {
  std::vector<String> args{"--most-likely", T.Root + "y",       "--path",
                           T.Root + "x",    "--traverse-paths", "a.txt"};
  TRun plain = RunLumofind(args);
  args.insert(args.begin(), {"--dialog", "--abort-button"});
  TRun shown = RunLumofind(args);
  EXPECT_EQ(shown.Status, 0) << shown.Err;
  EXPECT_EQ(shown.Out, plain.Out);
}

// lumofind as a running process: its output and error read as they come, signals sent when the test has
// seen what it waits for (never after a delay).
class TLumofindProcess {
public:
  // `stdoutPath`: standard output goes to this file instead of a pipe the test reads.
  explicit TLumofindProcess(const std::vector<String>& args, const char* stdoutPath = nullptr) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    Pid = ::fork();
    if (Pid == 0) {
      int target = stdoutPath ? ::open(stdoutPath, O_WRONLY) : out[1];
      ::dup2(target, 1);
      ::dup2(err[1], 2);
      ::close(out[0]);
      ::close(err[0]);
      std::vector<char*> argv{const_cast<char*>(LUMOFIND_PATH)};
      for (const String& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(LUMOFIND_PATH, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    OutFd = out[0];
    ErrFd = err[0];
  }
  ~TLumofindProcess() {
    if (Pid > 0 && !Waited) Wait();
  }
  // Reads standard output until it holds at least `bytes` bytes (or ends).
  void ReadOut(size_t bytes) {
    ReadUntil(OutFd, Out, [&] { return Out.size() >= bytes; });
  }
  // Reads until the stream holds `text`; false when it ended without it.
  bool ReadOutUntil(const String& text) {
    return ReadUntil(OutFd, Out, [&] { return Out.find(text) != String::npos; });
  }
  bool ReadErrUntil(const String& text) {
    return ReadUntil(ErrFd, Err, [&] { return Err.find(text) != String::npos; });
  }
  void Signal(int signal) const { ::kill(Pid, signal); }
  // Reads both streams to their end and returns the wait status.
  int Wait() {
    ReadUntil(OutFd, Out, [] { return false; });
    ReadUntil(ErrFd, Err, [] { return false; });
    ::waitpid(Pid, &Status, 0);
    Waited = true;
    return Status;
  }
  String Out, Err;

private:
  template <class F> bool ReadUntil(int fd, String& into, F done) {
    char buf[65536];
    while (!done()) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) return done();
      into.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  pid_t Pid = -1;
  int OutFd = -1, ErrFd = -1, Status = 0;
  bool Waited = false;
};

int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Names that would forge lines, fields or terminal control: one line per entry, escaped; valid UTF-8 as
// it is.
TEST_F(Lumofind, NamesArePrintedOneEntryALineEscaped) {
  struct TCase {
    String Name, Printed;
  } cases[] = {
      {"a\n/etc", "a\\n/etc"},
      {"tab\there", "tab\\there"},
      {"esc\x1b[31mred", "esc\\x1b[31mred"},
      {"back\\slash", "back\\\\slash"},
      {"bad\xff\xfe", "bad\\xff\\xfe"},
      {"c1\xc2\x9b", "c1\\xc2\\x9b"},
      {"del\x7f", "del\\x7f"},
      {"cr\r", "cr\\r"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"over\xc0\xaf", "over\\xc0\\xaf"},
  };
  for (const TCase& c : cases) {
    TTempTree t;
    t.Dir(c.Name);
    t.File(c.Name + "/want.me");
    TRun r = RunLumofind({"--path", t.Root, "--traverse-paths", "want.me"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, t.Root + c.Printed + "/\n") << c.Printed;
    r = RunLumofind({"--events", "--most-likely", t.Root + c.Name, "want.me"});
    EXPECT_NE(r.Out.find("\nOnFoundMatch\t1\t" + t.Root + c.Printed + "/\n"), String::npos) << r.Out;
    EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 8) << r.Out;
  }
}

TEST_F(Lumofind, NullSeparatedOutputIsRaw) {
  TTempTree t;
  for (String d : {"new\nline", "plain"}) {
    t.Dir(d);
    t.File(d + "/want.me");
  }
  for (const char* option : {"-0", "--null"}) {
    TRun r = RunLumofind(
        {option, "--most-likely", t.Root + "new\nline", "--most-likely", t.Root + "plain", "want.me"});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, t.Root + "new\nline/" + String(1, '\0') + t.Root + "plain/" + String(1, '\0'));
  }
  TRun r = RunLumofind({"-0", "--events", "--path", t.Root, "want.me"});
  EXPECT_EQ(r.Status, 2);
}

TEST_F(Lumofind, HelpStatesTheEscaping) {
  TRun r = RunLumofind({"--help"});
  EXPECT_EQ(r.Status, 0);
  for (const char* text : {"\\\\", "\\n", "\\xHH", "-0, --null", "Exit status"})
    EXPECT_NE(r.Out.find(text), String::npos) << text;
}

// Output that cannot be written is a failure, said so, also when it fails only at the last flush.
TEST_F(Lumofind, UnwritableOutputGivesStatusOne) {
  for (std::vector<String> args :
       {std::vector<String>{"--path", T.Root + "x", "a.txt"},
        std::vector<String>{"--events", "--path", T.Root, "--traverse-paths", "a.txt"},
        std::vector<String>{"--help"}}) {
    TLumofindProcess p(args, "/dev/full");
    int status = p.Wait();
    EXPECT_EQ(ExitCode(status), 1) << args[0];
    EXPECT_EQ(p.Err, "lumofind: cannot write the output: No space left on device\n") << args[0];
  }
}

class LumofindDeep : public ::testing::Test {
protected:
  // A chain of directories with long lines to print: lumofind blocks on a full pipe until the test reads.
  void SetUp() override {
    int fd = ::open(T.Root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kDepth; ++i) {
      ASSERT_EQ(::mkdirat(fd, "dddd", 0755), 0);
      int next = ::openat(fd, "dddd", O_RDONLY | O_DIRECTORY);
      ::close(fd);
      fd = next;
    }
    ::close(fd);
  }
  static constexpr int kDepth = 2000;
  TTempTree T{"/dev/shm"};
};

// The interrupt is noticed as the search enters the next directory, not once the whole chain below it
// is done: only the directories whose lines could be under way when it came are entered.
TEST_F(LumofindDeep, InterruptStopsAtTheNextDirectory) {
  ::alarm(120);
  TLumofindProcess p({"--events", "--path", T.Root, "--traverse-paths", "nothing"});
  p.ReadOut(256 * 1024);
  p.Signal(SIGINT);
  int status = p.Wait();
  ::alarm(0);
  EXPECT_EQ(ExitCode(status), 1) << p.Err;
  size_t entered = static_cast<size_t>(std::count(p.Out.begin(), p.Out.end(), '\n'));
  // Lines reach 5 bytes per level: what was read, a full pipe and the program's buffer hold at most the
  // first 500 levels.
  EXPECT_LT(entered, 500u);
  EXPECT_NE(p.Out.find("\nOnAbort\n"), String::npos);
  EXPECT_EQ(p.Out.substr(p.Out.size() - 6), "OnEnd\n");
  EXPECT_NE(p.Err.find("interrupted"), String::npos);
}

// A second interrupt ends the program at once, even while it is blocked writing its output.
TEST_F(LumofindDeep, SecondInterruptEndsAtOnce) {
  ::alarm(120);
  TLumofindProcess p({"--events", "--path", T.Root, "--traverse-paths", "nothing"});
  p.ReadOut(256 * 1024);
  p.Signal(SIGINT);
  ASSERT_TRUE(p.ReadErrUntil("interrupt again to end at once"));
  p.Signal(SIGINT);
  int status = p.Wait();
  ::alarm(0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

// An interrupt while the dialog waits for Ok after a completed search only closes the dialog: the search
// completed.
TEST_F(Lumofind, InterruptAfterACompletedSearchInTheDialog) {
  ::alarm(120);
  TLumofindProcess p({"--dialog", "--wait", "--events", "--path", T.Root, "a.txt"});
  ASSERT_TRUE(p.ReadOutUntil("OnEnd\n")) << p.Err;
  p.Signal(SIGINT);
  int status = p.Wait();
  ::alarm(0);
  EXPECT_EQ(ExitCode(status), 0) << p.Err;
  EXPECT_EQ(p.Out.find("OnAbort"), String::npos);
}

} // namespace
