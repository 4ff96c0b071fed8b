// Card files come from anyone's editor and anyone's indexer. Input: card
// number (2 bytes), index size (1 byte), the index bytes, the text bytes.
// The card is loaded, measured, parsed and drawn; nothing may be written in
// column 80 and no more than 35 lines may be held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/memfiles.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "viewer/navo.h"

namespace {

// The two card files, in memory: `text` and `index` outlive the Pc.
std::unique_ptr<pc::Files> cardFiles(const std::string& text, const std::string& index) {
  auto files = std::make_unique<pc::MemoryFiles>();
  files->add("NAVO.TXT", text);
  files->add("NAVO.IND", index);
  return files;
}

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
  pc::Pc machine(device, cardFiles(text, index));
  viewer::Viewer v(machine, viewer::navoConfig());
  try {
    if (!v.start("")) return 0;
    v.showCard(card);
  } catch (const pc::ScriptEnded&) {
    // An error message waits for Return; the script has none.
  }
  if (v.card().lines.size() > viewer::kMaxLines) std::abort();
  for (int row = 1; row <= 25; ++row)
    if (machine.screen().at(row, 80).ch != ' ') std::abort();
  return 0;
}
