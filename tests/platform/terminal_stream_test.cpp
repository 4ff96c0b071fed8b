// The stream device of the console tools, driven through a Pc as the
// programs drive it, on pipes: plain lines to a file or pipe, the live row
// on a terminal, keys from standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "platform/term/stream.h"
#include "tests/platform/pipe_terminal.h"
#include "tests/platform/terminal_vt.h"

namespace {

class PipeStream : public testing_support::DevicePipes {
 public:
  explicit PipeStream(bool toTerminal, const std::string& input = "", bool closeInput = true,
                      const std::string& codeset = "UTF-8") {
    if (!input.empty()) typeBytes(input);
    if (closeInput) closeKeyboard();
    pc::StreamSetup s;
    s.inFd = deviceIn();
    s.outFd = deviceOut();
    s.toTerminal = toTerminal;
    s.codeset = codeset;
    s.handleSignals = false;
    device = std::make_unique<pc::StreamDevice>(s);
  }
  ~PipeStream() { device.reset(); }
  // Runs a program on a Pc over the device, as runProgram does, and gives
  // back everything the device wrote.
  std::string run(const std::function<void(pc::Machine&)>& program) {
    {
      pc::Pc machine(*device);
      program(machine);
      machine.present();
    }
    device->restore();
    return take();
  }

  std::unique_ptr<pc::StreamDevice> device;
};

std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "riga " + std::to_string(i) + "\n";
  return s;
}

TEST(StreamOutput, PlainLinesOnAPipe) {
  const struct {
    const char* what;
    std::function<void(pc::Machine&)> program;
    std::string want;
  } cases[] = {
      {"lines and an unfinished last row",
       [](pc::Machine& m) {
         m.print("abc");
         m.newLine();
         m.print("def");
       },
       "abc\ndef\n"},
      {"trailing blanks cut, glyphs as UTF-8",
       [](pc::Machine& m) {
         m.print("\x01 citt\x85   ");
         m.newLine();
       },
       "\u263A citt\u00E0\n"},
      {"a locate further down leaves empty lines",
       [](pc::Machine& m) {
         m.print("x");
         m.locate(4, 3);
         m.print("y");
         m.newLine();
       },
       "x\n\n\n  y\n"},
      {"rows that scroll away are kept",
       [](pc::Machine& m) {
         for (int i = 1; i <= 40; ++i) {
           m.print("riga " + std::to_string(i));
           m.newLine();
         }
       },
       numbered(1, 40)},
      {"fill to column on the last row scrolls too",
       [](pc::Machine& m) {
         for (int i = 1; i <= 30; ++i) {
           m.print("riga");
           m.fillToColumn(3);
           m.print(std::to_string(i));
         }
       },
       [] {
         std::string s = "riga\n";
         for (int i = 1; i < 30; ++i) s += "  " + std::to_string(i) + "riga\n";
         return s + "  30\n";
       }()},
      {"a clear starts a fresh page and erases nothing",
       [](pc::Machine& m) {
         m.print("prima");
         m.newLine();
         m.locate(3, 1);
         m.print("sotto");
         m.locate(1, 7);
         m.cls();
         m.print("dopo");
       },
       "prima\n\nsotto\ndopo\n"},
      {"colours set and waits made: still no escape code",
       [](pc::Machine& m) {
         m.setColor(pc::attr::kInverse);
         m.print("- errore -");
         m.beep();
         m.setColor(pc::attr::kNormal);
         m.newLine();
         m.print("Nome: ");
         m.inkey();
         m.print("x");
       },
       "- errore -\nNome: x\n"},
      {"a clear with nothing written puts out nothing",
       [](pc::Machine& m) {
         m.cls();
         m.locate(1, 9);
         m.cls();
       },
       ""},
      {"more lines than one block of output, in order",
       [](pc::Machine& m) {
         for (int i = 1; i <= 10000; ++i) {
           m.print("riga " + std::to_string(i));
           m.newLine();
         }
       },
       numbered(1, 10000)},
      {"a new line alone is an empty line",
       [](pc::Machine& m) {
         m.cls();
         m.newLine();
       },
       "\n"},
  };
  for (const auto& c : cases) {
    PipeStream s(false);
    EXPECT_EQ(s.run(c.program), c.want) << c.what;
  }
}

