#include "platform/memfiles.h"

#include <algorithm>

namespace pc {

int64_t MemoryFile::readAt(uint64_t offset, void* buf, size_t n) {
  if (offset >= bytes_.size()) return 0;
  size_t got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
  bytes_.copy(static_cast<char*>(buf), got, static_cast<size_t>(offset));
  return static_cast<int64_t>(got);
}

std::unique_ptr<File> MemoryFiles::open(std::string_view name, OpenMode mode) {
  if (mode != OpenMode::kRead) return nullptr;
  auto it = files_.find(name);
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemoryFile>(it->second);
}

}  // namespace pc
