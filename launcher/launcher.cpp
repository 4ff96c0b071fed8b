/*
 * Turns a command tail into a module name and tries to start that module. runLauncher gets the
 * name from moduleName and hands it to runModule; an empty name or a return from runModule leads
 * to showLaunchError on the console and then kErrorStatus.
 */
#include "launcher/launcher.h"

namespace launcher {

std::string capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Where char is signed, byte 132 would read as -124 and match none of the cases below.
    auto b = static_cast<unsigned char>(c);
    switch (b) {
      case 132:
        b = 142;
        break;  // ä Ä
      case 148:
        b = 153;
        break;  // ö Ö
      case 129:
        b = 154;
        break;  // ü Ü
      case 130:
        b = 144;
        break;  // é É
      case 164:
        b = 165;
        break;  // ñ Ñ
      case 134:
        b = 143;
        break;  // å Å
      case 135:
        b = 128;
        break;  // ç Ç
      default:
        if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
    }
    c = static_cast<char>(b);
  }
  return out;
}

std::string moduleName(std::string_view tail) {
  size_t start = tail.find_first_not_of(' ');
  // A tail that is empty or all blanks gives an empty name, which runLauncher reports as missing.
  if (start == std::string_view::npos) return {};
  std::string name = capitals(tail.substr(start));
  if (name.size() > 12) name.resize(12);
  return name;
}

void waitForReturn(pc::Machine& m) {
  // Without this, a Return typed earlier would end the wait before the message could be read.
  m.flushKeys();
  m.print("   (premi Return)");
  for (;;) {
    pc::Key k = m.getKey();  // blocks: nothing else can end the wait
    if (k == pc::keys::kReturn) return;
    m.beep();
  }
}

void showLaunchError(pc::Machine& m, std::string_view text) {
  m.cls();
  m.beep();
  m.newLine();
  m.print(text);
  m.print(" -");
  waitForReturn(m);
  m.newLine();
}

int runLauncher(Screens& screens, std::string_view tail, const std::vector<std::string>& folders) {
  std::string name = moduleName(tail);
  if (name.empty()) {
    showLaunchError(screens.console(), "- Manca il nome del file .RUX da lanciare!");
    return kErrorStatus;
  }
  runModule(name, screens, folders);
  // Reached for every RunError alike: the returned value is not looked at.
  showLaunchError(screens.console(), "- Non trovo alcun file " + name + ".RUX");
  return kErrorStatus;
}

int runLauncher(pc::Machine& machine, std::string_view tail) {
  OneScreen one(machine);
  return runLauncher(one, tail, {});
}

}  // namespace launcher
