/*
 * Serves files out of a map from name to bytes. Opening to read gives a view of the stored bytes,
 * while opening to replace gives a buffer that reaches the map through put() when it is closed.
 * Readers of bytes written here share their ownership, so replacing or removing the name leaves an
 * open reader intact.
 */
#include "platform/memfiles.h"

#include <algorithm>

namespace pc {
namespace {

// Collects the bytes and hands them over at close(); a failed or dropped
// file changes nothing.
class MemoryReplacement : public File {
 public:
  using Commit = std::function<void(std::string)>;
  explicit MemoryReplacement(Commit commit) : commit_(std::move(commit)) {}
  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
  int64_t readAt(uint64_t, void*, size_t) override { return -1; }
  bool write(const void* buf, size_t n) override {
    if (closed_) return false;
    bytes_.append(static_cast<const char*>(buf), n);
    return true;
  }
  bool close() override {
    if (closed_) return false;
    // Set so that a second close() or a late write() fails and the bytes are committed at most
    // once.
    closed_ = true;
    commit_(std::move(bytes_));
    return true;
  }

 private:
  Commit commit_;
  std::string bytes_;
  bool closed_ = false;
};

}  // namespace

int64_t MemoryFile::readAt(uint64_t offset, void* buf, size_t n) {
  if (offset >= bytes_.size()) return 0;
  // The check above keeps the subtraction from wrapping. With 10 bytes, offset 8 and n 5, the read
  // is short and returns 2.
  size_t got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
  bytes_.copy(static_cast<char*>(buf), got, static_cast<size_t>(offset));
  return static_cast<int64_t>(got);
}

void MemoryFiles::add(std::string name, std::string_view bytes) {
  files_[std::move(name)] = Entry{bytes, nullptr};
}

std::unique_ptr<File> MemoryFiles::open(std::string_view name, OpenMode mode) {
  // The name is copied because the caller's view may be gone by the time of close().
  if (mode == OpenMode::kReplace)
    return std::make_unique<MemoryReplacement>(
        [this, target = std::string(name)](std::string bytes) { put(target, std::move(bytes)); });
  if (mode != OpenMode::kRead) return nullptr;
  // A file written here stays alive for as long as a reader holds it.
  if (auto it = files_.find(name); it != files_.end() && it->second.owned)
    return std::make_unique<MemoryFile>(it->second.bytes, it->second.owned);
  std::optional<std::string_view> bytes = bytesOf(name);
  if (!bytes) return nullptr;
  return reader(*bytes);
}

std::optional<std::string_view> MemoryFiles::bytesOf(std::string_view name) {
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return it->second.bytes;
}

std::unique_ptr<File> MemoryFiles::reader(std::string_view bytes) {
  return std::make_unique<MemoryFile>(bytes, nullptr);
}

bool MemoryFiles::remove(std::string_view name) {
  auto it = files_.find(name);
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

std::optional<std::string_view> MemoryFiles::bytes(std::string_view name) const {
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  // For a file written here, the view lasts only until the entry is replaced or removed, unless a
  // reader still holds the bytes.
  return it->second.bytes;
}

std::vector<std::string> MemoryFiles::names() const {
  std::vector<std::string> out;
  for (const auto& [name, entry] : files_) out.push_back(name);
  return out;
}

}  // namespace pc
