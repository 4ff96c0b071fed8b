// The lines of a card are anyone's text. The input is cut at LF into at
// most 35 lines of any bytes; they are measured and their links parsed
// directly, and then shown through the viewer as card 1 of a well-formed
// pair of files. Nothing may be drawn in column 80 or in the card area's
// rows above or below the frame measured (lines wider than the frame run on
// to column 79 by design), and every link found must be a link label's.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "cards/cardfile.h"
#include "platform/memfiles.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"
#include "viewer/card.h"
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
  std::string_view in(reinterpret_cast<const char*>(data), size);
  viewer::Card card;
  while (!in.empty() && card.lines.size() < viewer::kMaxLines) {
    size_t lf = in.find('\n');
    card.lines.emplace_back(in.substr(0, lf));
    in = lf == std::string_view::npos ? std::string_view() : in.substr(lf + 1);
  }

  viewer::Card measured = card;
  const viewer::Rect r = viewer::measureCard(measured);
  if (measured.shownLines < 0 || measured.shownLines > viewer::kMaxShownLines ||
      measured.shownLines > static_cast<int>(card.lines.size()))
    std::abort();
  if (r.left < 1 || r.right > 79 || r.top < 4 || r.bottom > 22 || r.left >= r.right ||
      r.top >= r.bottom)
    std::abort();
  const viewer::KeySet keys = viewer::parseLinks(measured);
  for (pc::Key k : keys) {
    bool known = false;
    for (const auto& kind : viewer::kLinkKinds) known |= kind.key == k;
    if (!known) std::abort();
  }

  // The same lines as card 1 of a pair of files; lines holding a CR or
  // starting with "@" would not come back as written, so they are skipped.
  std::string text = "@ 1\r\n";
  for (const std::string& l : card.lines)
    if (l.find('\r') == std::string::npos && (l.empty() || l[0] != '@') &&
        l.find('\x1a') == std::string::npos)
      text += l + "\r\n";
  const int64_t length = static_cast<int64_t>(text.size()) - 5;
  text += "@\r\n";
  cards::IndexRecord rec;
  rec.start = *cards::encodeMbfSingle(5);
  rec.length = static_cast<int16_t>(length > 32767 ? 32767 : length);
  uint8_t six[6];
  rec.toBytes(six);

  pc::ScriptedDevice device;
  const std::string index(reinterpret_cast<char*>(six), 6);
  pc::Pc machine(device, cardFiles(text, index));
  viewer::Viewer v(machine, viewer::navoConfig());
  try {
    if (!v.start("")) return 0;
  } catch (const pc::ScriptEnded&) {
    return 0;
  }
  const pc::TextScreen& s = machine.screen();
  for (int row = 1; row <= 25; ++row)
    if (s.at(row, 80).ch != ' ') std::abort();
  for (int row = 4; row <= 22; ++row) {
    if (row >= v.cardRect().top && row <= v.cardRect().bottom) continue;
    for (int col = 1; col <= 79; ++col)
      if (s.at(row, col).ch != ' ') std::abort();
  }
  return 0;
}
