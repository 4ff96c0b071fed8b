#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/cp437.h"

namespace pc {
namespace {

// Case folding for the match: ASCII letters and the CP437 letters that have
// both cases, compared on the UTF-8 form's code points.
char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals
  return c;
}

std::u32string codePoints(std::string_view utf8) {
  std::u32string out;
  std::string cp = utf8ToCp437(utf8);  // names of our world are CP437-representable
  for (char ch : cp) out.push_back(cp437ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto x = codePoints(a), y = codePoints(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (fold(x[i]) != fold(y[i])) return false;
  return true;
}

// The name as DOS writes it: every letter that has a capital in capitals
// (the pairs `fold` knows), the rest as it is.
std::string capitals(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    Utf8Char c = decodeUtf8(utf8.substr(i));
    if (c.state != Utf8Char::State::kValid) {
      out.append(utf8.substr(i, static_cast<size_t>(c.length)));
    } else {
      char32_t u = c.code;
      if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) u -= 32;
      appendUtf8(out, u);
    }
    i += static_cast<size_t>(c.length);
  }
  return out;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of `dir` equal to `part` without regard to case, or "".
std::string uniqueMatch(const std::string& dir, std::string_view part) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  int count = 0;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (sameIgnoringCase(n, part)) {
      found = n;
      ++count;
    }
  }
  ::closedir(d);
  return count == 1 ? found : std::string();
}

FileId idFrom(const struct stat& st) {
  return FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

class HostFile : public File {
 public:
  // `written`: opened for writing, so close() must get the bytes to the disk.
  HostFile(int fd, bool written) : fd_(fd), written_(written) {}
  ~HostFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  int64_t size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
  }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override {
    return readFully(fd_, offset, buf, n);
  }
  bool readsFromAnyThread() const override { return true; }
  // A file-size limit (ulimit -f) is a write error like any other.
  bool write(const void* buf, size_t n) override {
    return writeAllHolding(fd_, buf, n, SIGXFSZ, EFBIG);
  }
  // Any failed flush counts: a device that cannot be flushed (EINVAL) has
  // not kept the bytes on a disk either.
  bool close() override {
    if (fd_ < 0) return false;
    bool ok = !written_ || ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    return ok;
  }
  std::optional<FileId> id() override {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
    return idFrom(st);
  }

 protected:
  int fd_;
  bool written_;
};

// The new file of a kReplace open, at `temporary` until close() renames it
// over `target` (host paths), or drops it for the file already there when
// that holds the same bytes (`keepsTarget`).
class ReplacingFile : public HostFile {
 public:
  ReplacingFile(int fd, std::string temporary, std::string target)
      : HostFile(fd, true), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~ReplacingFile() override {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  bool write(const void* buf, size_t n) override {
    bool ok = HostFile::write(buf, n);
    failed_ = failed_ || !ok;
    if (ok && !pastKept_) {
      pastKept_ = bytes_.size() + n > kKeptBytes;
      if (pastKept_) {
        std::string().swap(bytes_);
      } else {
        bytes_.append(static_cast<const char*>(buf), n);
      }
    }
    return ok;
  }
  bool close() override {
    if (fd_ < 0) return false;
    if (!failed_ && !pastKept_ && keepsTarget()) {
      // Nothing new reaches the disk, so there is nothing to flush.
      ::close(fd_);
      fd_ = -1;
      ::unlink(temporary_.c_str());
      temporary_.clear();
      return true;
    }
    bool ok = HostFile::close() && !failed_;
    ok = ok && ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) ::unlink(temporary_.c_str());
    temporary_.clear();
    return ok;
  }

 private:
  // An index or a page is far smaller; past this a comparison would read
  // as much again as was written, to save one flush.
  static constexpr size_t kKeptBytes = size_t{1} << 20;

  // Whether `at` is what the rename would leave at the name, but for the
  // inode: a regular file of one link, with the new file's device, owner,
  // group and permissions (those of the file it replaces, see
  // openReplacement) and its size.
  bool standsFor(const struct stat& at, const struct stat& mine) const {
    return S_ISREG(at.st_mode) && at.st_nlink == 1 && at.st_dev == mine.st_dev &&
           at.st_uid == mine.st_uid && at.st_gid == mine.st_gid &&
           (at.st_mode & 07777) == (mine.st_mode & 07777) &&
           at.st_size == static_cast<off_t>(bytes_.size());
  }

  // True when the name already holds exactly the bytes written, in a file
  // that stands for the new one: that file stays, marked as just written so
  // that whoever compares times (make) finds it current. Any doubt is false.
  bool keepsTarget() {
    struct stat mine, at;
    if (::fstat(fd_, &mine) != 0) return false;
    // Looked at before it is opened, so that a link, a FIFO or a device at
    // the name is never opened, and a file of another size not read.
    if (::lstat(target_.c_str(), &at) != 0 || !standsFor(at, mine)) return false;
    const int fd = ::open(target_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool same = ::fstat(fd, &at) == 0 && standsFor(at, mine) && holdsBytes(fd) &&
                      ::futimens(fd, nullptr) == 0;
    ::close(fd);
    return same;
  }

  bool holdsBytes(int fd) const {
    char block[65536];
    for (size_t done = 0; done < bytes_.size();) {
      const size_t n = std::min(sizeof block, bytes_.size() - done);
      if (readFully(fd, done, block, n) != static_cast<int64_t>(n)) return false;
      if (bytes_.compare(done, n, block, n) != 0) return false;
      done += n;
    }
    return readFully(fd, bytes_.size(), block, 1) == 0;  // and not grown since fstat
  }

  std::string temporary_, target_;
  bool failed_ = false;
  std::string bytes_;      // what was written, up to kKeptBytes
  bool pastKept_ = false;  // more was written: the file is replaced
};

// A new regular file beside `target`, made for a kReplace open: O_EXCL and
// O_NOFOLLOW, so a name that is already there (a link, a FIFO, a device or a
// file someone planted) is never opened, only passed over for another; the
// random part keeps two runs writing the same target apart.
std::unique_ptr<File> openReplacement(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = target.substr(folder.size());
  if (base.empty()) return nullptr;
  // Room for the suffix within the 255 bytes a name may have.
  base.resize(std::min<size_t>(base.size(), 200));

  struct stat old;
  const bool replacesFile = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = folder + base + ".";
    for (int i = 0; i < 6; ++i) temporary += kLetters[random() % (sizeof kLetters - 1)];
    temporary += ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return nullptr;
    }
    auto file = std::make_unique<ReplacingFile>(fd, temporary, target);
    if (replacesFile && ::fchmod(fd, old.st_mode & 0777) != 0) return nullptr;
    return file;
  }
  return nullptr;
}

}  // namespace

