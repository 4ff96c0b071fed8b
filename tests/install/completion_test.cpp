// bash completion of the nine programs, from the script installed under
// each one's name in <prefix>/share/bash-completion/completions: sourced in
// bash -c, it registers the program (complete -p), and its function, called
// as bash calls it on Tab, offers the options and the names the program
// takes in a folder of card texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::TempDir;

const std::string kPrefix = NAVO_TEST_PREFIX;
const std::string kCompletions = kPrefix + "/share/bash-completion/completions/";
const std::vector<std::string> kAll = {"navo",     "keycards",  "indexer",   "drawdemo", "grafind",
                                       "launcher", "cardcheck", "card2html", "cardbuild"};

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// The words offered for the last of `words` (the first is the program), in
// `dir`, sorted. The installed programs come first on PATH.
std::vector<std::string> offered(const std::string& dir, const std::vector<std::string>& words) {
  std::vector<std::string> argv = {
      "bash", "-c",
      "cd " + quoted(dir) + " && PATH=" + quoted(kPrefix + "/bin") + ":$PATH && source " +
          quoted(kCompletions + words[0]) +
          " && f=$(complete -p \"$1\" | sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p')"
          " && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1))"
          " && \"$f\" \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\""
          "; printf '%s\\n' \"${COMPREPLY[@]}\"",
      "bash"};
  argv.insert(argv.end(), words.begin(), words.end());
  std::string out;
  e2e::runCommand(argv, &out);
  std::vector<std::string> got;
  for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
    if (end > at) got.push_back(out.substr(at, end - at));
  std::sort(got.begin(), got.end());
  return got;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + ("[" + w + "]");
  return s;
}

TEST(Completion, EveryProgramIsRegisteredByItsInstalledScript) {
  for (const std::string& p : kAll) {
    std::string out;
    EXPECT_EQ(
        e2e::runCommand(
            {"bash", "-c", "source " + quoted(kCompletions + p) + " && complete -p " + p}, &out),
        0)
        << p;
    EXPECT_EQ(out.rfind("complete -F ", 0), 0u) << out;
    EXPECT_EQ(out.substr(out.rfind(' ') + 1), p + "\n") << out;
  }
}