// A row is taken out of the screen a group of cells at a time: whatever its
// length and wherever a glyph or a colour stands (at a group's edge, the
// row's last cell, column 80), the line holds every cell and nothing after.
TEST(StreamOutput, RowsOfAnyLengthComeOutWhole) {
  for (bool terminal : {false, true}) {
    for (int length = 1; length <= 80; ++length) {
      for (int special : {-1, 0, 15, 16, 17, 63, 64, 65, length - 1}) {
        if (special >= length) continue;
        std::string row;
        for (int i = 0; i < length; ++i) row.push_back(static_cast<char>('a' + i % 26));
        std::string want = row;
        if (special >= 0 && !terminal) {
          row[static_cast<size_t>(special)] = '\x85';
          want.replace(static_cast<size_t>(special), 1, "\u00E0");
        }
        PipeStream s(terminal);
        std::string out = s.run([&](pc::Machine& m) {
          m.print(row);
          if (special >= 0 && terminal) {
            m.locate(1, special + 1);
            m.setColor(pc::attr::kInverse);
            m.print(row.substr(static_cast<size_t>(special), 1));
            m.setColor(pc::attr::kNormal);
          }
          m.locate(2, 1);
          m.print("fine");
          m.newLine();
        });
        const std::string what = (terminal ? "terminal, " : "pipe, ") + std::to_string(length) +
                                 " cells, special at " + std::to_string(special);
        if (!terminal) {
          EXPECT_EQ(out, want + "\nfine\n") << what;
          continue;
        }
        testing_support::Vt vt(5, 100);  // wider: no wrap after column 80
        vt.feed(out);
        EXPECT_EQ(vt.rowText(1), want) << what;
        for (int col = 1; col <= length; ++col)
          EXPECT_EQ(vt.at(1, col).bg, col == special + 1 ? 47 : -1) << what << ", column " << col;
        EXPECT_EQ(vt.rowText(2), "fine") << what;
      }
    }
  }
}

// Lines into a pipe may be held back, and on a terminal written by a thread
// of their own, but never past a moment the program waits: a reader must see
// the report so far while the tool stands still. 3000 lines are more than a
// terminal's block of output.
TEST(StreamOutput, FinishedLinesAreOutBeforeEveryWait) {
  const struct {
    const char* what;
    std::function<void(pc::Machine&)> wait;
    bool terminalOnly;  // a beep is heard only there
  } cases[] = {
      {"inkey", [](pc::Machine& m) { m.inkey(); }, false},
      {"getKey", [](pc::Machine& m) { m.getKey(); }, false},
      {"pause", [](pc::Machine& m) { m.pause(0.06); }, false},
      {"beep", [](pc::Machine& m) { m.beep(); }, true},
  };
  for (bool terminal : {false, true}) {
    for (int lines : {30, 3000}) {
      for (const auto& c : cases) {
        if (c.terminalOnly && !terminal) continue;
        PipeStream s(terminal);
        std::string seen;
        s.run([&](pc::Machine& m) {
          for (int i = 1; i <= lines; ++i) {
            m.print("riga " + std::to_string(i));
            m.newLine();
          }
          c.wait(m);
          seen = s.take();
        });
        std::erase(seen, '\r');
        EXPECT_NE(seen.find(numbered(1, lines)), std::string::npos)
            << c.what << (terminal ? ", terminal, " : ", pipe, ") << lines << " lines";
      }
    }
  }
}

TEST(StreamKeys, StandardInputBytes) {
  PipeStream s(false, "ab\r\nc\nd\r\xc3\xa8\xe2\x82\xac");
  std::string got;
  for (int i = 0; i < 9; ++i) got += pc::keyName(s.device->nextKey(-1)) + " ";
  EXPECT_EQ(got, "'a' 'b' Return 'c' Return 'd' Return chr(138) '?' ");
  // Past the end: nothing waiting, and a wait is answered with Return, then
  // once with nothing, so prompts and loops that empty the keyboard both end.
  EXPECT_TRUE(s.device->nextKey(0).none());
  EXPECT_EQ(s.device->nextKey(-1), pc::keys::kReturn);
  EXPECT_TRUE(s.device->nextKey(-1).none());
  EXPECT_EQ(s.device->nextKey(55), pc::keys::kReturn);
}

