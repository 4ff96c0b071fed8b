/*
 * Gives a test a private folder on disk, helpers to fill and inspect it, and a scoped change of
 * the current folder. Names are resolved below the folder made by the constructor. An InDir
 * declared after its TempDir is destroyed first, so the process has left the folder before it is
 * removed.
 */
#include "tests/support/tempdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and the finished name is
  // read back from it.
  std::string tmpl = (std::filesystem::temp_directory_path() / "navo-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken away its own rights to the folder; without them remove_all could not
  // empty it. The error code keeps the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
  auto p = std::filesystem::path(path_) / std::string(name);
  // Lets a name such as "a/b.txt" work without its folder being made first.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p.string();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempDir::read(std::string_view name) const {
  return fileBytes((std::filesystem::path(path_) / std::string(name)).string());
}

std::string TempDir::entry(std::string_view name) const {
  const auto p = std::filesystem::path(path_) / std::string(name);
  struct stat st;
  // lstat, not stat: a link is reported as a link even when its target is gone.
  if (::lstat(p.c_str(), &st) != 0) return "none";
  if (S_ISREG(st.st_mode)) return "file:" + read(name);
  if (S_ISLNK(st.st_mode)) return "link:" + std::filesystem::read_symlink(p).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  return "other";
}

std::vector<std::string> TempDir::names(std::string_view folder) const {
  std::vector<std::string> out;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(path_) / std::string(folder)))
    out.push_back(e.path().filename().string());
  // The directory iterator promises no order.
  std::sort(out.begin(), out.end());
  return out;
}

InDir::InDir(const std::string& dir) {
  // Saved before the change, which affects the whole process.
  old_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

InDir::~InDir() {
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

}  // namespace testing_support
