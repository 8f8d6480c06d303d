// Running a helper program as a filter, with its failures and bounds tried for real.
#include <vcl/SysUtils.h>
#include <vcl/Windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

String Failure(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInOutError& e) {
    return e.Message;
  }
  return "";
}

// Input and output larger than a pipe holds, both ways at once, come through whole.
TEST(RunFilterProgram, PassesInputThroughAndReturnsTheOutput) {
  String input;
  for (int i = 0; input.size() < (3 << 20); ++i)
    input += "line " + IntToStr(i) + "\n";
  EXPECT_EQ(RunFilterProgram("cat", {}, input, 60000, 8 << 20), input);
  EXPECT_EQ(RunFilterProgram("printf", {"%s|%s", "a b", "$HOME;`x`"}, "", 60000, 100), "a b|$HOME;`x`")
      << "arguments reach the program as they are, through no shell";
  EXPECT_EQ(RunFilterProgram("true", {}, input, 60000, 100), "") << "a program that reads nothing";
}

TEST(RunFilterProgram, FailuresSayWhatWentWrong) {
  struct TCase {
    String Program;
    std::vector<String> Args;
    size_t MaxOutput;
    const char* Says;
  } cases[] = {
      {"no-such-program-here", {}, 100, "Cannot run no-such-program-here: No such file or directory"},
      {"sh",
       {"-c", "echo 'bad input' >&2; echo more >&2; exit 3"},
       100,
       "sh failed with status 3: bad input"},
      {"sh", {"-c", "printf 'esc\\033[31m' >&2; kill -9 $$"}, 100, "sh ended by signal 9: esc\\x1b[31m"},
      {"yes", {}, 1000, "yes wrote more than 1000 bytes; it was stopped"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Program);
    EXPECT_EQ(Failure([&] { RunFilterProgram(c.Program, c.Args, "", 60000, c.MaxOutput); }), c.Says);
  }
}

// A program that does not end is stopped once its time is up; the clock moves a second at every
// reading, so the wait is over in moments whatever the machine's speed.
TEST(RunFilterProgram, AProgramThatDoesNotEndIsStopped) {
  std::atomic<uint32_t> now{1000};
  SetTickSource([&] { return now += 1000; });
  String failure = Failure([] { RunFilterProgram("sleep", {"600"}, "", 5000, 100); });
  SetTickSource(nullptr);
  EXPECT_EQ(failure, "sleep did not finish within 5 s; it was stopped");
}

} // namespace
