// Running a helper program as a filter: input in, output out, with bounds on time and output.
#include <vcl/SysUtils.h>
#include <vcl/Windows.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Waits are taken in slices this long, each measured again on the engine's clock.
constexpr int PollSliceMs = 100;
// What is kept of the program's standard error for the message.
constexpr size_t ErrorKept = 4096;

// A pipe; or, for the program's standard input, a socket pair, which is written with MSG_NOSIGNAL: a
// program that exits without reading all of it costs an error, not a SIGPIPE ending this process.
class TPipe {
public:
  explicit TPipe(bool socket = false) {
    int made = socket ? socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, FFds) : pipe2(FFds, O_CLOEXEC);
    if (made != 0) FFds[0] = FFds[1] = -1;
  }
  ~TPipe() {
    CloseRead();
    CloseWrite();
  }
  TPipe(const TPipe&) = delete;
  TPipe& operator=(const TPipe&) = delete;
  bool Ok() const { return FFds[0] >= 0; }
  int Read() const { return FFds[0]; }
  int Write() const { return FFds[1]; }
  void CloseRead() { Close(FFds[0]); }
  void CloseWrite() { Close(FFds[1]); }

private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int FFds[2];
};

String FirstLine(const String& text) {
  String line = TrimRight(text.substr(0, text.find('\n')));
  return Escaped(line);
}

// Starts `program` with its standard streams on the pipes; its pid, or -1 with errno's reason in `error`.
pid_t Spawn(const String& program, const std::vector<String>& args, TPipe& in, TPipe& out, TPipe& err,
            int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.Read(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.Write(), 1);
  posix_spawn_file_actions_adddup2(&actions, err.Write(), 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const String& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  error = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

int WaitForExit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

} // namespace

String RunFilterProgram(const String& program, const std::vector<String>& args, std::string_view input,
                        uint32_t timeoutMs, size_t maxOutput) {
  TPipe in(true), out, err;
  if (!in.Ok() || !out.Ok() || !err.Ok())
    throw EInOutError("Cannot run " + program + ": " + std::strerror(errno));
  int error = 0;
  pid_t pid = Spawn(program, args, in, out, err, error);
  if (pid < 0) throw EInOutError("Cannot run " + program + ": " + std::strerror(error));
  in.CloseRead();
  out.CloseWrite();
  err.CloseWrite();
  String output, errors, failure;
  size_t written = 0;
  if (input.empty()) in.CloseWrite();
  DWORD start = GetTickCount();
  while (out.Read() >= 0 || err.Read() >= 0) {
    if (GetTickCount() - start >= timeoutMs) {
      failure = "did not finish within " + IntToStr(static_cast<int64_t>(timeoutMs / 1000)) + " s";
      break;
    }
    pollfd p[3] = {{out.Read(), POLLIN, 0}, {err.Read(), POLLIN, 0}, {in.Write(), POLLOUT, 0}};
    int ready = poll(p, 3, PollSliceMs);
    if (ready < 0 && errno != EINTR) {
      failure = String("could not be waited for: ") + std::strerror(errno);
      break;
    }
    if (p[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t n =
          send(in.Write(), input.data() + written, input.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) written += static_cast<size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) in.CloseWrite();
    }
    for (int i = 0; i < 2; ++i) {
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (i == 0 ? out : err).CloseRead();
        continue;
      }
      if (i == 1) {
        if (errors.size() < ErrorKept) errors.append(buffer, static_cast<size_t>(n));
      } else
        output.append(buffer, static_cast<size_t>(n));
    }
    if (output.size() > maxOutput) {
      failure = "wrote more than " + IntToStr(static_cast<int64_t>(maxOutput)) + " bytes";
      break;
    }
  }
  if (!failure.empty()) {
    kill(pid, SIGKILL);
    WaitForExit(pid);
    throw EInOutError(program + " " + failure + "; it was stopped");
  }
  int status = WaitForExit(pid);
  if (WIFSIGNALED(status))
    throw EInOutError(program + " ended by signal " + IntToStr(WTERMSIG(status)) + ": " + FirstLine(errors));
  if (WEXITSTATUS(status) != 0)
    throw EInOutError(program + " failed with status " + IntToStr(WEXITSTATUS(status)) + ": " +
                      FirstLine(errors));
  return output;
}
