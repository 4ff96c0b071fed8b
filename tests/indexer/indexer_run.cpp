/*
 * Runs the indexer on a scripted device and gathers what a test can check into one Outcome. The
 * script acts on the device before the run; a Pc subclass then copies rows as the cursor leaves
 * them, and the final screen and the beeps are read afterwards. Helpers build expected index bytes
 * and show bytes as hex.
 */
#include "tests/indexer/indexer_run.h"

#include <algorithm>
#include <cstdio>

#include "cards/cardfile.h"
#include "indexer/indexer.h"
#include "tests/support/golden.h"

namespace indexer_test {
namespace {

class RecordingPc : public pc::Pc {
 public:
  RecordingPc(pc::Device& d, std::unique_ptr<pc::Files> f, std::vector<std::string>& rows)
      : pc::Pc(d, std::move(f)), rows_(rows) {}
  void newLine() override {
    rows_.push_back(testing_support::rowUtf8(screen(), cursorRow()));
    pc::Pc::newLine();
  }
  void fillToColumn(int col) override {
    // With the cursor already at or past the column, the fill goes on to the next row.
    if (cursorColumn() >= col) rows_.push_back(testing_support::rowUtf8(screen(), cursorRow()));
    pc::Pc::fillToColumn(col);
  }

 private:
  std::vector<std::string>& rows_;
};

}  // namespace

std::vector<std::string> Outcome::messages() const {
  std::vector<std::string> out;
  // The length test keeps out "- -", whose two dashes share one blank: its size less 4 would wrap
  // around.
  for (const std::string& r : rows)
    if (r.size() >= 4 && r.starts_with("- ") && r.ends_with(" -"))
      out.push_back(r.substr(2, r.size() - 4));
  return out;
}

Outcome runIndexerIn(const std::string& folder, std::string_view tail, const Script& script,
                     std::unique_ptr<pc::Files> files) {
  Outcome o;
  pc::ScriptedDevice device;
  if (script) script(device);
  {
    testing_support::InDir in(folder);
    RecordingPc machine(device, std::move(files), o.rows);
    try {
      o.status = indexer::runIndexer(machine, tail);
    } catch (const pc::ScriptEnded&) {
      o.scriptEnded = true;
    }
    o.screen = machine.screen();
  }
  o.beeps = device.beeps();
  return o;
}

std::string indexOf(std::initializer_list<Rec> recs) {
  int highest = 0;
  for (const Rec& r : recs) highest = std::max(highest, r.card);
  // Six bytes per card up to the highest number; gaps stay zero. Cards 1 and 3 give 18 bytes, and
  // a repeated card keeps its later record.
  std::string out(static_cast<size_t>(highest) * 6, '\0');
  for (const Rec& r : recs) {
    cards::IndexRecord rec;
    rec.start = *cards::encodeMbfSingle(r.start);
    rec.length = static_cast<int16_t>(r.length);
    rec.toBytes(reinterpret_cast<uint8_t*>(&out[static_cast<size_t>(r.card - 1) * 6]));
  }
  return out;
}

std::string hex(std::string_view bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace indexer_test
