// A private CUPS scheduler for a test: cupsd on a socket in a temporary folder, with its own spool,
// and one raw queue, the default, whose device is a file in that folder. The process talks to it
// through CUPS_SERVER while the object lives; the scheduler is stopped and the folder removed after.
//
//   TEST(Printing, X) {
//     lumo::testing::TCupsScheduler cups;
//     if (!cups.Available()) GTEST_SKIP() << cups.SkipReason();
//     ... print ...
//     std::string job = cups.WaitForJob();   // the printed document, "" when none came in time
//   }
#pragma once

#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace lumo::testing {

class TCupsScheduler {
public:
  static constexpr const char* kQueue = "LumoTestPrinter";

  TCupsScheduler() {
    for (const char* tool : {kCupsd, kLpadmin})
      if (access(tool, X_OK) != 0) {
        FReason = std::string(tool) + " is not installed (scripts/bootstrap installs it)";
        return;
      }
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-cups-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      FReason = "no temporary folder for the scheduler";
      return;
    }
    FDir = pattern;
    for (const char* sub : {"spool", "tmp", "cache", "state", "out", "bin", "bin/backend", "bin/filter"})
      std::filesystem::create_directory(FDir / sub);
    // The scheduler hands jobs to helpers running as its own user; they must reach the folder.
    std::filesystem::permissions(FDir, std::filesystem::perms::all);
    std::filesystem::permissions(FDir / "tmp",
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    std::filesystem::permissions(FDir / "out", std::filesystem::perms::all);
    WriteConfiguration();
    WriteBackend();
    if (!Start()) return;
    setenv("CUPS_SERVER", Socket().c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    ForgetCachedServer();
    std::string device = std::string(kBackend) + ":" + (FDir / "out" / "job").string();
    if (Run({kLpadmin, "-p", kQueue, "-E", "-v", device, "-m", "raw"}) != 0 ||
        Run({kLpadmin, "-d", kQueue}) != 0) {
      FReason = "lpadmin could not add the test queue (see " + (FDir / "error_log").string() + ")";
      return;
    }
    FAvailable = true;
  }

  ~TCupsScheduler() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      int status = 0;
      for (int i = 0; i < 100 && waitpid(FPid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (waitpid(FPid, &status, WNOHANG) == 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, &status, 0);
      }
    }
    unsetenv("CUPS_SERVER");
    ForgetCachedServer();
    std::error_code ec;
    if (!FDir.empty()) std::filesystem::remove_all(FDir, ec);
  }
  TCupsScheduler(const TCupsScheduler&) = delete;
  TCupsScheduler& operator=(const TCupsScheduler&) = delete;

  bool Available() const { return FAvailable; }
  const std::string& SkipReason() const { return FReason; }
  std::string Socket() const { return (FDir / "cups.sock").string(); }

  // The path of the document the queue's device received, once the scheduler has finished the job;
  // "" when no job has finished within `bound`.
  std::string WaitForJob(std::chrono::seconds bound = std::chrono::seconds(30)) const {
    auto deadline = std::chrono::steady_clock::now() + bound;
    std::filesystem::path job = FDir / "out" / "job";
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ec;
      if (std::filesystem::file_size(job, ec) > 0 && !ec && NoJobPending()) return job.string();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }

