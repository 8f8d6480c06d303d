/*
 * Runs a throwaway PostgreSQL server for tests, one per process through Shared(). The constructor
 * finds the server binaries; if there are none, it records a skip reason and starts nothing.
 * Otherwise Start makes a temporary folder, runs initdb and launches postgres as a child process
 * on a free loopback port, trying up to five ports. WaitUntilReady pings the server until it
 * accepts connections. Exec opens a new connection for each statement it runs. Stop, called from
 * the destructor, kills the server and deletes the folder.
 */
#include "PgCluster.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace lumo::testing {

namespace {

// The newest installed server's binaries: $LUMO_PG_BINDIR, else /usr/lib/postgresql/N/bin.
std::string FindBinDir() {
  // A set but empty LUMO_PG_BINDIR is ignored and the search goes on.
  if (const char* dir = std::getenv("LUMO_PG_BINDIR"); dir && *dir) return dir;
  std::string best;
  int bestVersion = -1;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    std::string version = entry.path().filename().string();
    // The directory name is read as a number: with folders "14" and "16" that both hold initdb and
    // pg_ctl, 16 wins. A name that is not a number reads as 0. If /usr/lib/postgresql is missing,
    // ec is set, the loop does nothing and the result is empty.
    int v = std::atoi(version.c_str());
    if (v > bestVersion && fs::exists(entry.path() / "bin" / "initdb") &&
        fs::exists(entry.path() / "bin" / "pg_ctl")) {
      bestVersion = v;
      best = (entry.path() / "bin").string();
    }
  }
  return best;
}

// A port on the loopback interface that nothing listens on right now.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  int port = 0;
  // Binding to port 0 lets the kernel choose a port, and getsockname reads it back. Once the
  // socket closes, another process can take that port before postgres binds it, which is why Start
  // retries. The result is 0 on any failure.
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

} // namespace

TPgCluster& TPgCluster::Shared() {
  // Built on the first call and destroyed at exit, so the server stops when the process ends
  // normally.
  static TPgCluster cluster;
  return cluster;
}

TPgCluster::TPgCluster() {
  FBinDir = FindBinDir();
  if (FBinDir.empty()) {
    // FAvailable stays false and Start is never called.
    FSkipReason =
        "PostgreSQL is not installed (no initdb under /usr/lib/postgresql/*/bin; set LUMO_PG_BINDIR to "
        "point elsewhere): the PostgreSQL tests are skipped";
    return;
  }
  FAvailable = true;
  Start();
}

TPgCluster::~TPgCluster() {
  Stop();
}

// Starts a program with `args`; as root it runs as the cluster's owner. Output goes to `log`. The
// program gets SIGTERM should this process die first, so a crashed test leaves no server behind.
static pid_t Spawn(const std::vector<std::string>& args, bool switchUser, unsigned uid, unsigned gid,
                   const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The log is opened before the user change, so the open descriptor still works afterwards.
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
      close(out);
    }
    if (switchUser) {
      // setgroups and setgid must come before setuid, because after setuid the process can no
      // longer change its groups. Exit code 126 marks a failed switch.
      if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
    }
    // Set after the change of user, which clears it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl ran, the child has been handed to process 1 and would never
    // get the signal, so it quits.
    if (getppid() == 1) _exit(125);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

static int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Gives the exit code, or -1 when the child was ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static int Run(const std::vector<std::string>& args, bool switchUser, unsigned uid, unsigned gid,
               const std::string& log) {
  pid_t pid = Spawn(args, switchUser, uid, gid, log);
  return pid < 0 ? -1 : Wait(pid);
}

