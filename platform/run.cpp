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
  if (o.display == Options::Display::kWindow) {
    std::fprintf(stderr, "%s: the window device is not built yet; use --terminal\n", info.name);
    return 2;
  }

  std::unique_ptr<Device> device;
  if (info.fullScreen) {
    std::string why;
    device = openTerminal(&why);
    if (!device) {
      std::fprintf(stderr, "%s: %s\n", info.name, why.c_str());
      return 2;
    }
  } else {
    device = openStream();
  }

  int status = 0;
  {
    Pc machine(*device);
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
