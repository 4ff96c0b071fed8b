// vim knows card texts, from the files installed under the prefix: the
// filetype detection and the syntax in <prefix>/share/vim/vimfiles, which is
// $VIM/vimfiles, on vim's own runtime path. vim runs in ex mode (-es) with
// no user or system vimrc, $VIM pointing into the prefix, and writes what
// it found to a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::TempDir;

const std::string kPrefix = NAVO_TEST_PREFIX;

bool haveVim() {
  return e2e::runCommand({"sh", "-c", "command -v vim >/dev/null"}) == 0;
}

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

// vim in ex mode on `file` in `dir`, after the variables of `environment`;
// `script` is run once the file is open and fills s:out. What it wrote.
std::string vimSays(const TempDir& dir, const std::string& environment, const std::string& file,
                    const std::string& script) {
  dir.write("probe.vim", script + "\ncall writefile(s:out, 'out.txt')\nqa!\n");
  std::string ignored;
  e2e::runCommand(
      {"sh", "-c",
       "cd " + quoted(dir.path()) + " && HOME=" + quoted(dir.path()) + " " + environment +
           " vim -es -N -u NONE -i NONE -c 'filetype on' -c 'syntax on' -c " +
           quoted("edit " + file) + " -c 'source probe.vim' </dev/null"},
      &ignored);
  return dir.read("out.txt");
}

// Lines of vim's answer, with the system's $VIM or the prefix's.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// $VIM in the prefix, the runtime files of the system's vim.
std::string inPrefix() {
  static const std::string runtime = [] {
    TempDir dir;
    dir.write("x", "");
    std::vector<std::string> l = linesOf(vimSays(dir, "", "x", "let s:out = [$VIMRUNTIME]"));
    return l.empty() ? std::string() : l[0];
  }();
  return "VIM=" + quoted(kPrefix + "/share/vim") + " VIMRUNTIME=" + quoted(runtime);
}

TEST(Vim, ThePrefixFolderIsWhereThisVimLooks) {
  if (!haveVim()) GTEST_SKIP() << "no vim";
  // Debian's vim: $VIM is /usr/share/vim and $VIM/vimfiles is on the
  // runtime path, so <prefix>/share/vim/vimfiles is found for the prefix /usr.
  TempDir dir;
  dir.write("x", "");
  std::vector<std::string> l =
      linesOf(vimSays(dir, "", "x", "let s:out = [$VIM, ',' . &runtimepath . ',']"));
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0], "/usr/share/vim");
  EXPECT_NE(l[1].find(",/usr/share/vim/vimfiles,"), std::string::npos) << l[1];
}

