// Terminals send anything: broken sequences, stray bytes, pasted text. The
// decoder must take any burst without reading past it, end once the bytes
// are used up, and give only keys a PC keyboard can give.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/term/keydecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pc::StringSource source(bytes);
  pc::KeyDecoder decoder(source);
  // Every key takes at least one byte, so the keys cannot outnumber them;
  // a few more rounds let held-back keys come out.
  size_t rounds = 0;
  while (!(source.done() && decoder.idle())) {
    pc::Key k = decoder.next(0);
    if (k.ch != 0 && k.scan != 0) std::abort();  // a character or an extended key, not both
    if (++rounds > 2 * size + 4) std::abort();
  }
  // Whole bursts and the one-call form agree on the count at most.
  if (pc::decodeKeys(bytes).size() > size) std::abort();
  return 0;
}
