// What every program's main does: read the platform options that come
// before the program's own arguments, open the device that fits, run the
// program on a Pc and turn its end into an exit status, restoring the
// display on every way out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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
};

struct Options {
  enum class Display { kAuto, kTerminal, kWindow };
  Display display = Display::kAuto;
  std::string adapter = "vga";
  bool terminalColours = false;  // --colours=terminal: the terminal's own palette
  bool help = false;
  bool version = false;
  std::string tail;   // the program's own arguments joined by single blanks, CP437
  std::string error;  // set when the options cannot be used
};

// Options end at the first word that is not one of them, or after "--".
// A word of `ownOptions` (ProgramInfo) is the program's: it joins the tail,
// before the words that follow the options.
Options parseOptions(int argc, const char* const* argv, const char* const* ownOptions = nullptr);

// --version: "navo (NAVO toolkit) 0.1.0" and a line end.
std::string versionLine(std::string_view program);

// The toolkit's shared files (the hypertexts) for a program installed at
// exePath: <prefix>/share/navo-toolkit/ for <prefix>/bin/NAME, as
// cmake --install and the Debian package lay them out; "" for a program
// anywhere else (the build tree). UTF-8, ending in "/".
std::string installedShareFolder(std::string_view exePath);
// The running program's own path (UTF-8), "" when it cannot be told.
std::string runningProgramPath();

// Names accepted by --adapter.
bool knownAdapter(std::string_view name);

// The window devices of platform/run/windowed.h, in the programs that offer
// a window: linking platform_windowed hands them over here; until then
// there are none (nullptr) and the device choice has no window.
struct WindowDevices {
  std::unique_ptr<Device> (*openWindow)(std::string* why);
  std::unique_ptr<Device> (*withGraphicsWindow)(std::unique_ptr<Device> text);
};
void setWindowDevices(const WindowDevices* devices);
const WindowDevices* windowDevices();

// The device a program runs on: the terminal for a full-screen program,
// the console stream for a console tool (and the window where the options
// or the lack of a terminal ask for it). nullptr, with a one-line reason in
// *why, when none can be opened. runProgram uses it; the launcher calls it
// once it knows what kind of module it runs.
std::unique_ptr<Device> openDevice(const Options& options, bool fullScreen, std::string* why);

// --help: the usage line, the program's own help, the platform options and
// the manual page. For programs whose main is not runProgram's (the launcher).
void printHelp(const ProgramInfo& info);

int runProgram(int argc, char** argv, const ProgramInfo& info, ProgramMain main);

}  // namespace pc
