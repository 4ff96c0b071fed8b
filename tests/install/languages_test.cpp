// The installed programs speak the user's language where they speak to a
// person rather than draw the PC's screen: --help, the option errors, the
// platform's one-line messages, the notice of a terminal too small, and the
// manual pages. Italian under an Italian locale, English otherwise.
//
// The Italian environments: LANGUAGE=it with C.UTF-8, which every Debian 12
// has (C.UTF-8 comes with libc itself, and gettext honours LANGUAGE in any
// locale but plain C), and the real it_IT locales in UTF-8 and in
// ISO-8859-1, which a fresh machine lacks: the italian_locales fixture
// builds them into the build tree with localedef (LOCPATH).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::fileBytes;

const std::string kPrefix = NAVO_TEST_PREFIX;
const std::string kLocales = NAVO_TEST_LOCALES;
const std::vector<std::string> kPrograms = {"navo",     "keycards", "indexer",
                                            "drawdemo", "grafind",  "launcher"};
const std::vector<std::string> kTools = {"cardcheck", "card2html", "cardbuild"};

std::vector<std::string> allPrograms() {
  std::vector<std::string> all = kPrograms;
  all.insert(all.end(), kTools.begin(), kTools.end());
  return all;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// A shell command of the prefix's programs, run with only `environment` of
// the locale variables (those of the test are dropped).
int run(const std::string& environment, const std::string& command, std::string* out) {
  return e2e::runCommand({"sh", "-c",
                          "PATH=" + quoted(kPrefix + "/bin") +
                              ":$PATH; env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE"
                              " -u LANG " +
                              environment + " " + command},
                         out);
}

bool builtLocale(const std::string& name) {
  return e2e::runCommand({"test", "-f", kLocales + "/" + name + "/LC_CTYPE"}) == 0;
}

enum class Text { kEnglish, kItalianUtf8, kItalianLatin1, kItalianAscii };

struct Language {
  const char* environment;
  Text text;
};

// --help of every program as the environment asks for it. Every Italian
// help holds an "è" (in "c'è" or "è"), so its bytes show the encoding:
// UTF-8, ISO-8859-1, or ASCII, where gettext writes a "?" for it.
void expectHelpIn(const Language& language) {
  for (const std::string& p : allPrograms()) {
    SCOPED_TRACE(p);
    std::string help;
    ASSERT_EQ(run(language.environment, p + " --help", &help), 0);
    const bool platform = std::find(kTools.begin(), kTools.end(), p) == kTools.end();
    if (language.text == Text::kEnglish) {
      EXPECT_EQ(help.rfind("Usage: " + p + " ", 0), 0u) << help;
      EXPECT_TRUE(contains(help, "Exit status")) << help;
      for (unsigned char c : help) ASSERT_LT(c, 0x80) << help;
      continue;
    }
    EXPECT_EQ(help.rfind("Uso: " + p + " ", 0), 0u) << help;
    EXPECT_TRUE(contains(help, "Stato d'uscita")) << help;  // the program's own part
    if (platform) {
      EXPECT_TRUE(contains(help, "Opzioni della piattaforma")) << help;
    }
    EXPECT_TRUE(contains(help, "Vedi la pagina di manuale: man " + p + "\n")) << help;
    EXPECT_FALSE(contains(help, "Usage") || contains(help, "Exit status")) << help;
    if (language.text == Text::kItalianUtf8) {
      EXPECT_TRUE(contains(help, "\xc3\xa8")) << help;
    } else if (language.text == Text::kItalianLatin1) {
      EXPECT_TRUE(contains(help, "\xe8")) << help;
      EXPECT_FALSE(contains(help, "\xc3")) << help;
    } else {
      for (unsigned char c : help) ASSERT_LT(c, 0x80) << help;
    }
  }
}

TEST(Languages, HelpInTheLanguageTheEnvironmentAsksFor) {
  const Language cases[] = {
      {"LANGUAGE=it LC_ALL=C.UTF-8", Text::kItalianUtf8},
      {"LANGUAGE=it:en LANG=C.UTF-8", Text::kItalianUtf8},
      {"LC_ALL=C.UTF-8", Text::kEnglish},
      {"LANGUAGE=en LC_ALL=C.UTF-8", Text::kEnglish},
      {"", Text::kEnglish},
      // Plain C is ASCII: gettext leaves LANGUAGE aside there.
      {"LANGUAGE=it LC_ALL=C", Text::kEnglish},
  };
  for (const Language& l : cases) {
    SCOPED_TRACE(l.environment);
    expectHelpIn(l);
  }
}

TEST(Languages, HelpInAnItalianLocaleInItsEncoding) {
  if (!builtLocale("it_IT.UTF-8") || !builtLocale("it_IT.ISO-8859-1"))
    GTEST_SKIP() << "no it_IT locales in " << kLocales << " (Debian's locales package)";
  const std::string locpath = "LOCPATH=" + quoted(kLocales) + " LSAN_OPTIONS=suppressions=" +
                              quoted(std::string(NAVO_SOURCE_DIR) + "/tests/install/locpath.supp") +
                              " ";
  const struct {
    std::string environment;
    Text text;
  } cases[] = {
      {locpath + "LANG=it_IT.UTF-8", Text::kItalianUtf8},
      // The messages' locale gives the language, the characters' locale
      // (here C, ASCII) the encoding.
      {locpath + "LC_MESSAGES=it_IT.UTF-8", Text::kItalianAscii},
      {locpath + "LANG=it_IT.ISO-8859-1", Text::kItalianLatin1},
      // Italian messages in an English locale's encoding: UTF-8 still.
      {locpath + "LANG=C.UTF-8 LC_MESSAGES=it_IT.UTF-8", Text::kItalianUtf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    expectHelpIn({c.environment.c_str(), c.text});
  }
}

// The indexer's report on a terminal (here one of script's own) comes in
// the terminal's encoding: the name "caff\xc3\xa8" is shown back in the
// message that the file is not there.
TEST(Languages, AReportOnATerminalInItsEncoding) {
  if (!builtLocale("it_IT.UTF-8") || !builtLocale("it_IT.ISO-8859-1"))
    GTEST_SKIP() << "no it_IT locales in " << kLocales << " (Debian's locales package)";
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {{"it_IT.UTF-8", "caff\xc3\xa8.TXT"}, {"it_IT.ISO-8859-1", "caff\xe8.TXT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    std::string out;
    run("LOCPATH=" + quoted(kLocales) + " LANG=" + c.locale,
        "script -qec \"indexer caff\xc3\xa8\" /dev/null </dev/null", &out);
    EXPECT_TRUE(contains(out, std::string("il file ") + c.name)) << out;
  }
}

// Option errors, exactly, in both languages.
TEST(Languages, OptionErrorsInTheUsersLanguage) {
  struct Case {
    std::string command, english, italian;
  };
  std::vector<Case> cases;
  for (const std::string& p : allPrograms())
    cases.push_back({p + " --colour=vga256",
                     p + ": unknown option '--colour=vga256'\nTry '" + p + " --help'.\n",
                     p + ": opzione sconosciuta \xc2\xab--colour=vga256\xc2\xbb\nProva \xc2\xab" +
                         p + " --help\xc2\xbb.\n"});
  cases.push_back({"navo --adapter=ibm",
                   "navo: unknown adapter 'ibm' (vga, ega, ega-mono, cga, hercules or mda)\n"
                   "Try 'navo --help'.\n",
                   "navo: adattatore sconosciuto \xc2\xab"
                   "ibm\xc2\xbb (vga, ega, ega-mono, cga, hercules o mda)\n"
                   "Prova \xc2\xabnavo --help\xc2\xbb.\n"});
  cases.push_back({"cardcheck", "cardcheck: no NAME given\nTry 'cardcheck --help'.\n",
                   "cardcheck: manca il NOME\nProva \xc2\xab"
                   "cardcheck --help\xc2\xbb.\n"});
  cases.push_back({"cardcheck UNO DUE", "cardcheck: one NAME only\nTry 'cardcheck --help'.\n",
                   "cardcheck: un solo NOME\nProva \xc2\xab"
                   "cardcheck --help\xc2\xbb.\n"});
  cases.push_back({"card2html UNO", "card2html: NAME and DIR wanted\nTry 'card2html --help'.\n",
                   "card2html: servono NOME e CARTELLA\nProva \xc2\xab"
                   "card2html --help\xc2\xbb.\n"});
  cases.push_back({"cardbuild uno.txt",
                   "cardbuild: SOURCE and NAME wanted\nTry 'cardbuild --help'.\n",
                   "cardbuild: servono SORGENTE e NOME\nProva \xc2\xab"
                   "cardbuild --help\xc2\xbb.\n"});
  cases.push_back({"cardbuild uno.txt UNO DUE",
                   "cardbuild: one SOURCE, one NAME\nTry 'cardbuild --help'.\n",
                   "cardbuild: un solo SORGENTE, un solo NOME\nProva \xc2\xab"
                   "cardbuild --help\xc2\xbb.\n"});
  cases.push_back({"navo --print", "navo: --print takes N [NAME]\nTry 'navo --help'.\n",
                   "navo: --print vuole N [NOME]\nProva \xc2\xabnavo --help\xc2\xbb.\n"});
  cases.push_back({"navo --colours=vga",
                   "navo: unknown colours 'vga' (pc or terminal)\nTry 'navo --help'.\n",
                   "navo: colori sconosciuti \xc2\xabvga\xc2\xbb (pc o terminal)\nProva \xc2\xab"
                   "navo --help\xc2\xbb.\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string err;
    EXPECT_EQ(run("LC_ALL=C.UTF-8", "sh -c '" + c.command + " 2>&1 >/dev/null'", &err), 2);
    EXPECT_EQ(err, c.english);
    EXPECT_EQ(run("LANGUAGE=it LC_ALL=C.UTF-8", "sh -c '" + c.command + " 2>&1 >/dev/null'", &err),
              2);
    EXPECT_EQ(err, c.italian);
  }
}

// No terminal: a new session has none, and no display stands in for it.
// The reason after "/dev/tty: " is the C library's, in the language it has.
TEST(Languages, NoTerminalSaidInTheUsersLanguage) {
  for (const char* p : {"navo", "keycards", "drawdemo"}) {
    SCOPED_TRACE(p);
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY setsid -w ") + p + " </dev/null 2>&1";
    std::string err;
    EXPECT_EQ(run("LC_ALL=C.UTF-8", command, &err), 2);
    EXPECT_EQ(err.rfind(std::string(p) + ": no terminal to draw on (/dev/tty: ", 0), 0u) << err;
    EXPECT_EQ(run("LANGUAGE=it LC_ALL=C.UTF-8", command, &err), 2);
    EXPECT_EQ(err.rfind(std::string(p) + ": nessun terminale su cui disegnare (/dev/tty: ", 0), 0u)
        << err;
  }
}

#ifdef NAVO_WINDOW_PLUGIN
TEST(Languages, NoDisplaySaidInTheUsersLanguage) {
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY navo --window </dev/null 2>&1";
  std::string err;
  EXPECT_EQ(run("LC_ALL=C.UTF-8", command, &err), 2);
  EXPECT_EQ(err.rfind("navo: no display for a window", 0), 0u) << err;
  EXPECT_EQ(run("LANGUAGE=it LC_ALL=C.UTF-8", command, &err), 2);
  EXPECT_EQ(err.rfind("navo: nessuno schermo per una finestra", 0), 0u) << err;
}
#endif

// The notice of a terminal too small is the platform's too; the program's
// own screen, once there is room, is the same in both languages.
TEST(Languages, TheNoticeOfASmallTerminalInTheUsersLanguage) {
  E2E_REQUIRE_TMUX();
  const struct {
    const char* environment;
    const char* notice;
  } cases[] = {
      {"LC_ALL=C.UTF-8", "Enlarge the terminal to at least 80 x 24"},
      {"LANGUAGE=it LC_ALL=C.UTF-8", "Ingrandisci il terminale ad almeno 80 x 24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    e2e::Tmux t(60, 20, std::string("env ") + c.environment + " " + quoted(kPrefix + "/bin/navo"),
                kPrefix + "/share/navo-toolkit");
    ASSERT_TRUE(t.waitFor(c.notice)) << t.screen();
    t.resize(80, 25);
    ASSERT_TRUE(t.waitFor("NAVO - interprete di ipertesti")) << t.screen();
    t.keys({"M-F10"});
    EXPECT_EQ(t.waitExit(), 0);
  }
}

// --- The manual pages in Italian, in <prefix>/share/man/it/man1.

std::string englishPage(const std::string& p) {
  return kPrefix + "/share/man/man1/" + p + ".1";
}

std::string italianPage(const std::string& p) {
  return kPrefix + "/share/man/it/man1/" + p + ".1";
}

// man as a person types it, with the prefix's bin on PATH (man finds the
// prefix's pages from there): the page it would show, per language.
TEST(Languages, ManShowsTheItalianPageUnderAnItalianLocale) {
  for (const std::string& p : allPrograms()) {
    SCOPED_TRACE(p);
    std::string where;
    EXPECT_EQ(run("LANGUAGE=it LC_ALL=C.UTF-8", "env -u MANPATH man -w " + p, &where), 0);
    EXPECT_EQ(where, italianPage(p) + "\n");
    EXPECT_EQ(run("LC_ALL=C.UTF-8", "env -u MANPATH man -w " + p, &where), 0);
    EXPECT_EQ(where, englishPage(p) + "\n");
  }
}

TEST(Languages, ItalianPagesRenderWithoutWarningsAndHaveTheirSections) {
  const std::vector<std::string> always = {"NOME",           "SINTASSI", "DESCRIZIONE",
                                           "OPZIONI",        "AMBIENTE", "FILE",
                                           "STATO D'USCITA", "ESEMPI",   "VEDERE ANCHE"};
  const struct {
    const char* program;
    std::vector<std::string> sections;
  } pages[] = {
      {"navo", {"TASTI", "FORMATO DEL TESTO DELLE SCHEDE"}},
      {"keycards", {"TASTI"}},
      {"indexer", {"TASTI"}},
      {"drawdemo", {"TASTI"}},
      {"grafind", {"TASTI"}},
      {"launcher", {"TASTI"}},
      {"cardcheck", {}},
      {"card2html", {}},
      {"cardbuild", {}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.program);
    const std::string file = quoted(italianPage(page.program));
    std::string err;
    EXPECT_EQ(
        run("LC_ALL=C.UTF-8", "MANWIDTH=80 man --warnings -l " + file + " 2>&1 >/dev/null", &err),
        0);
    EXPECT_EQ(err, "");
    std::string shown;
    ASSERT_EQ(run("LC_ALL=C.UTF-8", "MANWIDTH=80 man -l " + file, &shown), 0);
    std::vector<std::string> sections = always;
    sections.insert(sections.end(), page.sections.begin(), page.sections.end());
    for (const std::string& s : sections)
      EXPECT_TRUE(contains(shown, "\n" + s + "\n")) << "no section " << s;
    EXPECT_TRUE(contains(shown, "\xc3\xa8")) << "no \"\xc3\xa8\": the page's UTF-8 was lost";
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
      size_t columns = 0;
      for (unsigned char c : line) columns += (c & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
  }
}

// What a page says in both languages alike, from its source: the options
// it names, its displays (examples, the screens' texts, commands), and the
// pages it refers to. A change to an English page that its Italian lacks
// shows here.
struct PageFacts {
  std::set<std::string> options, references;
  std::vector<std::string> displays;
};

PageFacts factsOf(const std::string& source) {
  PageFacts f;
  static const std::regex option(R"(\\-\\-([a-z][a-z\\-]*[a-z]))");
  static const std::regex reference(R"(^\.BR ([^ ]+) \(([0-9])\))");
  std::istringstream lines(source);
  std::string display;
  bool inDisplay = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == ".EX") {
      inDisplay = true;
      display.clear();
    } else if (line == ".EE") {
      inDisplay = false;
      f.displays.push_back(display);
    } else if (inDisplay) {
      display += line + "\n";
    }
    for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m)
      f.options.insert(std::regex_replace((*m)[1].str(), std::regex(R"(\\-)"), "-"));
    std::smatch r;
    if (std::regex_search(line, r, reference))
      f.references.insert(r[1].str() + "(" + r[2].str() + ")");
  }
  return f;
}

TEST(Languages, ItalianPagesKeepInStepWithTheEnglishOnes) {
  for (const std::string& p : allPrograms()) {
    SCOPED_TRACE(p);
    const PageFacts english = factsOf(fileBytes(englishPage(p)));
    const PageFacts italian = factsOf(fileBytes(italianPage(p)));
    ASSERT_FALSE(english.options.empty());
    EXPECT_EQ(italian.options, english.options);
    EXPECT_EQ(italian.displays, english.displays);
    EXPECT_EQ(italian.references, english.references);
  }
}

}  // namespace
