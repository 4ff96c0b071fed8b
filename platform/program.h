// What every program's main does: read the platform options that come
// before the program's own arguments, open the device that fits, run the
// program on a Pc and turn its end into an exit status, restoring the
// display on every way out.
#pragma once

#include <string>
#include <string_view>

#include "platform/machine.h"

namespace pc {

struct ProgramInfo {
  const char* name;       // "navo"
  const char* arguments;  // "[NAME]", shown in the usage line
  const char* help;       // the program's own part of --help (English)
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

// Names accepted by --adapter.
bool knownAdapter(std::string_view name);

using ProgramMain = int (*)(Machine& machine, std::string_view commandTail);

int runProgram(int argc, char** argv, const ProgramInfo& info, ProgramMain main);

}  // namespace pc