TEST(Completion, OptionsAndTheNamesEachProgramTakes) {
  TempDir dir;
  dir.write("STORIA.TXT", "@ 1\r\nStoria\r\n@\r\n");
  dir.write("STORIA.IND", std::string(6, '\0'));
  dir.write("storia2.txt", "Appunti.\n\n@ 1\nSeconda storia\n@\n");  // a UTF-8 source
  dir.write("con spazio.TXT", "@1\r\nx\r\n@\r\n");
  dir.write("NOTE.TXT", "Da fare: scrivere a nome@esempio.it\r\n");  // no card text
  dir.write("carte/ALTRA.TXT", "@ 1\r\nAltra\r\n@\r\n");
  dir.write("carte/LEGGIMI.TXT", "Le schede sono qui.\r\n");
  dir.write("MIO.RUX", "");
  const std::vector<std::string> cards = {"STORIA", "carte", "con spazio", "storia2"};
  const std::vector<std::string> none;
  const struct {
    std::vector<std::string> words;
    std::vector<std::string> offered;
  } cases[] = {
      // Card texts by their base names, also in another folder, matched
      // regardless of case, as the programs match names; then folders.
      {{"navo", ""}, cards},
      {{"navo", "st"}, {"STORIA", "storia2"}},
      {{"navo", "carte/"}, {"carte/ALTRA"}},
      {{"indexer", "S"}, {"STORIA", "storia2"}},
      {{"cardcheck", ""}, cards},
      {{"card2html", ""}, cards},
      {{"card2html", "STORIA", ""}, {"carte"}},  // DIR
      {{"navo", "STORIA", ""}, none},            // one name only
      {{"keycards", ""}, none},
      {{"drawdemo", ""}, none},
      {{"grafind", ""}, none},
      // The launcher's modules: here and the toolkit's own.
      {{"launcher", ""}, {"DRAWDEMO", "GRAFIND", "INDEXER", "KEYCARDS", "MIO", "NAVO", "carte"}},
      {{"launcher", "n"}, {"NAVO"}},
      // Options, as each program's --help lists them.
      {{"navo", "--"},
       {"--adapter=", "--colours=", "--find", "--help", "--mouse", "--print", "--terminal",
        "--version", "--watch", "--window"}},
      {{"drawdemo", "--"},
       {"--adapter=", "--colours=", "--help", "--mode=", "--terminal", "--try", "--version",
        "--window"}},
      {{"drawdemo", "--try", "--m"}, {"--mode="}},  // its own options among the platform's
      {{"grafind", "--w"}, {"--window"}},
      {{"cardcheck", "--"},
       {"--format=json", "--format=text", "--graph", "--help", "--verbose", "--version"}},
      {{"card2html", "--"}, {"--help", "--version"}},
      {{"cardbuild", "--"}, {"--help", "--version"}},
      // cardbuild's SOURCE is any file; its NAME a card text in the viewers'
      // form, never a source in LF lines that it would write over.
      {{"cardbuild", "s"}, {"storia2.txt"}},
      {{"cardbuild", "c"}, {"carte", "con spazio.TXT"}},
      {{"cardbuild", "storia2.txt", ""}, {"STORIA", "carte", "con spazio"}},
      {{"cardbuild", "storia2.txt", "STORIA", ""}, none},
      {{"cardbuild", "storia2.txt", "--v"}, {"--version"}},
      {{"navo", "--window", ""}, cards},  // the name after the options
      {{"navo", "--", ""}, cards},
      {{"navo", "STORIA", "--"}, none},  // options end at the first argument
      {{"cardcheck", "STORIA", "--v"}, {"--verbose", "--version"}},  // not in the tools
      // Values after "=", as bash splits the word there or not.
      {{"navo", "--adapter", "=", ""}, {"cga", "ega", "ega-mono", "hercules", "mda", "vga"}},
      {{"navo", "--adapter", "=", "e"}, {"ega", "ega-mono"}},
      {{"navo", "--adapter=h"}, {"--adapter=hercules"}},
      {{"keycards", "--colours", "=", ""}, {"pc", "terminal"}},
      {{"drawdemo", "--colours=t"}, {"--colours=terminal"}},
      {{"cardcheck", "--format", "=", ""}, {"json", "text"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.words));
    EXPECT_EQ(joined(offered(dir.path(), c.words)), joined(c.offered));
  }
}

TEST(Completion, EveryValueOfferedIsOneTheProgramsTake) {
  TempDir dir;
  for (const std::string option : {"--adapter", "--colours"}) {
    std::vector<std::string> values = offered(dir.path(), {"navo", option, "=", ""});
    ASSERT_FALSE(values.empty()) << option;
    for (const std::string& v : values)
      EXPECT_EQ(e2e::runCommand({kPrefix + "/bin/navo", option + "=" + v, "--version"}), 0)
          << option << "=" << v;
  }
}

// bash-completion itself loads the script at the first Tab, from the
// prefix's share folder (/usr/share for the package, ~/.local/share for an
// install into ~/.local).
TEST(Completion, BashCompletionFindsItInThePrefix) {
  const char* loader = "/usr/share/bash-completion/bash_completion";
  if (e2e::runCommand({"test", "-f", loader}) != 0) GTEST_SKIP() << "no bash-completion";
  for (const std::string& p : kAll) {
    std::string out;
    e2e::runCommand({"bash", "-c",
                     "XDG_DATA_DIRS=" + quoted(kPrefix + "/share") + " HOME=/nonexistent; source " +
                         loader + "; _completion_loader " + p + "; complete -p " + p},
                    &out);
    EXPECT_EQ(out.rfind("complete -F _navo_toolkit ", 0), 0u) << p << ": " << out;
  }
}

}  // namespace