  // The title (the job's name) the last finished job came with; call after WaitForJob.
  std::string JobTitle() const {
    std::ifstream in(FDir / "out" / "job.title", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

private:
  // The print client library keeps the server it first talked to; where the process has already
  // loaded it (an earlier test printed), it is told to read CUPS_SERVER again.
  static void ForgetCachedServer() {
    using TSetServer = void (*)(const char*);
    void* library = dlopen("libcups.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return;
    if (auto set = reinterpret_cast<TSetServer>(dlsym(library, "cupsSetServer"))) set(nullptr);
    dlclose(library);
  }

  static constexpr const char* kCupsd = "/usr/sbin/cupsd";
  static constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
  static constexpr const char* kLpstat = "/usr/bin/lpstat";
  static constexpr const char* kBackend = "lumotest";

  void WriteConfiguration() const {
    std::ofstream(FDir / "cupsd.conf") << "Listen " << Socket() << "\n"
                                       << "LogLevel warn\nBrowsing No\nWebInterface No\n"
                                       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                       << "  </Limit>\n</Policy>\n";
    std::ofstream(FDir / "cups-files.conf")
        << "ServerRoot " << FDir.string() << "\nRequestRoot " << (FDir / "spool").string() << "\nTempDir "
        << (FDir / "tmp").string() << "\nCacheDir " << (FDir / "cache").string() << "\nStateDir "
        << (FDir / "state").string() << "\nErrorLog " << (FDir / "error_log").string() << "\nAccessLog "
        << (FDir / "access_log").string() << "\nPageLog " << (FDir / "page_log").string() << "\nServerBin "
        << (FDir / "bin").string() << "\nDataDir /usr/share/cups\n";
  }

  // The queue's device: a backend of the test's own that writes each job whole to the file its URI
  // names, so the test needs no filters and no printer driver. Only the scheduler's own helpers come
  // from the installed CUPS.
  void WriteBackend() const {
    std::filesystem::path backend = FDir / "bin" / "backend" / kBackend;
    std::ofstream(backend)
        << "#!/bin/sh\n"
        << "[ $# -eq 0 ] && { echo 'direct " << kBackend << " \"Unknown\" \"Lumo test printer\"'; exit 0; }\n"
        << "out=${DEVICE_URI#" << kBackend << ":}\n"
        << "printf '%s' \"$3\" >\"$out.title\"\n"
        << "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi >\"$out.part\" && mv \"$out.part\" \"$out\"\n";
    // The scheduler runs a backend as itself only when nobody else may change it.
    std::filesystem::permissions(backend, std::filesystem::perms::owner_all);
    std::error_code ec;
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", FDir / "bin" / "daemon", ec);
  }

  bool Start() {
    std::vector<std::string> args{
        kCupsd, "-f", "-c", (FDir / "cupsd.conf").string(), "-s", (FDir / "cups-files.conf").string()};
    FPid = Spawn(args);
    if (FPid <= 0) {
      FReason = "cupsd could not be started";
      return false;
    }
    // The scheduler is ready once its socket takes a connection; it gets 20 seconds.
    for (int i = 0; i < 200; ++i) {
      if (Connects()) return true;
      int status = 0;
      if (waitpid(FPid, &status, WNOHANG) == FPid) {
        FPid = 0;
        FReason = "cupsd stopped at once (see " + (FDir / "error_log").string() + ")";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FReason = "cupsd did not open its socket within 20 s";
    return false;
  }

  bool Connects() const {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = Socket();
    if (path.size() >= sizeof addr.sun_path) {
      close(fd);
      return false;
    }
    std::copy(path.begin(), path.end(), addr.sun_path);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
  }

  bool NoJobPending() const {
    std::string out = (FDir / "pending.txt").string();
    int status = Run({kLpstat, "-o"}, out);
    std::ifstream in(out);
    std::string line;
    return status == 0 && !std::getline(in, line);
  }

  // Runs a program (no shell) and waits for it; its output goes to `output` (else to a log file).
  int Run(const std::vector<std::string>& args, const std::string& output = {}) const {
    pid_t pid = Spawn(args, output.empty() ? (FDir / "tools.log").string() : output);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  pid_t Spawn(const std::vector<std::string>& args, const std::string& output = {}) const {
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string log = output.empty() ? (FDir / "cupsd.out").string() : output;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
  }

  std::filesystem::path FDir;
  pid_t FPid = 0;
  bool FAvailable = false;
  std::string FReason;
};

} // namespace lumo::testing
