#include <vcl/Classes.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A component that records what happens to it, so ownership order can be checked.
std::vector<String> gLog;

class TProbe : public TComponent {
  VCL_DECLARE_CLASS(TProbe, TComponent)
  using TComponent::TComponent;
  ~TProbe() override { gLog.push_back("free " + Name()); }
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove) gLog.push_back(Name() + " heard " + c->Name());
  }
};
VCL_IMPLEMENT_COMPONENT(TProbe, TComponent) {}

TEST(Component, OwnerFreesWhatItOwnsLastCreatedFirst) {
  gLog.clear();
  auto* owner = new TProbe(nullptr);
  owner->SetName("Owner");
  for (const char* n : {"A", "B", "C"})
    (new TProbe(owner))->SetName(n);
  ASSERT_EQ(owner->ComponentCount(), 3);
  delete owner;
  // The owner's own destructor body runs first; its parts go after, last created first.
  EXPECT_EQ(gLog, (std::vector<String>{"free Owner", "free C", "free B", "free A"}));
}

TEST(Component, FreeingEarlyLeavesTheOwnerAndNotifiesOnce) {
  gLog.clear();
  TProbe owner(nullptr);
  owner.SetName("Owner");
  auto* a = new TProbe(&owner);
  a->SetName("A");
  auto* b = new TProbe(&owner);
  b->SetName("B");
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), b);
  EXPECT_EQ(gLog, (std::vector<String>{"free A", "B heard A", "Owner heard A"}));
}

TEST(Component, NamesAreIdentifiersUniqueWithinTheOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Button1");
  auto* b = new TComponent(&owner);
  EXPECT_THROW(b->SetName("button1"), EComponentError);
  EXPECT_THROW(b->SetName("1abc"), EComponentError);
  EXPECT_THROW(b->SetName("a b"), EComponentError);
  b->SetName("Button2");
  EXPECT_EQ(owner.FindComponent("BUTTON2"), b);
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners) {
  gLog.clear();
  TProbe left(nullptr), right(nullptr);
  left.SetName("L");
  right.SetName("R");
  auto* watched = new TProbe(&left);
  watched->SetName("W");
  watched->FreeNotification(&right);
  delete watched;
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "R heard W"), gLog.end());
}

// A label that changes its focus control, then both go in either order: nobody hears of a
// component it no longer watches, and nothing touches a freed one (ASan would tell).
TEST(Component, DroppedFreeNotificationsAreForgottenOnBothSides) {
  for (bool watcherFirst : {true, false}) {
    gLog.clear();
    auto* watcher = new TProbe(nullptr);
    auto* old = new TProbe(nullptr);
    watcher->SetName("Watcher");
    old->SetName("Old");
    watcher->FreeNotification(old);
    watcher->RemoveFreeNotification(old);
    if (watcherFirst) delete watcher;
    delete old;
    if (!watcherFirst) delete watcher;
    for (const String& line : gLog)
      EXPECT_EQ(line.find("heard"), String::npos)
          << (watcherFirst ? "watcher first: " : "old first: ") << line;
  }
}

TEST(StringList, IndexOfIgnoresCaseOfAsciiLettersOnly) {
  TStringList list{"Alpha", "beta", "\xC3\xA9t\xC3\xA9"};
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);
  EXPECT_EQ(list.IndexOf("Beta"), 1);
  EXPECT_EQ(list.IndexOf("\xC3\xA9t\xC3\xA9"), 2);
  EXPECT_EQ(list.IndexOf("\xC3\x89T\xC3\x89"), -1);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
}

