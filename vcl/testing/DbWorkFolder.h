// Test set-up for anything that reads databases: every test runs in a private folder that is also the
// working directory, with the configuration and data folders and the aliases file inside it; the
// folder, the connections and the environment it set go when the test ends.
#pragma once

#include <vcl/DBTables.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TDbWorkFolder : public ::testing::Test {
protected:
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "lumo-db-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Dir = dir;
    Previous = std::filesystem::current_path();
    std::filesystem::current_path(Dir);
    setenv("XDG_CONFIG_HOME", (Dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Dir / "data").c_str(), 1);
    unsetenv("LUMO_DB_ALIASES");
    Session->DropConnections();
  }
  void TearDown() override {
    Session->DropConnections();
    std::error_code ec;
    if (!Previous.empty()) std::filesystem::current_path(Previous, ec);
    unsetenv("LUMO_DB_ALIASES");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    // A test may have taken the folder's write permission away to see what fails.
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(Dir, ec);
  }
  // Writes the aliases file and points the engine at it.
  void UseAliases(const std::string& text) {
    WriteFile(Dir / "aliases.ini", text);
    setenv("LUMO_DB_ALIASES", (Dir / "aliases.ini").c_str(), 1);
  }

  std::filesystem::path Dir;
  std::filesystem::path Previous;
};
