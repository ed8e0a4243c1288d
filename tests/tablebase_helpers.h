// The Syzygy tables of the tests: the 3- and 4-piece tables of the shared folder beside the
// repository (../shared/data/syzygy, or $QUORVIN_SHARED/data/syzygy), and a temporary folder for
// table files made to be bad. A test that needs the tables skips, saying why, without them.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tables {

inline std::string SharedTables() {
  const char* shared = getenv("QUORVIN_SHARED");
  return (shared && *shared ? std::string(shared)
                            : std::string(QUORVIN_SOURCE_DIR) + "/../shared") +
         "/data/syzygy";
}

inline bool HaveSharedTables() {
  struct stat info;
  return stat((SharedTables() + "/KQvK.rtbw").c_str(), &info) == 0;
}

#define REQUIRE_SHARED_TABLES()                                                \
  do {                                                                         \
    if (!tables::HaveSharedTables())                                           \
      GTEST_SKIP() << "no Syzygy tables at " << tables::SharedTables() << "/"; \
  } while (0)

inline std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A temporary folder, removed with what was put in it.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quorvin_tables_XXXXXX";
    if (mkdtemp(pattern)) path = pattern;
  }
  ~TempFolder() {
    for (auto it = made.rbegin(); it != made.rend(); ++it)
      if (unlink(it->c_str()) != 0) rmdir(it->c_str());
    rmdir(path.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A file of these bytes in the folder (or a subfolder made before); answers its path.
  std::string Write(const std::string& name, const std::vector<char>& bytes) {
    const std::string file = path + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    made.push_back(file);
    return file;
  }
  // A copy of a shared table file, its first `size` bytes (all of them when size < 0), with
  // its first byte replaced when `spoil` is set.
  std::string Copy(const std::string& name, long size = -1, bool spoil = false,
                   const std::string& as = "") {
    std::vector<char> bytes = ReadBytes(SharedTables() + "/" + name);
    if (size >= 0 && size_t(size) < bytes.size()) bytes.resize(size_t(size));
    if (spoil && !bytes.empty()) bytes[0] = char(~bytes[0]);
    return Write(as.empty() ? name : as, bytes);
  }
  std::string Folder(const std::string& name) {
    const std::string folder = path + "/" + name;
    mkdir(folder.c_str(), 0700);
    made.push_back(folder);
    return folder;
  }

  std::string path;

 private:
  std::vector<std::string> made;  // files and folders, in the order made
};

}  // namespace tables
