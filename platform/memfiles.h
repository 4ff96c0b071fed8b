// Files held in memory, by exact name: for a Pc that shows cards nobody
// stored on a disk (the authoring tools, fuzz targets), and for tests of
// what a tool writes. Bytes given to add() are the caller's and must outlive
// the files; bytes written through kReplace are kept here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace pc {

class MemoryFile : public File {
 public:
  // `keep` holds the bytes alive when they are not the caller's.
  explicit MemoryFile(std::string_view bytes, std::shared_ptr<const std::string> keep = nullptr)
      : bytes_(bytes), keep_(std::move(keep)) {}
  int64_t size() override { return static_cast<int64_t>(bytes_.size()); }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override;
  bool write(const void*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  std::string_view bytes_;
  std::shared_ptr<const std::string> keep_;
};

class MemoryFiles : public Files {
 public:
  void add(std::string name, std::string_view bytes);
  // Reading, and kReplace: the name holds the new bytes once the file is
  // closed (the file must not outlive these Files). kCreate is refused.
  std::unique_ptr<File> open(std::string_view name, OpenMode mode) override;
  bool rename(std::string_view, std::string_view) override { return false; }
  bool remove(std::string_view name) override;
  // Folders are not kept: every name is one string.
  bool makeFolders(std::string_view) override { return true; }
  bool list(std::string_view, std::vector<DirEntry>&) override { return false; }
  int64_t freeBytes() override { return -1; }

  // The bytes under a name; nullopt when there is no such file.
  std::optional<std::string_view> bytes(std::string_view name) const;
  // Every name, in order.
  std::vector<std::string> names() const;

 protected:
  // Where the bytes come from and the reader handed out for them: files
  // kept some other way (the tests' own) change these two, not the rules.
  virtual std::optional<std::string_view> bytesOf(std::string_view name);
  virtual std::unique_ptr<File> reader(std::string_view bytes);

 private:
  struct Entry {
    std::string_view bytes;
    std::shared_ptr<const std::string> owned;  // set when written here
  };
  void put(std::string name, std::string bytes) {
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    files_[std::move(name)] = Entry{*owned, owned};
  }
  std::map<std::string, Entry, std::less<>> files_;
};

}  // namespace pc
