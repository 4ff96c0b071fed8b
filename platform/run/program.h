// What every program's main does: read the platform options that come
// before the program's own arguments, open the device that fits, run the
// program on a Pc and turn its end into an exit status, restoring the
// display on every way out.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/messages.h"

namespace pc {

class Device;

// `arguments` and `help` are English, marked N_() for the catalogue: --help
// shows them in the user's language.
struct ProgramInfo {
  const char* name;       // "navo"
  const char* arguments;  // "[NAME]", shown in the usage line
  const char* help;       // the program's own part of --help
  bool fullScreen;        // full-screen program (alternate screen) or console tool
  // Options the program takes itself, which may stand among the platform
  // options: whole words ("--try") or prefixes ending in "=" ("--mode=");
  // nullptr-terminated, or nullptr for none. They go to the tail as given.
  const char* const* ownOptions = nullptr;
  // Takes --mouse: in a terminal, a click on a key's name acts as that key
  // (in a window clicks always do), where the program says (setClickAreas).
  bool mouse = false;
};

// A mode of a program: an option of its own that, as the first word after
// the platform options, makes the run another program of the same binary,
// as `navo --print N [NAME]` does. Its main gets the words after the option
// one by one, each in CP437.
using ModeMain = int (*)(Machine& machine, const std::vector<std::string>& words);
struct ProgramMode {
  const char* option;     // "--print"
  const char* arguments;  // "N [NAME]", for the usage lines
  size_t minWords;        // the words it takes: at least minWords,
  size_t maxWords;        // at most maxWords (SIZE_MAX: any number)
  bool fullScreen;        // as ProgramInfo::fullScreen
  ModeMain main;
};

struct Options {
  enum class Display { kAuto, kTerminal, kWindow };
  Display display = Display::kAuto;
  std::string adapter = "vga";
  bool terminalColours = false;  // --colours=terminal: the terminal's own palette
  bool mouse = false;            // --mouse: the terminal reports clicks
  bool help = false;
  bool version = false;
  std::string tail;                   // the program's own arguments joined by single blanks, CP437
  std::vector<std::string> words;     // the same one by one (after the mode's option)
  const ProgramMode* mode = nullptr;  // the mode asked for, if any
  std::string error;                  // set when the options cannot be used
};

// Options end at the first word that is not one of them, or after "--".
// A word of `ownOptions` (ProgramInfo) is the program's: it joins the tail,
// before the words that follow the options. A first word that is a mode's
// option is taken off the words, and the words left must be as many as the
// mode takes. --mouse is an option only for a program that takes it
// (ProgramInfo::mouse).
Options parseOptions(int argc, const char* const* argv, const char* const* ownOptions = nullptr,
                     std::span<const ProgramMode> modes = {}, bool takesMouse = false);
inline Options parseOptions(int argc, const char* const* argv, std::span<const ProgramMode> modes) {
  return parseOptions(argc, argv, nullptr, modes);
}

// --version: "navo (NAVO toolkit) 0.1.0" and a line end.
std::string versionLine(std::string_view program);

// The toolkit's shared files (the hypertexts) for a program installed at
// exePath: <prefix>/share/navo-toolkit/ for <prefix>/bin/NAME, as
// cmake --install and the Debian package lay them out; "" for a program
// anywhere else (the build tree). UTF-8, ending in "/".
std::string installedShareFolder(std::string_view exePath);

// Names accepted by --adapter.
bool knownAdapter(std::string_view name);

// The window devices of platform/run/windowed.h, in the programs that offer
// a window: linking platform_windowed hands them over here; until then
// there are none (nullptr) and the device choice has no window.
struct WindowDevices {
  std::unique_ptr<Device> (*openWindow)(bool fullScreen, std::string* why);
  std::unique_ptr<Device> (*withGraphicsWindow)(std::unique_ptr<Device> text, bool fullScreen);
};
void setWindowDevices(const WindowDevices* devices);
const WindowDevices* windowDevices();

// The device a program runs on: the terminal for a full-screen program,
// the console stream for a console tool (and the window where the options
// or the lack of a terminal ask for it). nullptr, with a one-line reason in
// *why, when none can be opened. runProgram uses it; the launcher calls it
// once it knows what kind of module it runs.
std::unique_ptr<Device> openDevice(const Options& options, bool fullScreen, std::string* why);

// --help: the usage lines (one per mode after the program's own), the
// program's own help, the platform options and the manual page. For
// programs whose main is not runProgram's (the launcher).
void printHelp(const ProgramInfo& info, std::span<const ProgramMode> modes = {});

// main, or the main of the mode the command line asks for.
int runProgram(int argc, char** argv, const ProgramInfo& info, ProgramMain main,
               std::span<const ProgramMode> modes = {});

}  // namespace pc
