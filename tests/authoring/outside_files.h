// Files the authoring tools meet outside: one of any size that holds no
// memory, and one whose reading runs out of memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "platform/files.h"

namespace outside {

// Its first bytes, then one byte again and again up to `size`. It tells how
// far it was read, and fails any read past 64 MiB, so that a reader with no
// bound fails at once instead of filling the memory.
struct LargeBytes {
  std::string head;
  uint64_t size = 0;
  char fill = '\0';
  uint64_t furthest = 0;  // the end of the furthest read
};

constexpr uint64_t kReadBudget = uint64_t{64} << 20;

class LargeFile : public pc::File {
 public:
  explicit LargeFile(LargeBytes& bytes) : bytes_(bytes) {}
  int64_t size() override { return static_cast<int64_t>(bytes_.size); }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override {
    if (offset >= bytes_.size) return 0;
    const uint64_t got = std::min<uint64_t>(n, bytes_.size - offset);
    if (offset + got > kReadBudget) return -1;
    auto* out = static_cast<char*>(buf);
    const uint64_t fromHead =
        offset < bytes_.head.size() ? std::min<uint64_t>(got, bytes_.head.size() - offset) : 0;
    std::memcpy(out, bytes_.head.data() + offset * (fromHead > 0), fromHead);
    std::memset(out + fromHead, bytes_.fill, got - fromHead);
    bytes_.furthest = std::max(bytes_.furthest, offset + got);
    return static_cast<int64_t>(got);
  }
  bool write(const void*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  LargeBytes& bytes_;
};

// Only for reading; a name not added is a missing file.
// What is written goes to the host's files, as a tool's output does.
class LargeFiles : public pc::Files {
 public:
  LargeBytes& add(const std::string& name, LargeBytes bytes) { return files_[name] = bytes; }
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override {
    auto it = files_.find(std::string(name));
    if (mode != pc::OpenMode::kRead) return host_.open(name, mode);
    if (it == files_.end()) return nullptr;
    return std::make_unique<LargeFile>(it->second);
  }
  bool rename(std::string_view from, std::string_view to) override {
    return host_.rename(from, to);
  }
  bool remove(std::string_view name) override { return host_.remove(name); }
  bool makeFolders(std::string_view path) override { return host_.makeFolders(path); }
  bool list(std::string_view, std::vector<pc::DirEntry>&) override { return false; }
  int64_t freeBytes() override { return -1; }

 private:
  std::map<std::string, LargeBytes> files_;
  pc::HostFiles host_;
};

// Every file opens, and reading one finds no memory left.
class NoMemoryFiles : public pc::Files {
  class File : public pc::File {
   public:
    int64_t size() override { return 1000; }
    int64_t readAt(uint64_t, void*, size_t) override { throw std::bad_alloc(); }
    bool write(const void*, size_t) override { return false; }
    bool close() override { return true; }
  };

 public:
  std::unique_ptr<pc::File> open(std::string_view, pc::OpenMode) override {
    return std::make_unique<File>();
  }
  bool rename(std::string_view, std::string_view) override { return false; }
  bool remove(std::string_view) override { return false; }
  bool list(std::string_view, std::vector<pc::DirEntry>&) override { return false; }
  int64_t freeBytes() override { return -1; }
};

}  // namespace outside
