// Card files come from anyone's editor and anyone's indexer. Input: card
// number (2 bytes), index size (1 byte), the index bytes, the text bytes.
// The card is loaded, measured, parsed and drawn; nothing may be written in
// column 80 and no more than 35 lines may be held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/pc.h"
#include "platform/scripted.h"
#include "viewer/navo.h"

namespace {

class Bytes : public pc::File {
 public:
  explicit Bytes(std::string b) : b_(std::move(b)) {}
  int64_t size() override { return static_cast<int64_t>(b_.size()); }
  int64_t readAt(uint64_t at, void* buf, size_t n) override {
    if (at >= b_.size()) return 0;
    size_t got = n < b_.size() - at ? n : b_.size() - at;
    std::memcpy(buf, b_.data() + at, got);
    return static_cast<int64_t>(got);
  }
  bool write(const void*, size_t) override { return false; }
  bool close() override { return true; }

 private:
  std::string b_;
};

class TwoFiles : public pc::Files {
 public:
  TwoFiles(std::string text, std::string index)
      : text_(std::move(text)), index_(std::move(index)) {}
  std::unique_ptr<pc::File> open(std::string_view name, pc::OpenMode) override {
    if (name == "NAVO.TXT") return std::make_unique<Bytes>(text_);
    if (name == "NAVO.IND") return std::make_unique<Bytes>(index_);
    return nullptr;
  }
  bool rename(std::string_view, std::string_view) override { return false; }
  bool remove(std::string_view) override { return false; }
  bool list(std::string_view, std::vector<pc::DirEntry>&) override { return false; }
  int64_t freeBytes() override { return -1; }

 private:
  std::string text_, index_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int card = static_cast<int16_t>(data[0] | data[1] << 8);
  size_t indexSize = data[2];
  data += 3;
  size -= 3;
  if (indexSize > size) indexSize = size;
  std::string index(reinterpret_cast<const char*>(data), indexSize);
  std::string text(reinterpret_cast<const char*>(data) + indexSize, size - indexSize);

  pc::ScriptedDevice device;
  pc::Pc machine(device, std::make_unique<TwoFiles>(text, index));
  viewer::Viewer v(machine, viewer::navoConfig());
  try {
    if (!v.start("")) return 0;
    v.showCard(card);
  } catch (const pc::ScriptEnded&) {
    // An error message waits for Return; the script has none.
  }
  if (v.card.lines.size() > viewer::kMaxLines) std::abort();
  for (int row = 1; row <= 25; ++row)
    if (machine.screen().at(row, 80).ch != ' ') std::abort();
  return 0;
}
