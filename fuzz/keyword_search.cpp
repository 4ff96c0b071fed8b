// The Alt-F2 field takes whatever the user types. The keys typed (bytes as
// characters, Backspace, Return at the end) go through the field, and the
// text read is looked up; then the raw input is looked up directly with
// every prefix length. A result is 0 or a position whose name matches.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "keycards/keywords.h"
#include "keycards/search.h"
#include "platform/pc.h"
#include "platform/testing/scripted.h"

namespace {

const keycards::KeywordTable& table() {
  static keycards::KeywordTable t = [] {
    keycards::KeywordTable k;
    keycards::loadKeywords(k);
    return k;
  }();
  return t;
}

void checkFound(int at, std::string_view key, int n) {
  const auto& t = table();
  if (at < 0 || at > t.count) std::abort();
  if (at == 0) return;
  std::string_view name = t.name(at);
  if (n == 0 ? name != key
             : name.substr(0, static_cast<size_t>(n)) != key.substr(0, static_cast<size_t>(n)))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  std::string_view raw(reinterpret_cast<const char*>(data), size);

  pc::ScriptedDevice device;
  pc::Pc machine(device);
  // One key a burst, as typed. A zero byte stands for an extended key (an
  // arrow), which the field refuses.
  for (unsigned char c : raw) device.type(c == 0 ? pc::keys::kUp : pc::Key::character(c));
  device.type(pc::keys::kReturn);
  std::string typed;
  try {
    typed = keycards::readKeywordText(machine, 30);
  } catch (const pc::ScriptEnded&) {
    std::abort();  // the Return typed last always ends the field
  }
  if (typed.size() > 30) std::abort();
  for (unsigned char c : typed)
    if (!keycards::isSearchCharacter(c)) std::abort();
  const int at = keycards::lookupKeyword(table(), typed);
  if (at < 0 || at > table().count) std::abort();

  for (int n = 0; n <= static_cast<int>(raw.size()) && n < 12; ++n) {
    std::string_view key = n == 0 ? raw : raw.substr(0, static_cast<size_t>(n));
    checkFound(keycards::findKeyword(table(), key, n), key, n);
  }
  return 0;
}
