// keycards --print on the scripted device: the name is taken as the Alt-F2
// field takes it and searched with its three tries.
#include <gtest/gtest.h>

#include "keycards/keycards.h"
#include "tests/support/golden.h"
#include "tests/viewer/fixture.h"

namespace {

using testing_support::rowUtf8;
using viewer_test::CardSpec;
using viewer_test::Rig;

TEST(KeycardsPrint, FindsTheCardAsTheSearchFieldWould) {
  struct Case {
    std::vector<std::string> words;  // as typed after --print
    int card;                        // 0: nothing found
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"circle"}, 63, ""},
      {{"print"}, 178, ""},                // first try, not PRINT USING
      {{"abs"}, 50, ""},                   // second try: ABS()
      {{"pri"}, 179, ""},                  // third try: PRINT USING
      {{"on", "error", "goto"}, 155, ""},  // the words joined by blanks
      {{"fre(0)"}, 103, ""},               // the digit refused as in the field: FRE()
      {{"xyzzy"}, 0, "Non trovo l'istruzione XYZZY"},
      {{"1990"}, 0, "Non trovo l'istruzione"},  // nothing is left to search
  };
  std::vector<CardSpec> specs = {{1, {"Menu"}}};
  for (int n : {50, 63, 103, 155, 178, 179}) specs.push_back({n, {"Scheda " + std::to_string(n)}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    Rig rig;
    rig.addCards("KEYCARDS", specs);
    EXPECT_EQ(keycards::runKeycardsPrint(*rig.pc, c.words), c.card ? 0 : 1);
    if (c.card)
      EXPECT_NE(rowUtf8(rig.screen(), 2).find("Scheda " + std::to_string(c.card)),
                std::string::npos)
          << rowUtf8(rig.screen(), 2);
    else
      EXPECT_EQ(rowUtf8(rig.screen(), 1), c.message);
  }
}

TEST(KeycardsPrint, ACardTheFilesLackIsTheViewersMessage) {
  Rig rig;
  rig.addCards("KEYCARDS", {{1, {"Menu"}}});
  EXPECT_EQ(keycards::runKeycardsPrint(*rig.pc, {"circle"}), 1);
  EXPECT_EQ(rowUtf8(rig.screen(), 1), "La scheda 63 non esiste");
}

}  // namespace
