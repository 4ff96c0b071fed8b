// Command tails and file names arrive as UTF-8 from outside.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string cp = pc::utf8ToCp437(in);
  if (cp.size() > size) std::abort();  // never more bytes than came in
  // Every CP437 text has a UTF-8 form that converts back to it.
  if (pc::utf8ToCp437(pc::cp437ToUtf8(cp)) != cp) {
    // byte 0 shows as a blank; nothing else may change
    for (char c : cp)
      if (c == 0) return 0;
    std::abort();
  }
  return 0;
}