TEST(StreamKeys, BytesThatAreNoCharacterAreQuestionMarks) {
  const struct {
    const char* bytes;
    const char* want;
  } cases[] = {
      {"\xc1\x81", "'?' '?' "},                  // overlong "A"
      {"\xe0\x81\x81", "'?' '?' '?' "},          // overlong too
      {"\xed\xa0\x80", "'?' '?' '?' "},          // a surrogate
      {"\xf4\x90\x80\x80", "'?' '?' '?' '?' "},  // past 10FFFF
      {"\xc3x", "'?' 'x' "},                     // the byte that broke it is a key
  };
  for (const auto& c : cases) {
    PipeStream s(false, c.bytes);
    std::string got;
    for (;;) {
      pc::Key k = s.device->nextKey(-1);
      if (k == pc::keys::kReturn) break;  // the end of the input
      got += pc::keyName(k) + " ";
    }
    EXPECT_EQ(got, c.want) << c.want;
  }
}

TEST(StreamKeys, APromptOnAnEmptyInputEnds) {
  PipeStream s(false);
  std::string name = "unset";
  std::string out = s.run([&](pc::Machine& m) {
    m.print("Nome: ");
    name = m.readLine();
    m.flushKeys();
    m.print("fatto");
  });
  EXPECT_EQ(name, "");
  EXPECT_EQ(out, "Nome:\nfatto\n");
}

// Lines as a terminal shows them at the end: the live row is rewritten in
// place, so only the vt's grid tells whether the result is right.
TEST(StreamOnTerminal, TheUnfinishedRowIsShownAndRewritten) {
  PipeStream s(true, "ab\x08x\r", false);
  std::string shownBeforeReturn;
  std::string out;
  {
    pc::Pc machine(*s.device);
    machine.print("Nome: ");
    machine.present();
    shownBeforeReturn = s.take();
    std::string name = machine.readLine();
    machine.setColor(pc::attr::kInverse);
    machine.print("- " + name + " -");
    machine.setColor(pc::attr::kNormal);
    machine.newLine();
    machine.print("fine");
    machine.present();
  }
  s.device->restore();
  out = s.take();
  testing_support::Vt prompt(5, 80);
  prompt.feed(shownBeforeReturn);
  EXPECT_EQ(prompt.rowText(1), "Nome:") << "the prompt is seen before Return";
  EXPECT_EQ(prompt.cursorColumn(), 7) << "the cursor after the prompt's blank";

  testing_support::Vt vt(5, 80);
  vt.feed(shownBeforeReturn + out);
  EXPECT_EQ(vt.rowText(1), "Nome: ax");
  EXPECT_EQ(vt.rowText(2), "- ax -");
  EXPECT_EQ(vt.at(2, 1).bg, 47) << "inverse colours on a terminal";
  EXPECT_EQ(vt.rowText(3), "fine");
  EXPECT_EQ(vt.at(3, 1).bg, -1) << "normal text in the terminal's own colours";
  EXPECT_EQ(vt.cursorRow(), 4) << "the last row is finished at the end";
  EXPECT_EQ(vt.strays(), 0);
  EXPECT_FALSE(vt.metaSendsEscape());
}

// What a shell showed before the tool: a prompt, `seq 10`, the tool's own
// command line, and the cursor on the row below.
std::string shellBefore() {
  std::string s = "$ seq 10\r\n";
  for (int i = 1; i <= 10; ++i) s += std::to_string(i) + "\r\n";
  return s + "$ strumento\r\n";
}
std::vector<std::string> shellRows() {
  std::vector<std::string> rows = {"$ seq 10"};
  for (int i = 1; i <= 10; ++i) rows.push_back(std::to_string(i));
  rows.push_back("$ strumento");
  return rows;
}