std::string hostPath(std::string_view cp437Name) {
  std::string name = cp437ToUtf8(cp437Name);
  for (char& c : name)
    if (c == '\\') c = '/';
  // A drive letter has no meaning here: "C:\X" is "/X", "C:X" is "X".
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);
  std::string out;
  size_t i = 0;
  if (!name.empty() && name[0] == '/') {
    out = "/";
    i = 1;
  }
  bool resolving = true;  // once a part is missing, the rest is kept as given
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string::npos) j = name.size();
    std::string part = name.substr(i, j - i);
    if (!part.empty()) {
      std::string candidate = out + part;
      if (resolving && part != "." && part != "..") {
        std::string m = folderEntry(out, part);
        if (!m.empty()) {
          candidate = out + m;
        } else {
          resolving = false;
        }
      }
      out = candidate;
      if (j < name.size()) out += '/';
    }
    i = j + 1;
  }
  return out;
}

std::string folderEntry(const std::string& folder, std::string_view name) {
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  if (exists(base + std::string(name))) return std::string(name);
  if (std::string upper = capitals(name); exists(base + upper)) return upper;
  return uniqueMatch(base, name);
}

int64_t readFully(int fd, uint64_t offset, void* buf, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t r =
        ::pread(fd, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

bool wildcardMatch(std::string_view p, std::string_view n) {
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || low(p[pi]) == low(n[ni]))) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::unique_ptr<File> HostFiles::open(std::string_view name, OpenMode mode) {
  std::string path = hostPath(name);
  if (path.empty()) return nullptr;
  int fd;
  if (mode == OpenMode::kRead) {
    // Non-blocking, so a FIFO of that name is turned down below instead of
    // waited on; on a regular file the flag changes nothing.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return nullptr;
    }
  } else if (mode == OpenMode::kCreate) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
  } else {
    return openReplacement(path);
  }
  return std::make_unique<HostFile>(fd, mode != OpenMode::kRead);
}

bool HostFiles::rename(std::string_view from, std::string_view to) {
  return std::rename(hostPath(from).c_str(), hostPath(to).c_str()) == 0;
}

bool HostFiles::remove(std::string_view name) {
  return ::unlink(hostPath(name).c_str()) == 0;
}

std::string runningProgramPath() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string besideProgram(std::string_view relative) {
  std::string path = runningProgramPath();
  if (path.empty()) return {};
  path.erase(path.rfind('/') + 1);
  return path.append(relative);
}

bool replaceWhole(Files& files, std::string_view name, std::string_view bytes) {
  std::unique_ptr<File> f = files.open(name, OpenMode::kReplace);
  if (!f) return false;
  const bool written = f->write(bytes.data(), bytes.size());
  return f->close() && written;
}

bool writeAllHolding(int fd, const void* buf, size_t n, int sig, int err) {
  sigset_t only, old, pending;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_BLOCK, &only, &old);
  sigpending(&pending);
  const bool sentBefore = sigismember(&pending, sig) == 1;
  bool written = true;
  for (size_t done = 0; done < n;) {
    const ssize_t r = ::write(fd, static_cast<const char*>(buf) + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      written = false;
      break;
    }
    done += static_cast<size_t>(r);
  }
  const int e = errno;
  if (!written && e == err && !sentBefore && !sigismember(&old, sig)) {
    const timespec now{0, 0};
    while (sigtimedwait(&only, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  errno = e;
  return written;
}

std::optional<FileId> HostFiles::idOf(std::string_view name) {
  struct stat st;
  if (::stat(hostPath(name).c_str(), &st) != 0) return std::nullopt;
  return idFrom(st);
}

bool HostFiles::makeFolders(std::string_view name) {
  const std::filesystem::path path = hostPath(name);
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

bool HostFiles::list(std::string_view pattern, std::vector<DirEntry>& out) {
  DIR* d = ::opendir(".");
  if (!d) return false;
  while (dirent* e = ::readdir(d)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string cp = utf8ToCp437(n);
    if (!wildcardMatch(pattern, cp)) continue;
    struct stat st;
    bool dir = ::stat(e->d_name, &st) == 0 && S_ISDIR(st.st_mode);
    out.push_back(DirEntry{cp, dir});
  }
  ::closedir(d);
  return true;
}

int64_t HostFiles::freeBytes() {
  struct statvfs v;
  if (::statvfs(".", &v) != 0) return -1;
  return static_cast<int64_t>(v.f_bavail) * static_cast<int64_t>(v.f_frsize);
}

}  // namespace pc
