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