// Each file's filetype: card texts by their first marker line, in the PC's
// form or as UTF-8 sources, in any case of .txt; other texts stay text.
TEST(Vim, CardTextsAreDetectedByTheirMarkerLines) {
  if (!haveVim()) GTEST_SKIP() << "no vim";
  const struct {
    const char* name;
    const char* bytes;
    const char* filetype;
  } cases[] = {
      {"STORIA.TXT", "@ 1\r\nTitolo\r\n@\r\n", "navo"},
      {"storia.txt", "Appunti.\n\n@12 dodici\nTitolo\n@\n", "navo"},
      {"Misto.Txt", "@-3\nx\n", "navo"},
      {"note.txt", "Scrivimi a nome@esempio.it\n@ tutti: domani\n", "text"},
      {"DATI.TXT", "1 2 3\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write(c.name, c.bytes);
    EXPECT_EQ(vimSays(dir, inPrefix(), c.name, "let s:out = [&filetype]"),
              std::string(c.filetype) + "\n");
  }
}

TEST(Vim, SyntaxGroupsOfACardText) {
  if (!haveVim()) GTEST_SKIP() << "no vim";
  // Code page 437 with CR LF, as the viewers read it.
  const std::string text =
      "Appunti prima delle schede\r\n"                     // 1
      "@ 1\r\n"                                            // 2
      "/I Storia di citt\x85 /N\r\n"                       // 3
      "Vai a /HF2/N, freccia /D, barra //, /x nulla.\r\n"  // 4
      ":F2=2 R= 1 S=\r\n"                                  // 5
      ": un commento senza etichette\r\n"                  // 6
      "@ 2 seconda parte\r\n"                              // 7
      "Seconda\r\n"                                        // 8
      ":F1=1\r\n"                                          // 9
      "@\r\n"                                              // 10
      "dopo la fine\r\n"                                   // 11
      "@0.5\r\n"                                           // 12
      "Mezza scheda\r\n"                                   // 13
      "@ 0.4\r\n"                                          // 14
      "nascosto\r\n";                                      // 15
  const struct {
    int line, column;
    const char* group;  // "" for plain card text
  } cases[] = {
      {1, 1, "navoUnused"},       // before the first marker
      {2, 1, "navoMarker"},       // "@"
      {2, 3, "navoCardNumber"},   // "1"
      {3, 1, "navoColour"},       // "/I" in the title
      {3, 4, "navoTitle"},        // "Storia"
      {4, 1, ""},                 // body text
      {4, 7, "navoColour"},       // "/H"
      {4, 9, ""},                 // "F2" in the body is text
      {4, 23, "navoArrow"},       // "/D"
      {4, 33, "navoSlash"},       // "//"
      {4, 37, "navoBadCode"},     // "/x" shows nothing
      {5, 1, "navoLinkLine"},     // ":"
      {5, 2, "navoLabel"},        // "F2="
      {5, 5, "navoTarget"},       // "2"
      {5, 7, "navoLabel"},        // "R="
      {5, 10, "navoTarget"},      // "1" after a blank
      {5, 12, "navoNoTarget"},    // "S=" with no number
      {6, 3, "navoComment"},      // a ":" line with no label
      {7, 5, "navoMarker"},       // the rest of a marker line
      {8, 1, "navoTitle"},        // the next card's title
      {9, 2, "navoLabel"},        // "F1="
      {10, 1, "navoEnd"},         // a lone "@"
      {11, 1, "navoUnused"},      // after it: no card
      {12, 2, "navoCardNumber"},  // "0.5" is card 1
      {13, 1, "navoTitle"},       // so this is a title
      {14, 1, "navoEnd"},         // "0.4" is 0
      {15, 1, "navoUnused"},
  };
  std::string script = "let s:out = [&filetype]\n";
  for (const auto& c : cases)
    script += "call add(s:out, synIDattr(synID(" + std::to_string(c.line) + ", " +
              std::to_string(c.column) + ", 1), 'name'))\n";
  TempDir dir;
  dir.write("STORIA.TXT", text);
  std::string got = vimSays(dir, inPrefix(), "STORIA.TXT", script);
  std::vector<std::string> lines = linesOf(got);
  ASSERT_EQ(lines.size(), std::size(cases) + 1) << got;
  EXPECT_EQ(lines[0], "navo");
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(lines[i + 1], cases[i].group)
        << "line " << cases[i].line << ", column " << cases[i].column;
}

}  // namespace

// What navo(1) tells: cardcheck as vim's make program fills the quickfix
// list, at the file and line of each finding that has one.
TEST(Vim, CardcheckFindingsFillTheQuickfixList) {
  if (!haveVim()) GTEST_SKIP() << "no vim";
  TempDir dir;
  dir.write("STORIA.TXT", "@ 1\r\nTitolo\r\nTesto\r\n:F1=7\r\n@ 3\r\nSola\r\n@\r\n");
  const std::string script =
      "set makeprg=cardcheck\\ %:r\n"
      "silent make\n"
      "let s:out = [bufname('%') . ':' . line('.')]\n"
      "for e in getqflist()\n"
      "  if e.valid | call add(s:out, bufname(e.bufnr) . ':' . e.lnum) | endif\n"
      "endfor";
  EXPECT_EQ(vimSays(dir, "PATH=" + quoted(kPrefix + "/bin") + ":\"$PATH\"", "STORIA.TXT", script),
            "STORIA.TXT:4\nSTORIA.TXT:4\n");
}
