// The indexer's report as the stream device writes it, for a small text and
// one of 2000 cards: the bytes into a pipe against a golden file, and what a
// terminal shows of it (the scrollback and the screen, read through the
// tests' terminal) against the same lines. How the bytes are written may
// change; what reaches the reader may not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "indexer/indexer.h"
#include "platform/pc.h"
#include "platform/term/stream.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/platform/terminal_vt.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::fileBytes;

using testing_support::TempDir;

std::string threeCards() {
  return "@ 1\r\nAlpha\r\none two\r\n@ 3\r\nGamma\r\n@ 2\r\nBeta\r\n@ 2001\r\nfuori\r\n@\r\n";
}

// Cards of 0 to 4 text lines: starts pass 100000, so the later progress
// lines take two rows; a number out of range halfway gives a message.
std::string twoThousandCards() {
  std::string t;
  for (int c = 1; c <= 2000; ++c) {
    t += "@ " + std::to_string(c) + "\r\n/H Scheda " + std::to_string(c) + " /N\r\n";
    for (int i = 0; i < c % 5; ++i) t += "riga di testo della scheda\r\n";
    t += ":F1=" + std::to_string(c % 2000 + 1) + " R=1\r\n";
    if (c == 1000) t += "@ 2001\r\nfuori\r\n";
  }
  return t + "@\r\n";
}

// What the stream device wrote for the indexer run on TESTO.TXT.
std::string report(const std::string& text, bool toTerminal) {
  TempDir dir;
  dir.write("TESTO.TXT", text);
  testing_support::DevicePipes pipes;
  pipes.closeKeyboard();
  pc::StreamSetup s;
  s.inFd = pipes.deviceIn();
  s.outFd = pipes.deviceOut();
  s.toTerminal = toTerminal;
  s.handleSignals = false;
  pc::StreamDevice device(s);
  {
    testing_support::InDir in(dir.path());
    pc::Pc machine(device);
    indexer::runIndexer(machine, "TESTO");
    machine.present();
  }
  device.restore();
  return pipes.take();
}

std::string goldenPath(const std::string& name) {
  return std::string(NAVO_GOLDEN_DIR) + "/" + name + ".txt";
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1)
    out.push_back(text.substr(at, lf - at));
  return out;
}

TEST(IndexerReport, BytesIntoAPipeAndWhatATerminalShows) {
  const struct {
    const char* golden;
    std::string text;
  } cases[] = {
      {"indexer_report_three_cards", threeCards()},
      {"indexer_report_2000_cards", twoThousandCards()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string piped = report(c.text, false);
    if (std::getenv("NAVO_UPDATE_GOLDEN")) std::ofstream(goldenPath(c.golden)) << piped;
    const std::string golden = fileBytes(goldenPath(c.golden));
    ASSERT_FALSE(golden.empty()) << goldenPath(c.golden);
    EXPECT_EQ(piped, golden);

    // The terminal: every line of the report, in order, in its own colours.
    testing_support::Vt vt(25, 80);
    vt.feed(report(c.text, true));
    std::vector<std::string> seen = vt.scrollback();
    for (int r = 1; r < vt.cursorRow(); ++r) seen.push_back(vt.rowText(r));
    EXPECT_EQ(seen, lines(golden));
    EXPECT_EQ(vt.cursorColumn(), 1);
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col)
        ASSERT_TRUE(vt.at(r, col).fg == -1 && vt.at(r, col).bg == -1) << r << "," << col;
    EXPECT_EQ(vt.bells(), 1) << "the message's beep";
    EXPECT_EQ(vt.strays(), 0);
  }
}

}  // namespace
