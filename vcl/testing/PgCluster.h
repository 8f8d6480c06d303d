// A throwaway PostgreSQL server for tests: a fresh cluster in a private temporary folder, listening on
// a free loopback port only, started on first use and stopped and removed when the test program ends.
// As root the cluster belongs to the "postgres" user (the server refuses to run as root); otherwise to
// the user running the tests.
//
//   TEST(Something, OnPostgres) {
//     LUMO_REQUIRE_POSTGRES(pg);            // skips with the reason where PostgreSQL is not installed
//     pg.Exec("CREATE TABLE t (a int)");
//     ... pg.ConnectionString() ...
//   }
#pragma once

#include <string>

namespace lumo::testing {

class TPgCluster {
public:
  // The program's cluster, started on the first call.
  static TPgCluster& Shared();

  // False where PostgreSQL is not installed; SkipReason() says so. A server that is installed but
  // fails to start is a test failure: Start raises std::runtime_error with the server's log.
  bool Available() const { return FAvailable; }
  const std::string& SkipReason() const { return FSkipReason; }

  int Port() const { return FPort; }
  // A libpq connection string for database `db` as the cluster's superuser.
  std::string ConnectionString(const std::string& db = "postgres") const;
  // Runs SQL (several statements allowed) in database `db`; raises std::runtime_error with the
  // server's message on failure.
  void Exec(const std::string& sql, const std::string& db = "postgres") const;
  // Creates an empty database (dropping one of that name first).
  void CreateDatabase(const std::string& name) const;
  // The folder holding the server's binaries (initdb, pg_ctl, pg_dump).
  const std::string& BinDir() const { return FBinDir; }

  ~TPgCluster();
  TPgCluster(const TPgCluster&) = delete;
  TPgCluster& operator=(const TPgCluster&) = delete;

private:
  TPgCluster();
  void Start();
  bool WaitUntilReady();
  void Stop();
  int FServer = -1;
  bool FAvailable = false;
  bool FRunning = false;
  std::string FSkipReason, FBinDir, FFolder, FDataDir;
  int FPort = 0;
  unsigned FUid = 0, FGid = 0;
  bool FSwitchUser = false;
};

} // namespace lumo::testing

// Binds `var` to the shared cluster, or skips the test with the reason.
#define LUMO_REQUIRE_POSTGRES(var)                                                                           \
  ::lumo::testing::TPgCluster& var = ::lumo::testing::TPgCluster::Shared();                                  \
  if (!var.Available()) GTEST_SKIP() << var.SkipReason()
