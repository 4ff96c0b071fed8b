// The launcher as the user meets it, in a real terminal (tmux): a toolkit
// module found in the launcher's own folder takes the whole screen and gives
// the terminal back as it was; the launcher's own message stays on the
// normal screen and waits for Return.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/cp437.h"
#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::fileBytes;

using testing_support::TempDir;

std::string quoted(const std::string& path) {
  return "'" + path + "'";
}

// The title of card 1 as the viewer shows it: the line after the marker,
// markup codes ("/" and a letter) dropped, "//" kept as "/", blanks trimmed.
std::string firstTitle(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  bool next = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (next) {
      std::string out;
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '/' && i + 1 < line.size()) {
          if (line[i + 1] == '/') out += '/';
          ++i;
          continue;
        }
        out += line[i];
      }
      size_t a = out.find_first_not_of(' '), b = out.find_last_not_of(' ');
      return a == std::string::npos ? "" : pc::cp437ToUtf8(out.substr(a, b - a + 1));
    }
    std::string rest = line.size() > 1 ? line.substr(1) : "";
    rest.erase(0, rest.find_first_not_of(' '));
    next = !line.empty() && line[0] == '@' && rest == "1";
  }
  return "";
}

TEST(LauncherE2e, NavoModuleShowsTheGuideAndAltF10GivesTheTerminalBack) {
  E2E_REQUIRE_TMUX();
  const std::string guide = fileBytes(std::string(NAVO_HYPERTEXT_DIR) + "/NAVO.TXT");
  if (guide.empty()) GTEST_SKIP() << "the guide is not built";
  TempDir dir;
  dir.write("NAVO.TXT", guide);
  std::string index = fileBytes(std::string(NAVO_HYPERTEXT_DIR) + "/NAVO.IND");
  if (index.empty()) {  // index it here, as a user would
    ASSERT_EQ(e2e::runCommand({"sh", "-c",
                               "cd " + quoted(dir.path()) + " && " +
                                   quoted(e2e::binary("indexer")) + " NAVO.TXT </dev/null"}),
              0);
  } else {
    dir.write("NAVO.IND", index);
  }
  const std::string title = firstTitle(guide);
  ASSERT_FALSE(title.empty());

  // The current folder holds the cards only: NAVO.RUX comes from the
  // launcher's module folder.
  e2e::Tmux t(80, 25, quoted(e2e::binary("launcher")) + " navo", dir.path());
  ASSERT_TRUE(t.waitFor(title)) << t.screen();
  EXPECT_TRUE(t.alternateOn());
  t.keys({"F1"});
  ASSERT_TRUE(t.waitFor("Alt-F10=esce")) << t.screen();
  t.keys({"Home"});
  ASSERT_TRUE(t.waitFor(title)) << t.screen();
  t.keys({"M-F10"});
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

// The help promises 70 for a module that breaks down; an exception out of
// its entry is one, and the terminal comes back as it was.
TEST(LauncherE2e, ExceptionOutOfTheModuleEndsWith70AndGivesTheTerminalBack) {
  E2E_REQUIRE_TMUX();
  const std::string module = fileBytes(std::string(NAVO_TEST_RUX_DIR) + "/THROWS.RUX");
  ASSERT_FALSE(module.empty());
  TempDir dir;
  dir.write("THROWS.RUX", module);
  e2e::Tmux t(80, 25, quoted(e2e::binary("launcher")) + " throws", dir.path());
  EXPECT_EQ(t.waitExit(), 70);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_FALSE(t.alternateOn());
}

TEST(LauncherE2e, MissingModuleMessageWaitsForReturnAndStays) {
  E2E_REQUIRE_TMUX();
  TempDir dir;
  e2e::Tmux t(80, 25, quoted(e2e::binary("launcher")) + " gioco", dir.path());
  ASSERT_TRUE(t.waitFor("- Non trovo alcun file GIOCO.RUX -   (premi Return)")) << t.screen();
  EXPECT_FALSE(t.alternateOn());
  t.keys({"x"});
  t.keys({"Escape"});
  t.keys({"F1"});
  EXPECT_EQ(t.waitExit(500), -1) << "a key other than Return ended the wait";
  t.keys({"Enter"});
  EXPECT_EQ(t.waitExit(), 1);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_NE(t.screen().find("GIOCO.RUX"), std::string::npos) << "the message did not stay";
}

}  // namespace