// A clear on a terminal is a fresh page: the program's rows are the
// terminal's own, and what the terminal showed is in its scrollback, no
// line lost and no blank one added.
TEST(StreamOnTerminal, AClearGivesAFreshPageAndKeepsWhatWasShown) {
  const struct {
    const char* what;
    std::function<void(pc::Machine&)> program;
    std::vector<std::string> scrolledOff;  // after the shell's rows
    std::vector<std::pair<int, std::string>> rows;
  } cases[] = {
      {"a message on row 2",
       [](pc::Machine& m) {
         m.cls();
         m.newLine();
         m.print("- messaggio -");
       },
       {},
       {{1, ""}, {2, "- messaggio -"}, {3, ""}}},
      {"a banner at row 3, column 10",
       [](pc::Machine& m) {
         m.cls();
         m.printAt(3, 10, "- titolo -");
         m.locate(7, 1);
         m.print("Nome: ");
       },
       {},
       {{1, ""}, {3, "         - titolo -"}, {7, "Nome:"}}},
      {"a second clear with nothing written between adds nothing",
       [](pc::Machine& m) {
         m.cls();
         m.cls();
         m.locate(2, 10);
         m.print("titolo");
       },
       {},
       {{1, ""}, {2, "         titolo"}}},
      {"a clear after writing puts the page written into the scrollback",
       [](pc::Machine& m) {
         m.cls();
         m.print("prima");
         m.newLine();
         m.cls();
         m.newLine();
         m.print("dopo");
       },
       {"prima"},
       {{1, ""}, {2, "dopo"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PipeStream s(true);
    testing_support::Vt vt(25, 80);
    vt.feed(shellBefore());
    vt.feed(s.run(c.program));
    std::vector<std::string> scrolled = shellRows();
    scrolled.insert(scrolled.end(), c.scrolledOff.begin(), c.scrolledOff.end());
    EXPECT_EQ(vt.scrollback(), scrolled);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(vt.rowText(row), text) << "row " << row;
    EXPECT_EQ(vt.strays(), 0);
  }
}

// A row goes out once: shown unfinished as the screen scrolls, it is not
// erased and written again when it is finished, nor when a typed character
// is added to it.
TEST(StreamOnTerminal, EachRowIsWrittenOnce) {
  const struct {
    const char* what;
    std::function<void(pc::Machine&)> program;
    const char* input;
    std::vector<std::string> once;  // each written exactly once
  } cases[] = {
      {"a report that scrolls, lines ending in a blank",
       [](pc::Machine& m) {
         for (int i = 1; i <= 40; ++i) {
           m.print("Scheda" + pc::listNumber(i));
           m.newLine();
         }
       },
       "",
       {"Scheda 1", "Scheda 25", "Scheda 26", "Scheda 40"}},
      {"a prompt and what is typed at it",
       [](pc::Machine& m) {
         m.locate(25, 1);
         m.print("Nome: ");
         m.readLine();
       },
       "abc\r",
       {"Nome:", "a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PipeStream s(true, c.input, false);
    std::string out = s.run(c.program);
    EXPECT_EQ(out.find("\x1b[K"), std::string::npos) << "a row erased to be written again";
    for (const std::string& text : c.once) {
      int times = 0;  // "Scheda 2" is not in "Scheda 25"
      for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
        times += at + text.size() == out.size() || !std::isdigit(out[at + text.size()]);
      EXPECT_EQ(times, 1) << text;
    }
  }
}

// A console tool's report on a terminal of a Latin-1 locale: its letters in
// Latin-1, its frames in line drawing, never a byte that terminal reads as
// a C1 control; into a pipe it stays UTF-8 whatever the terminal's codeset.
TEST(StreamOnTerminal, ALatin1TerminalGetsItsOwnCharacters) {
  auto report = [](pc::Machine& m) {
    m.print("citt\x85 \xC9\xCD\xBB");
    m.newLine();
  };
  PipeStream latin1(true, "", true, "ISO-8859-1");
  const std::string shown = latin1.run(report);
  for (unsigned char c : shown) EXPECT_FALSE(c >= 0x80 && c <= 0x9F) << int(c);
  EXPECT_NE(shown.find("citt\xE0"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b(0"), std::string::npos) << shown;
  PipeStream pipe(false, "", true, "ISO-8859-1");
  EXPECT_EQ(pipe.run(report), "citt\xC3\xA0 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n");
}

TEST(StreamOnTerminal, BeepOnlyOnATerminal) {
  for (bool tty : {true, false}) {
    PipeStream s(tty);
    s.take();
    s.device->beep();
    EXPECT_EQ(s.take(), tty ? "\a" : "") << (tty ? "terminal" : "pipe");
  }
}

}  // namespace
