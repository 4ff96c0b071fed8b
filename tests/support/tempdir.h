// A fresh folder for one test, removed afterwards, and a way to run code
// with it as the current folder (the programs open files there).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The bytes of a file, "" when it cannot be read.
std::string fileBytes(const std::string& path);

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file (bytes as given) below the folder; returns its full path.
  std::string write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  // What stands at a name below the folder, links not followed: "none",
  // "file:" and its bytes, "link:" and its target, "fifo", "folder", "other".
  std::string entry(std::string_view name) const;
  // The names in a folder below this one ("" for this one), sorted.
  std::vector<std::string> names(std::string_view folder = "") const;

 private:
  std::string path_;
};

// Changes the current folder for its lifetime.
class InDir {
 public:
  explicit InDir(const std::string& dir);
  ~InDir();

 private:
  std::string old_;
};

}  // namespace testing_support
