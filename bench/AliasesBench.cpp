// Reading and listing a large aliases file: N sections, each alias then looked up by name, as
// `schemarep-report --list-aliases` does (the session's names, then each alias's driver).
// Rows: 32,000 and 600,000 sections; time grows in proportion to the file.
#include <vcl/DBTables.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void BM_ListAliases(benchmark::State& state) {
  fs::path file = fs::temp_directory_path() / ("lumo-aliases-bench-" + std::to_string(::getpid()) + ".ini");
  {
    std::ofstream out(file);
    for (int64_t i = 0; i < state.range(0); ++i)
      out << "[Alias" << i << "]\nDriver = SQLITE\nPath = db" << i << ".db\n";
  }
  setenv("LUMO_DB_ALIASES", file.c_str(), 1);
  for (auto _ : state) {
    TSession session(nullptr); // a fresh session reads the file again
    TStringList names;
    session.GetDatabaseNames(&names);
    size_t drivers = 0;
    for (const String& name : names.ToVector())
      drivers += session.GetAliasDriverName(name).size();
    benchmark::DoNotOptimize(drivers);
  }
  unsetenv("LUMO_DB_ALIASES");
  fs::remove(file);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListAliases)->Arg(32000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
