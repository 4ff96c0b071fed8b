// A .RUX file is anyone's file: the module check reads it before anything
// of it is loaded, so no byte pattern may take it outside the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "launcher/elfcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto read = [&](uint64_t off, void* buf, size_t n) {
    if (off > size || n > size - off) return false;
    std::memcpy(buf, data + off, n);
    return true;
  };
  launcher::ElfFacts f = launcher::inspectModule(read, size);
  if (f.verdict != launcher::ElfVerdict::kModule && (f.flags != 0 || f.descriptor != 0))
    std::abort();
  // The loader's lookup never ends on a symbol of value 0.
  if (f.verdict == launcher::ElfVerdict::kModule && f.descriptor == 0) std::abort();
  return 0;
}
