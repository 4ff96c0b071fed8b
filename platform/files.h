// DOS-like files on a Linux file system. Names arrive as the programs hold
// them (CP437, "\" or "/" between folders); each part of a path resolves to
// the exact name first, then to the name in capitals (as DOS wrote every
// name), then to the one name in its folder that matches without regard to
// case: PROVA.TXT finds prova.txt, and prova.TXT finds PROVA.TXT even beside
// prova.txt. Two or more such matches and none of the first two is none.
// New files get the name as given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// A file as its device knows it: two names with one FileId are one file.
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

class File {
 public:
  virtual ~File() = default;
  // Size in bytes, or -1 when it cannot be told.
  virtual int64_t size() = 0;
  // Reads up to n bytes at offset; the count read (0 at the end), -1 on error.
  virtual int64_t readAt(uint64_t offset, void* buf, size_t n) = 0;
  // Appends n bytes; false on any error (disk full, size limit...).
  virtual bool write(const void* buf, size_t n) = 0;
  // Closes; a written file is flushed to the disk first. False when any of
  // that failed, or when a write to a kReplace file failed before.
  virtual bool close() = 0;
  // Which file this is, when that can be told.
  virtual std::optional<FileId> id() { return std::nullopt; }
  // True when readAt may be called from other threads, several at once,
  // while the file stays open: a pread on a descriptor of its own. A file
  // read through state its owner's thread keeps (memory, a module's
  // services) says false.
  virtual bool readsFromAnyThread() const { return false; }
};

enum class OpenMode {
  kRead,     // an existing regular file
  kCreate,   // create or empty, for writing
  kReplace,  // a new file that takes the name's place when closed, below
};

// kReplace writes a whole file in place of what the name holds without ever
// writing into that: the bytes go to a new regular file of the program's own
// in the same folder, under a name nobody else has, created so that it can
// be nothing else (never a link, a device, a FIFO or a file someone put
// there); close() flushes it to the disk and renames it over the name in one
// step. Whoever reads the name finds the old file or the new one whole. A
// link at the name is replaced, its target untouched. When a write, the
// flush or the rename fails, close() says so and the new file is removed; a
// file dropped without close() is removed as well. The new file has the
// permissions of the regular file it replaces, else 0644 under the umask.
// When the name already holds exactly the bytes written (up to 1 MiB), in a
// regular file of one link that has the new file's owner, group and
// permissions, close() keeps that file instead, marked as just written
// (its times set to now), and removes the new one: no flush, no rename.

struct DirEntry {
  std::string name;  // CP437
  bool directory = false;
};

class Files {
 public:
  virtual ~Files() = default;
  // nullptr when the file cannot be opened (missing, a folder, no right...).
  virtual std::unique_ptr<File> open(std::string_view name, OpenMode mode) = 0;
  // Replaces `to` by `from` in one step (both in the same folder).
  virtual bool rename(std::string_view from, std::string_view to) = 0;
  virtual bool remove(std::string_view name) = 0;
  // Which file the name leads to (a link is followed); nullopt when there is
  // none or it cannot be told.
  virtual std::optional<FileId> idOf(std::string_view) { return std::nullopt; }
  // Makes the folder, and the folders above it that are missing; true when
  // it is there afterwards.
  virtual bool makeFolders(std::string_view) { return false; }
  // Entries of the current folder whose names match a DOS wildcard pattern
  // ("*.TXT"; case does not matter), in the order the folder yields them.
  // False when the folder cannot be read.
  virtual bool list(std::string_view pattern, std::vector<DirEntry>& out) = 0;
  // Free bytes of the drive of the current folder; -1 when unknown.
  virtual int64_t freeBytes() = 0;
};

// The host file system, with the name rules above.
// Writes all n bytes to fd, looping over short writes and EINTR, with the
// signal sig held back meanwhile. When a write fails with err, the errno
// the kernel gives together with sig (EPIPE with SIGPIPE, EFBIG with
// SIGXFSZ at a file-size limit), the sig it raised is taken off again:
// the failure is a failed write, and the process's dispositions stay as
// they are (a module shares them with the launcher). A sig sent from
// outside before the write stays pending for delivery. errno is kept.
bool writeAllHolding(int fd, const void* buf, size_t n, int sig, int err);

// The running program's own path (UTF-8, /proc/self/exe), "" when it cannot
// be told; and `relative` beside its folder ("../lib/navo-toolkit/..."), ""
// likewise: where the build tree and an install put what a program finds
// beside itself (the window plug-in, the message catalogues, the modules).
std::string runningProgramPath();
std::string besideProgram(std::string_view relative);

// Puts bytes in place of what the name holds, whole or not at all
// (OpenMode::kReplace); false, the old file as it was, on any failure.
bool replaceWhole(Files& files, std::string_view name, std::string_view bytes);

class HostFiles : public Files {
 public:
  std::unique_ptr<File> open(std::string_view name, OpenMode mode) override;
  bool rename(std::string_view from, std::string_view to) override;
  bool remove(std::string_view name) override;
  std::optional<FileId> idOf(std::string_view name) override;
  bool makeFolders(std::string_view name) override;
  bool list(std::string_view pattern, std::vector<DirEntry>& out) override;
  int64_t freeBytes() override;
};

// The host path (UTF-8) a DOS-like CP437 name stands for: existing parts
// resolved as above, the rest kept as given.
std::string hostPath(std::string_view cp437Name);
// The entry of the host folder `folder` ("" for the current one) that the
// UTF-8 name `name` stands for, by the rule above: the exact name, else the
// name in capitals, else the one entry that matches without regard to case.
// "" when there is none.
std::string folderEntry(const std::string& folder, std::string_view name);
// Reads n bytes from offset on, in as many reads as it takes: the count
// read, short only at the end of the file; -1 on an error.
int64_t readFully(int fd, uint64_t offset, void* buf, size_t n);
// DOS wildcard match ("*" and "?"), case-insensitive for ASCII letters.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace pc
