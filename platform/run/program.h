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
};

struct Options {
  enum class Display { kAuto, kTerminal, kWindow };
  Display display = Display::kAuto;
  std::string adapter = "vga";
  bool help = false;
  bool version = false;
  std::string tail;   // the program's own arguments joined by single blanks, CP437
  std::string error;  // set when the options cannot be used
};

// Options end at the first word that is not one of them, or after "--".
Options parseOptions(int argc, const char* const* argv);

// --version: "navo (NAVO toolkit) 0.1.0" and a line end.
std::string versionLine(std::string_view program);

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
