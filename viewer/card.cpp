#include "viewer/card.h"

#include <bit>
#include <cmath>

#include "cards/cardfile.h"
#include "platform/screen.h"

namespace viewer {

const std::array<LinkKind, kLinkKindCount> kLinkKinds = {{
    {"F1=", pc::keys::f(1), "F1"},
    {"F2=", pc::keys::f(2), "F2"},
    {"F3=", pc::keys::f(3), "F3"},
    {"F4=", pc::keys::f(4), "F4"},
    {"F5=", pc::keys::f(5), "F5"},
    {"F6=", pc::keys::f(6), "F6"},
    {"F7=", pc::keys::f(7), "F7"},
    {"F8=", pc::keys::f(8), "F8"},
    {"F9=", pc::keys::f(9), "F9"},
    {"F10=", pc::keys::f(10), "F10"},
    {"R=", pc::keys::kReturn, "Return"},
    {"A=", pc::keys::kUp, "\x18"},
    {"B=", pc::keys::kDown, "\x19"},
    {"S=", pc::keys::kLeft, "\x1B"},
    {"D=", pc::keys::kRight, "\x1A"},
}};

namespace {

// Offsets past this cannot be told apart in the stored real; a record there
// is damage, not a card.
constexpr double kLargestStart = 9007199254740992.0;  // 2^53

}  // namespace

LoadError loadCard(pc::File& text, pc::File& index, int n, Card& card) {
  card.lines.clear();
  cards::IndexRecord record;
  if (!cards::readIndexRecord(index, n, record)) return LoadError::kIndexRead;
  double startValue = record.startOffset();
  if (startValue == 0) return LoadError::kMissing;
  // A negative or absurd start can only come from a damaged index: there is
  // no text record to read for it.
  if (!(startValue > 0) || startValue >= kLargestStart) return LoadError::kTextRead;

  // 64-bit record numbers: cards past 2,621,280 bytes are read like any other.
  const int64_t start = std::llround(startValue);
  const int64_t length = record.length < 0 ? 0 : record.length;
  const int64_t end = start + length;
  const int64_t first = start / cards::kTextRecordSize + 1;
  const size_t firstSkip = static_cast<size_t>(start % cards::kTextRecordSize);
  const int64_t last = end / cards::kTextRecordSize + 1;
  const size_t lastKeep = static_cast<size_t>(end % cards::kTextRecordSize);

  std::string pending;
  uint8_t block[cards::kTextRecordSize];
  for (int64_t r = first; r <= last && card.lines.size() < kMaxLines; ++r) {
    if (!cards::readRecord(text, r, cards::kTextRecordSize, block)) return LoadError::kTextRead;
    size_t from = r == first ? firstSkip : 0;
    size_t to = r == last ? lastKeep : cards::kTextRecordSize;
    pending.append(reinterpret_cast<const char*>(block) + from, to - from);

    size_t cut = 0;
    while (card.lines.size() < kMaxLines) {
      size_t lf = pending.find('\n', cut);
      if (lf == std::string::npos) break;
      // The byte before the line feed is the carriage return of a sound file;
      // it goes whatever it is.
      size_t lineLength = lf > cut ? lf - cut - 1 : 0;
      card.lines.emplace_back(pending, cut, lineLength);
      cut = lf + 1;
    }
    pending.erase(0, cut);
  }
  return LoadError::kNone;
}

int16_t linkNumber(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long value = 0;
  bool digits = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    digits = true;
    if (value <= 32768) value = value * 10 + (s[i] - '0');
  }
  if (!digits) return 0;
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return 0;
  return static_cast<int16_t>(value);
}

namespace {

// For each byte, the kinds whose label has it just before its "=": a link
// line is read at its "=" signs, and each is tried only against those.
struct KindsBeforeEquals {
  std::array<uint16_t, 256> kinds{};
  KindsBeforeEquals() {
    for (int i = 0; i < kLinkKindCount; ++i) {
      const std::string_view label = kLinkKinds[static_cast<size_t>(i)].label;
      kinds[static_cast<uint8_t>(label[label.size() - 2])] |= static_cast<uint16_t>(1u << i);
    }
  }
};

}  // namespace