void TPgCluster::Start() {
  // As root, the server programs run under the postgres account instead.
  if (getuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    if (!pw)
      throw std::runtime_error("running as root, and there is no postgres user to own the test cluster");
    FSwitchUser = true;
    FUid = pw->pw_uid;
    FGid = pw->pw_gid;
  }
  std::string folder = (fs::temp_directory_path() / "lumo-pg-XXXXXX").string();
  if (!mkdtemp(folder.data())) throw std::runtime_error("cannot create a folder for the test cluster");
  FFolder = folder;
  // The postgres user must own the folder to create the data directory, logs and socket in it.
  if (FSwitchUser && chown(FFolder.c_str(), FUid, FGid) != 0)
    throw std::runtime_error("cannot hand " + FFolder + " to the postgres user");
  FDataDir = FFolder + "/data";
  std::string log = FFolder + "/server.log";
  { std::ofstream(log).flush(); }
  if (FSwitchUser) chown(log.c_str(), FUid, FGid);

  // Trust authentication and the superuser lumo match ConnectionString, which sends no password.
  int rc = Run({FBinDir + "/initdb", "-D", FDataDir, "-A", "trust", "-U", "lumo", "-E", "UTF8", "--locale=C",
                "--no-sync"},
               FSwitchUser, FUid, FGid, log);
  if (rc != 0) throw std::runtime_error("initdb failed (" + std::to_string(rc) + "):\n" + ReadFile(log));

  // The server runs as our child, not as a daemon, so that it goes with us whatever happens.
  for (int attempt = 0; attempt < 5 && !FRunning; ++attempt) {
    // Each attempt uses a fresh port, in case the previous one was taken in the meantime.
    FPort = FreeLoopbackPort();
    FServer = Spawn({FBinDir + "/postgres", "-D", FDataDir, "-p", std::to_string(FPort), "-c",
                     "listen_addresses=127.0.0.1", "-c", "unix_socket_directories=" + FFolder, "-c",
                     "fsync=off", "-c", "full_page_writes=off", "-c", "synchronous_commit=off"},
                    FSwitchUser, FUid, FGid, FFolder + "/postgres.log");
    // If fork failed, another attempt would not help, so the loop stops and Start throws.
    if (FServer < 0) break;
    FRunning = WaitUntilReady();
  }
  if (!FRunning)
    throw std::runtime_error("the test PostgreSQL server did not start:\n" + ReadFile(log) +
                             ReadFile(FFolder + "/postgres.log"));
}

// Pings the server until it takes connections; false when it ended instead (a port taken meanwhile)
// or never answered within a minute.
bool TPgCluster::WaitUntilReady() {
  std::string conninfo = ConnectionString();
  // 600 tries 100 ms apart give one minute.
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    // With WNOHANG this only reaps a server that has already exited; returning false makes Start
    // try another port.
    if (waitpid(FServer, &status, WNOHANG) == FServer) {
      FServer = -1;
      return false;
    }
    if (PQping(conninfo.c_str()) == PQPING_OK) return true;
    usleep(100 * 1000);
  }
  // After the timeout the server is still running, so it is killed and reaped.
  kill(FServer, SIGQUIT);
  Wait(FServer);
  FServer = -1;
  return false;
}

void TPgCluster::Stop() {
  if (FRunning && FServer > 0) {
    // Immediate shutdown: the cluster is thrown away, nothing needs to be written.
    kill(FServer, SIGQUIT);
    Wait(FServer);
    FServer = -1;
    FRunning = false;
  }
  if (!FFolder.empty()) {
    std::error_code ec;
    fs::remove_all(FFolder, ec);
    FFolder.clear();
  }
}

std::string TPgCluster::ConnectionString(const std::string& db) const {
  return "host=127.0.0.1 port=" + std::to_string(FPort) + " user=lumo dbname='" + db + "' connect_timeout=30";
}

void TPgCluster::Exec(const std::string& sql, const std::string& db) const {
  PGconn* conn = PQconnectdb(ConnectionString(db).c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error("cannot connect to the test server: " + message);
  }
  // Hides the server's notices.
  PQsetNoticeProcessor(
      conn, [](void*, const char*) {}, nullptr); // "does not exist, skipping" and the like
  PGresult* r = PQexec(conn, sql.c_str());
  ExecStatusType st = PQresultStatus(r);
  std::string message = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(conn);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw std::runtime_error(message + "in: " + sql);
}

void TPgCluster::CreateDatabase(const std::string& name) const {
  std::string quoted = "\"";
  // Inner double quotes are doubled, so a"b becomes "a""b", a valid quoted identifier.
  for (char c : name)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  quoted += '"';
  // The drop comes first, so calling this again gives a fresh, empty database.
  Exec("DROP DATABASE IF EXISTS " + quoted);
  Exec("CREATE DATABASE " + quoted);
}

} // namespace lumo::testing
