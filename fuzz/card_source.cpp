// An author's card source, in whatever encoding the editor wrote it: what
// cardbuild converts, and what cardcheck tests for UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/encoding.h"
#include "platform/cp437.h"

namespace {

// No byte a terminal reads as a control: C0, DEL, and C1 as UTF-8.
bool safeForATerminal(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x20 || b == 0x7F) return false;
    if (b == 0xC2 && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const authoring::Conversion c = authoring::convertSource(in);
  for (const authoring::Unconvertible& u : c.refused) {
    if (u.line < 1 || u.column < 1 || u.bytes.empty()) std::abort();
    if (!safeForATerminal(authoring::refusalText(u))) std::abort();
  }
  if (c.refused.empty()) {
    // The source's characters, each as its one CP437 byte, every line
    // ending in CR LF: a byte-order mark dropped, a last line end added.
    std::string_view src = in.substr(0, 3) == "\xEF\xBB\xBF" ? in.substr(3) : in;
    std::string lines;
    for (size_t i = 0; i < src.size(); ++i)
      if (!(src[i] == '\r' && i + 1 < src.size() && src[i + 1] == '\n')) lines += src[i];
    if (!lines.empty() && lines.back() != '\n') lines += '\n';
    std::string want;
    for (char ch : pc::utf8ToCp437(lines)) {
      if (ch == '\n') want += '\r';
      want += ch;
    }
    if (c.text != want) std::abort();
  }
  if (auto u = authoring::unconvertedUtf8(in))
    if (u->count < 1 || u->line < 1 || u->bytes.empty()) std::abort();
  return 0;
}
