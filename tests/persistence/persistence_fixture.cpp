/*
 * Prepares and cleans up each persistence test. It creates a unique temporary root and points the
 * data and runtime folder variables and the score server at it. It resets the score client and the
 * reports before each test. TearDown resets the client again, restores every variable it changed
 * and deletes the root. It also holds the byte and file helpers the tests use.
 */
#include "persistence/persistence_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "persistence/loopback_server.h"
#include "persistence/score_client.h"
#include "shell/report.h"

void PersistenceTest::SetUp() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bnb_test_XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the name of the folder it created.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root = pattern;
  dataHome = root + "/data";
  runtimeDir = root + "/run";
  // Only the runtime folder is created; the data folder stays missing, as on a first start.
  std::filesystem::create_directory(runtimeDir);
  SetEnv("XDG_DATA_HOME", dataHome.c_str());
  SetEnv("XDG_RUNTIME_DIR", runtimeDir.c_str());
  SetEnv("BRINEBASH_SCORE_SERVER", UnreachableAddress().c_str());
  ResetScoreClient();
  ResetReports();
}

void PersistenceTest::TearDown() {
  ResetScoreClient();
  // Variables are restored in reverse order, so when one was set twice, its value from before the
  // test is written last.
  for (auto it = savedEnv.rbegin(); it != savedEnv.rend(); ++it) {
    if (it->second) {
      setenv(it->first.c_str(), it->second->c_str(), 1);
    } else {
      unsetenv(it->first.c_str());
    }
  }
  savedEnv.clear();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}

void PersistenceTest::SetEnv(const char* name, const char* value) {
  const char* old = getenv(name);
  savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

std::string Le32(int32_t value) {
  uint32_t bits = uint32_t(value);
  // For example, 0x01020304 gives the bytes 04 03 02 01.
  return {char(bits & 0xFF), char((bits >> 8) & 0xFF), char((bits >> 16) & 0xFF), char(bits >> 24)};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error_code overload, a missing folder gives an empty list instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
