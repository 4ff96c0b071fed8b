#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/pc.h"
#include "platform/program.h"
#include "platform/stream.h"
#include "platform/terminal.h"

#ifndef NAVO_VERSION
#define NAVO_VERSION "0"
#endif

namespace pc {
namespace {

void printHelp(const ProgramInfo& info) {
  std::printf("Usage: %s [--terminal | --window] [--adapter=NAME] %s\n\n%s\n", info.name,
              info.arguments, info.help);
  std::printf(
      "\nPlatform options (before the program's own arguments):\n"
      "  --terminal       draw in this terminal (the default when there is one)\n"
      "  --window         draw in a window of its own\n"
      "  --adapter=NAME   the display adapter to emulate: vga (default), ega,\n"
      "                   ega-mono, cga, hercules, mda\n"
      "  --help           show this text and exit\n"
      "  --version        show the version and exit\n"
      "\nSee the manual page: man %s\n",
      info.name);
}

}  // namespace

std::unique_ptr<Device> openDevice(const Options& options, bool fullScreen, std::string* why) {
  // --- The window choice goes here: --window, and a full-screen program
  // with no terminal, open the window device; from a terminal, a graphics
  // mode may open a window beside it. Until then --window is refused.
  if (options.display == Options::Display::kWindow) {
    if (why) *why = "the window device is not built yet; use --terminal";
    return nullptr;
  }
  // --- The terminal and the console.
  if (!fullScreen) return openStream();
  return openTerminal(why);
}

int runProgram(int argc, char** argv, const ProgramInfo& info, ProgramMain main) {
  Options o = parseOptions(argc, argv);
  if (!o.error.empty()) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", info.name, o.error.c_str(), info.name);
    return 2;
  }
  if (o.help) {
    printHelp(info);
    return 0;
  }
  if (o.version) {
    std::printf("%s (NAVO toolkit) %s\n", info.name, NAVO_VERSION);
    return 0;
  }

  std::string why;
  std::unique_ptr<Device> device = openDevice(o, info.fullScreen, &why);
  if (!device) {
    std::fprintf(stderr, "%s: %s\n", info.name, why.c_str());
    return 2;
  }

  int status = 0;
  {
    Pc machine(*device);
    // The emulated adapter is o.adapter (checked by parseOptions); the
    // graphics side gives it to the machine here.
    try {
      status = main(machine, o.tail);
      machine.present();
    } catch (const ProgramExit& e) {
      machine.present();
      status = e.status;
    }
  }
  device->restore();
  return status;
}

}  // namespace pc