TEST(StringList, SortedListKeepsOrderAndIgnoresDuplicates) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"delta", "Alpha", "charlie", "bravo", "ALPHA"})
    list.Add(s);
  EXPECT_EQ(list.ToVector(), (std::vector<String>{"Alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(list.IndexOf("CHARLIE"), 2);
  EXPECT_THROW(list.Insert(0, "zulu"), EStringListError);
}

TEST(StringList, AssignCopiesAndIndexErrorsAreReported) {
  TStringList a{"one", "two"}, b;
  int changes = 0;
  b.OnChange = [&](TObject*) { ++changes; };
  b.Assign(&a);
  a.Add("three");
  EXPECT_EQ(b.Count(), 2);
  EXPECT_EQ(changes, 1) << "Assign reports one change, not one per line";
  EXPECT_THROW(b.Get(2), EStringListError);
  EXPECT_THROW(b.Delete(-1), EStringListError);
  TPersistent* nothing = nullptr;
  EXPECT_THROW(b.Assign(nothing), EConvertError);
}

TEST(StringList, TextSplitsLinesAndDropsCarriageReturns) {
  TStringList list;
  list.SetText("a\r\nb\nc");
  EXPECT_EQ(list.ToVector(), (std::vector<String>{"a", "b", "c"}));
  EXPECT_EQ(list.Text(), "a\nb\nc\n");
}

TEST(SysUtils, TrimAndUpperCase) {
  EXPECT_EQ(Trim(" \t\x01 dir/ \n"), "dir/");
  EXPECT_EQ(UpperCase("abc/\xC3\xA9z"), "ABC/\xC3\xA9Z");
  EXPECT_EQ(CutUtf8("a\xC3\xA9", 2), "a");
  EXPECT_THROW(StrToInt("12x"), EConvertError);
  EXPECT_EQ(StrToInt(" -42 "), -42);
}

// Escaped text is one line that a terminal prints as it is, and reads back unambiguously.
TEST(SysUtils, EscapedTextKeepsToOneLineAndShowsEveryControlCharacter) {
  struct TCase {
    const char* Text;
    const char* WithBackslash;
    const char* WithoutBackslash;
  } cases[] = {
      {"plain caf\xC3\xA9", "plain caf\xC3\xA9", "plain caf\xC3\xA9"},
      {"customers\nfake_table", "customers\\nfake_table", "customers\\nfake_table"},
      {"a\tb\rc", "a\\tb\\rc", "a\\tb\\rc"},
      {"esc\x1b[31mred", "esc\\x1b[31mred", "esc\\x1b[31mred"},
      {"del\x7f c1\xC2\x9b", "del\\x7f c1\\xc2\\x9b", "del\\x7f c1\\xc2\\x9b"},
      {"bad\xff\xfe over\xC0\xAF", "bad\\xff\\xfe over\\xc0\\xaf", "bad\\xff\\xfe over\\xc0\\xaf"},
      {"back\\slash", "back\\\\slash", "back\\slash"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Escaped(c.Text), c.WithBackslash);
    EXPECT_EQ(Escaped(c.Text, false), c.WithoutBackslash);
  }
  String out = "kept:";
  AppendEscaped(out, std::string_view("a\0b", 3));
  EXPECT_EQ(out, "kept:a\\x00b");
}

// A folder of its own for each test of file writing.
class SaveFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "lumo-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  std::string Read(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path Dir;
};

// A disk that fills up while the file is written (a file-size limit stands in for it, as it does for
// an unprivileged user): the previous file stays whole, no temporary file is left, and the error
// gives the system's reason.
TEST_F(SaveFileTest, AFullDiskLeavesThePreviousFileWholeAndSaysWhy) {
  std::string path = (Dir / "report.pdf").string();
  SaveFile(path, "previous");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string message = "no error";
    try {
      SaveFile(path, std::string(100000, 'x'));
    } catch (const EInOutError& e) {
      message = e.Message;
    }
    ssize_t ignored = write(fds[1], message.data(), message.size());
    (void)ignored;
    _exit(0);
  }
  close(fds[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    message.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(message, "Cannot write " + path + ": File too large");
  EXPECT_EQ(Read(path), "previous");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1) << "no temporary file left";
}

TEST_F(SaveFileTest, ADeviceIsWrittenInPlaceAndItsErrorsCount) {
  try {
    SaveFile("/dev/full", "bytes");
    ADD_FAILURE() << "no exception";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Cannot write /dev/full: No space left on device");
  }
  SaveFile("/dev/null", "bytes");
}

TEST_F(SaveFileTest, AFileIsReplacedWholeKeepingItsPermissions) {
  std::string path = (Dir / "out.txt").string();
  SaveFile(path, "first");
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  SaveFile(path, "second");
  EXPECT_EQ(Read(path), "second");
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(SaveFileTest, AFileThatCannotBeWrittenIsFoundBeforeAnyWork) {
  struct TCase {
    std::string Path;
    std::string Says;
  } cases[] = {
      {(Dir / "missing" / "x.pdf").string(), "No such file or directory"},
      {Dir.string(), "it is a folder"},
      {(Dir / "plain" / "x.pdf").string(), "Not a directory"},
  };
  std::ofstream(Dir / "plain") << "a file, not a folder";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      CheckFileWritable(c.Path);
      ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message, "Cannot write " + c.Path + ": " + c.Says);
    }
  }
  CheckFileWritable((Dir / "new.pdf").string());
  CheckFileWritable("/dev/full");
}

// A handler that assigns its own event while it runs (clears it, or puts another handler in its place)
// goes on with what it captured until it returns; the new assignment holds for the next call.
TEST(Event, HandlerThatReassignsItsOwnEventRunsToItsEnd) {
  struct TCase {
    const char* Name;
    bool Replace;
  } cases[] = {{"cleared", false}, {"replaced", true}};
  for (const TCase& c : cases) {
    std::vector<String> log;
    TNotifyEvent event;
    auto state = std::make_shared<String>(String(100, 'x')); // on the heap: freed early, ASan tells
    event = [&event, &log, state, c](TObject*) {
      if (c.Replace)
        event = [&log](TObject*) { log.push_back("new"); };
      else
        event = nullptr;
      log.push_back("old " + IntToStr(static_cast<int>(state->size())));
    };
    state.reset();
    event(nullptr);
    event(nullptr);
    std::vector<String> expected{"old 100"};
    if (c.Replace) expected.push_back("new");
    EXPECT_EQ(log, expected) << c.Name;
    EXPECT_EQ(static_cast<bool>(event), c.Replace) << c.Name;
  }
  // Copies share the handler; an empty function is no handler.
  int calls = 0;
  TNotifyEvent a = [&calls](TObject*) { ++calls; }, b = a;
  a = nullptr;
  b(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(TNotifyEvent(std::function<void(TObject*)>()).Assigned());
}

} // namespace
