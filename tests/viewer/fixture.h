// Card files built in memory for the viewer tests: a card text file and its
// index computed from a list of cards, files kept in memory (no folder, no
// cwd change), a file that counts the bytes read, and a Pc to run on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/memfiles.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"

namespace viewer_test {

struct CardSpec {
  int number;
  std::vector<std::string> lines;  // written each with CR LF
};

struct CardFiles {
  std::string text;
  std::string index;
};

// One index record: start as an MBF single, length little-endian.
std::string indexRecord(double start, int16_t length);
// "@ n" before each card, "@" at the end; records 1 to the highest number.
CardFiles buildCardFiles(const std::vector<CardSpec>& cards);

// The platform's memory file over bytes of its own, counting what is read;
// readAt fails with -1 from `failFrom` on.
class MemoryFile : public pc::File {
 public:
  explicit MemoryFile(std::string bytes, int64_t failFrom = -1)
      : bytes_(std::move(bytes)), file_(bytes_), failFrom_(failFrom) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  int64_t size() override { return file_.size(); }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override;
  bool write(const void* buf, size_t n) override { return file_.write(buf, n); }
  bool close() override { return file_.close(); }
  uint64_t bytesRead() const { return bytesRead_; }
  int reads() const { return reads_; }

 private:
  std::string bytes_;
  pc::MemoryFile file_;  // over bytes_
  int64_t failFrom_;
  uint64_t bytesRead_ = 0;
  int reads_ = 0;
};

// `size` bytes of zeros with `content` at `at`: a big file without the memory.
class SparseFile : public pc::File {
 public:
  SparseFile(int64_t size, int64_t at, std::string content)
      : size_(size), at_(at), content_(std::move(content)) {}
  int64_t size() override { return size_; }
  int64_t readAt(uint64_t offset, void* buf, size_t n) override;
  bool write(const void*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  int64_t size_, at_;
  std::string content_;
};

// The platform's memory files over a map a test may change between runs:
// every open hands out a reader of its own copy, and is recorded.
class MemoryFiles : public pc::MemoryFiles {
 public:
  std::map<std::string, std::string> files;
  std::vector<std::string> opened;  // names asked for, in order

  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode mode) override;

 protected:
  std::optional<std::string_view> bytesOf(std::string_view name) override;
  std::unique_ptr<pc::File> reader(std::string_view bytes) override;
};

// A Pc over the scripted device with memory files.
struct Rig {
  pc::ScriptedDevice device;
  MemoryFiles* files;
  std::unique_ptr<pc::Pc> pc;

  Rig() {
    auto f = std::make_unique<MemoryFiles>();
    files = f.get();
    pc = std::make_unique<pc::Pc>(device, std::move(f));
  }
  void addCards(const std::string& base, const std::vector<CardSpec>& cards) {
    CardFiles built = buildCardFiles(cards);
    files->files[base + ".TXT"] = built.text;
    files->files[base + ".IND"] = built.index;
  }
  const pc::TextScreen& screen() const { return pc->screen(); }
};

}  // namespace viewer_test
