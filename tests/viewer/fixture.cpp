/*
 * Builds a card text with its matching index in memory and serves both to the viewer through files
 * that need no disk. The index is made of offsets taken while the text grows, so the two strings
 * belong together. Opening a name records it and leaves the rest to the platform's base class,
 * whose overridden hooks supply the stored bytes and a reader that counts.
 */
#include "tests/viewer/fixture.h"

#include <algorithm>
#include <stdexcept>

#include "cards/cardfile.h"
#include "cards/mbf.h"

namespace viewer_test {

std::string indexRecord(double start, int16_t length) {
  cards::IndexRecord r;
  auto mbf = cards::encodeMbfSingle(start);
  if (!mbf) throw std::runtime_error("start does not fit an MBF single");
  r.start = *mbf;
  r.length = length;
  uint8_t six[cards::kIndexRecordSize];
  r.toBytes(six);
  return std::string(reinterpret_cast<const char*>(six), sizeof six);
}

CardFiles buildCardFiles(const std::vector<CardSpec>& cards) {
  CardFiles out;
  int highest = 0;
  for (const CardSpec& c : cards) highest = std::max(highest, c.number);
  // A number without a card keeps six zero bytes: cards 1 and 3 alone give an index of 18 bytes.
  // Numbers start at 1, since the slot is number - 1.
  std::vector<std::string> records(static_cast<size_t>(highest), std::string(6, '\0'));
  for (const CardSpec& c : cards) {
    out.text += "@ " + std::to_string(c.number) + "\r\n";
    // Taken after the "@ n" line: for a first card 1 holding "Uno" the start is 5 and the length,
    // CR LF included, is 5.
    size_t start = out.text.size();
    for (const std::string& line : c.lines) out.text += line + "\r\n";
    records[static_cast<size_t>(c.number - 1)] =
        indexRecord(static_cast<double>(start), static_cast<int16_t>(out.text.size() - start));
  }
  out.text += "@\r\n";
  for (const std::string& r : records) out.index += r;
  return out;
}

int64_t MemoryFile::readAt(uint64_t offset, void* buf, size_t n) {
  ++reads_;
  // A read that crosses the limit fails whole: with failFrom 10, four bytes at offset 8 give -1.
  // It still counts as a read.
  if (failFrom_ >= 0 && offset + n > static_cast<uint64_t>(failFrom_)) return -1;
  int64_t got = file_.readAt(offset, buf, n);
  if (got > 0) bytesRead_ += static_cast<uint64_t>(got);
  return got;
}

int64_t SparseFile::readAt(uint64_t offset, void* buf, size_t n) {
  if (offset >= static_cast<uint64_t>(size_)) return 0;
  size_t got = std::min(n, static_cast<size_t>(static_cast<uint64_t>(size_) - offset));
  auto* out = static_cast<char*>(buf);
  for (size_t i = 0; i < got; ++i) {
    int64_t at = static_cast<int64_t>(offset + i) - at_;
    out[i] = at >= 0 && at < static_cast<int64_t>(content_.size())
                 ? content_[static_cast<size_t>(at)]
                 : '\0';
  }
  return static_cast<int64_t>(got);
}

std::unique_ptr<pc::File> MemoryFiles::open(std::string_view name, pc::OpenMode mode) {
  opened.emplace_back(name);
  return pc::MemoryFiles::open(name, mode);
}

std::optional<std::string_view> MemoryFiles::bytesOf(std::string_view name) {
  auto it = files.find(std::string(name));
  if (it == files.end()) return std::nullopt;
  return it->second;
}

std::unique_ptr<pc::File> MemoryFiles::reader(std::string_view bytes) {
  return std::make_unique<MemoryFile>(std::string(bytes));
}

}  // namespace viewer_test
