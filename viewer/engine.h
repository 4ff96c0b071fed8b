// The hypertext viewer engine shared by NAVO and KEYCARDS. A program is the
// engine plus a ViewerConfig: its title line, its base name rule, its prompt,
// its help card and any keys of its own. The engine keeps the state of one
// run (the two open card files, the card on screen, the History) and offers
// the screen helpers the programs' own keys build on.
//
// Screen layout: title box rows 1-3, card area rows 4-22, status box rows
// 23-25, all within columns 1 to 79; status texts are cut at column 78, card
// lines at column 79, so nothing is ever written in column 80.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "viewer/card.h"
#include "viewer/history.h"

namespace viewer {

class Viewer;

// What a key leads to: the engine alone acts on it, so a program's own key
// says where to go instead of setting the engine's state.
struct Step {
  enum class Kind { kStay, kGo, kQuit };
  Kind kind = Kind::kStay;
  int16_t card = 0;     // kGo: the card to show
  bool record = false;  // kGo: recorded in the History once it is shown

  static Step stay() { return {}; }
  static Step go(int16_t n, bool record) { return {Kind::kGo, n, record}; }
  static Step quit() { return {Kind::kQuit, 0, false}; }
};

// The message a viewer shows for a card that could not be loaded:
// "La scheda 7 non esiste", "Errore in lettura dati scheda 7", ...
std::string loadErrorText(LoadError error, int n);

struct ViewerConfig {
  // Row 2 from column 3: the program's title and the credit after it.
  std::string title;
  // The base name of the card files; empty to take it from the command tail.
  std::string fixedBaseName;
  // When the command tail is empty.
  std::string defaultBaseName = "NAVO";
  // A folder ("" for none; CP437, ending in "/") that holds the card files
  // when the current folder has no text file of that name: a program's own
  // hypertext, installed with it. Messages name the current folder's files
  // when neither has them.
  std::string ownFolder;
  // The status line while a card is shown.
  std::string prompt;
  // The help card: title first, then its lines, markup included.
  std::vector<std::string> helpLines;
  // Keys of the program's own, accepted on every card. Their actions run in
  // the navigation pass after the Alt-F1 test and before Alt-F10.
  struct ExtraKey {
    pc::Key key;
    std::function<Step(Viewer&)> action;
  };
  std::vector<ExtraKey> extraKeys;
  // Runs once the screen is set up, before the card files are opened.
  std::function<void(Viewer&)> beforeOpen;
  // While the navigation pass waits for a key, called once a timer tick
  // (navo --watch looks at its text). True when it has changed the screen:
  // the wait ends and a new pass begins, with the keys of the card shown now.
  std::function<bool(Viewer&)> whileWaiting;
};

// The base name of the card files: the fixed one, else the command tail
// without its leading blanks, else the default.
std::string baseNameOf(const ViewerConfig& config, std::string_view commandTail);

class Viewer {
 public:
  Viewer(pc::Machine& machine, ViewerConfig config);
  ~Viewer();

  // The whole program: start-up, the main loop, the exit. 0 after Alt-F10,
  // 1 when a card file or card 1 could not be shown at start.
  int run(std::string_view commandTail);
  // Start-up up to card 1 on screen and recorded; false once a failure has
  // been shown (the caller then finishes).
  bool start(std::string_view commandTail);
  // Closes the card files and clears the screen.
  void finish();

  // --- Screen helpers.
  void drawBox(int left, int top, int right, int bottom);
  void showStatus(std::string_view text);
  // Discards typed-ahead keys, then waits for one of `allowed`, beeping at
  // any other; the cursor shows only while waiting.
  pc::Key waitKey(const KeySet& allowed);
  pc::Key promptKey(std::string_view prompt, const KeySet& allowed);
  // The message in inverse colours on the status line, a beep, Return only.
  void showError(std::string_view message);

  // --- Cards.
  // Loads, measures, blanks the old frame, draws and parses card n. Empty
  // on success; on a failure the message, and nothing else changes.
  std::string showCard(int n);
  void showHelp();
  // One key of the main loop and what it leads to; false once the user
  // has asked to quit.
  bool navigationPass();
  // Opens the card files again, as they may have been replaced, and draws
  // the card on screen anew, or card 1 when it is gone. Empty when a card
  // is drawn, else the message; the old card then stays on screen.
  std::string reload();
  // The status line of the navigation pass shows `note` in place of the
  // prompt until the next key; empty for the prompt again.
  void setNote(std::string note) { note_ = std::move(note); }
  const std::string& note() const { return note_; }

  pc::Machine& machine() { return machine_; }
  const ViewerConfig& config() const { return config_; }
  // Alt-F1, the program's own keys, Alt-F10, Esc, Tab, Home.
  const KeySet& fixedKeys() const { return fixedKeys_; }
  const std::string& textFileName() const { return textName_; }
  const std::string& indexFileName() const { return indexName_; }
  // Opens the card files of base name `base`; false with errorText() set.
  bool openCardFiles(const std::string& base);
  // The same, from ViewerConfig::ownFolder when the current folder has no
  // text file of that name; the messages name the current folder's files
  // when neither has them.
  bool openOwnCardFiles(const std::string& base);

  // --- State of the run, for reading.
  int16_t shownCard() const { return shownCard_; }  // 0 while none is on screen
  const std::string& errorText() const { return errorText_; }
  const Card& card() const { return card_; }
  const KeySet& cardKeys() const { return cardKeys_; }
  const History& history() const { return history_; }
  const Rect& cardRect() const { return cardRect_; }

 private:
  // The key's step: a link, the fixed keys, the program's own.
  Step stepFor(pc::Key key);
  const ViewerConfig::ExtraKey* extraKeyFor(pc::Key key) const;
  void clearCard();
  void blank(const Rect& r);
  void drawCard(const Rect& frame);
  void offerClicks();
  void writeLine(std::string_view line);
  void writeClipped(std::string_view text, int lastColumn);
  void closeCardFiles();
  // Opens textName_ and indexName_; on success they replace the files
  // open. Empty, else the message.
  std::string openFiles();
  pc::Key waitKeyOr(const KeySet& allowed, const std::function<bool(Viewer&)>& idle);

  pc::Machine& machine_;
  ViewerConfig config_;
  KeySet fixedKeys_;
  std::string textName_, indexName_;
  std::unique_ptr<pc::File> text_, index_;

  int16_t shownCard_ = 0;
  int16_t wantedCard_ = 1;  // the card the run is on, shown again after help
  std::string errorText_;
  Card card_;
  KeySet cardKeys_;
  History history_;
  Rect cardRect_;
  std::string note_;
  bool textPresent_ = false;  // the last openFiles found a text file, whatever the index
};

// The same run as a function: the programs' entry points.
int runViewer(pc::Machine& machine, ViewerConfig config, std::string_view commandTail);

}  // namespace viewer