KeySet parseLinks(Card& card) {
  static const KindsBeforeEquals table;
  KeySet keys;
  for (size_t j = static_cast<size_t>(card.shownLines); j < card.lines.size(); ++j) {
    const std::string_view line = card.lines[j];
    // Each kind at the first place of its label in the line. Every label
    // ends in "=", so only the places of "=" are looked at, once each.
    std::array<size_t, kLinkKindCount> first;
    uint16_t found = 0;
    for (size_t eq = line.find('='); eq != std::string_view::npos; eq = line.find('=', eq + 1)) {
      if (eq == 0) continue;
      for (uint16_t candidates = table.kinds[static_cast<uint8_t>(line[eq - 1])] & ~found;
           candidates != 0; candidates &= static_cast<uint16_t>(candidates - 1)) {
        const int i = std::countr_zero(candidates);
        const std::string_view label = kLinkKinds[static_cast<size_t>(i)].label;
        const size_t n = label.size();
        if (eq + 1 >= n && line.substr(eq + 1 - n, n) == label) {
          first[static_cast<size_t>(i)] = eq + 1 - n;
          found |= static_cast<uint16_t>(1u << i);
        }
      }
    }
    // In the kinds' order, as the keys are listed.
    for (; found != 0; found &= static_cast<uint16_t>(found - 1)) {
      const int i = std::countr_zero(found);
      const LinkKind& kind = kLinkKinds[static_cast<size_t>(i)];
      if (!contains(keys, kind.key)) keys.push_back(kind.key);
      card.targets[i] = linkNumber(line.substr(first[static_cast<size_t>(i)] + kind.label.size()));
    }
  }
  return keys;
}

namespace {

// Calls show(c) for each character a line shows, as drawCard reads its codes.
template <typename Show>
void readShown(std::string_view line, Show show) {
  for (size_t i = 0; i < line.size();) {
    if (line[i] != '/') {
      show(line[i++]);
      continue;
    }
    if (i + 1 < line.size()) {
      const MarkupCode* code = markupCode(line[i + 1]);
      if (code && !code->setsColour) show(static_cast<char>(code->value));
    }
    i += 2;
  }
}

}  // namespace

int visibleWidth(std::string_view line) {
  int width = 0;
  readShown(line, [&](char) { ++width; });
  return width;
}

std::string visibleText(std::string_view line) {
  std::string text;
  readShown(line, [&](char c) { text += c; });
  return text;
}

Rect measureCard(Card& card) {
  card.shownLines = 0;
  card.textWidth = 0;
  card.titleWidth = 0;
  for (size_t i = 0; i < card.lines.size(); ++i) {
    const std::string& line = card.lines[i];
    if (!line.empty() && line[0] == ':') continue;
    ++card.shownLines;
    int w = visibleWidth(line);
    if (w > card.textWidth) card.textWidth = w;
  }
  // The title is line 1 whatever it begins with: centre what is drawn.
  if (!card.lines.empty()) card.titleWidth = visibleWidth(card.lines[0]);
  if (card.shownLines > kMaxShownLines) card.shownLines = kMaxShownLines;
  if (card.textWidth > kMaxTextWidth) card.textWidth = kMaxTextWidth;

  // A card with nothing to show is framed as one empty title line, so that
  // the separator never overwrites the bottom border.
  int rows = card.shownLines > 0 ? card.shownLines : 1;
  Rect r;
  r.left = (79 - (card.textWidth + 4)) / 2 + 1;
  r.top = (19 - (rows + 3)) / 3 + 4;
  r.right = r.left + card.textWidth + 3;
  r.bottom = r.top + rows + 2;
  return r;
}

}  // namespace viewer
