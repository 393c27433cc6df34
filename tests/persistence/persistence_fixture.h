#pragma once
// A fixture for the persistence tests: the data folder and the answer folder
// point at fresh temporary folders, the score server at a loopback address
// where nothing listens, and the module starts from its start values.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PersistenceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets (or with nullptr unsets) a variable until the test ends.
  void SetEnv(const char* name, const char* value);

  std::string DataFile(const char* name) const { return dataHome + "/Brinebash/" + name; }

  std::string root;        // removed after the test
  std::string dataHome;    // XDG_DATA_HOME
  std::string runtimeDir;  // XDG_RUNTIME_DIR

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
};

// The 4 little-endian bytes of a 32-bit value.
std::string Le32(int32_t value);

void WriteBytes(const std::string& path, const std::string& bytes);
// The file's bytes; nothing when it does not exist.
std::optional<std::string> ReadBytes(const std::string& path);
// Names of the entries in a folder, sorted.
std::vector<std::string> FilesIn(const std::string& folder);
