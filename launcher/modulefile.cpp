#include "launcher/modulefile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>

#include "platform/files.h"

namespace launcher {
namespace {

// The name the loader is given for the file open as fd. The loader knows a
// loaded object by every name it was opened by, and hands back the object
// already loaded under a name asked for again without opening anything: a
// descriptor number is used again by later files, so each file gets a
// spelling of its own for the life of the process ("/proc/self/fd/./N"
// names the same descriptor as "/proc/self/fd/N"). The same file under the
// same name is the object loaded from it, which is right. One thread loads.
std::string loaderName(int fd, const struct stat& st) {
  static std::map<std::string, std::pair<dev_t, ino_t>> given;
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  std::string folder = "/proc/self/fd/";
  for (;;) {
    std::string name = folder + std::to_string(fd);
    auto [it, fresh] = given.try_emplace(name, id);
    if (fresh || it->second == id) return name;
    folder += "./";
  }
}

}  // namespace

ModuleFile::ModuleFile(std::string path) : path_(std::move(path)) {
  // Non-blocking: a FIFO of that name must be turned down, not waited on.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    error_ = errno == ENOENT ? RunError::kMissing : RunError::kUnreadable;
    return;
  }
  if (::fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode)) {
    error_ = RunError::kUnreadable;
    return;
  }
  ok_ = true;
}

ModuleFile::~ModuleFile() {
  if (fd_ >= 0) ::close(fd_);
}

ElfFacts ModuleFile::inspect() const {
  return inspectModule(
      [this](uint64_t off, void* buf, size_t n) {
        return pc::readFully(fd_, off, buf, n) == static_cast<int64_t>(n);
      },
      static_cast<uint64_t>(st_.st_size));
}

void* ModuleFile::load(RunError* error) const {
  // The file loaded is the one open whatever the name now holds; a name
  // that holds another file is still turned down, as the user asked for
  // what the name holds.
  struct stat now;
  if (::stat(path_.c_str(), &now) != 0 || now.st_dev != st_.st_dev || now.st_ino != st_.st_ino) {
    *error = RunError::kChanged;
    return nullptr;
  }
  void* handle = ::dlopen(loaderName(fd_, st_).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) *error = RunError::kLoadFailed;
  return handle;
}

}  // namespace launcher
