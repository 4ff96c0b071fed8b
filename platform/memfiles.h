// Read-only files held in memory, by exact name: for a Pc that shows cards
// nobody stored on a disk (the authoring tools, fuzz targets). The bytes are
// the caller's and must outlive the files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace pc {

class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}
  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override;
  bool write(const void*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  std::string_view bytes_;
};

class MemoryFiles : public Files {
 public:
  void add(std::string name, std::string_view bytes) { files_[std::move(name)] = bytes; }
  // Only for reading; a name not added is a missing file.
  std::unique_ptr<File> open(std::string_view name, OpenMode mode) override;
  bool rename(std::string_view, std::string_view) override { return false; }
  bool remove(std::string_view) override { return false; }
  bool list(std::string_view, std::vector<DirEntry>&) override { return false; }
  int64_t freeBytes() override { return -1; }

 private:
  std::map<std::string, std::string_view, std::less<>> files_;
};

}  // namespace pc
