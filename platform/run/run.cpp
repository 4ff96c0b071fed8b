/*
 * Carries a program from its command line to its exit status. The parsed options either end the
 * run early, with a message, the help or the version, or choose a device: terminal, console stream
 * or window. A Pc is then built over that device and handed to the program's main or to the main
 * of the chosen mode. Status 2 stands for unusable options or no device; otherwise the program's
 * own status is returned.
 */
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/messages.h"
#include "platform/pc.h"
#include "platform/run/program.h"
#include "platform/term/stream.h"
#include "platform/term/terminal.h"

namespace pc {
void printHelp(const ProgramInfo& info, std::span<const ProgramMode> modes) {
  // No trailing blank when the program takes no arguments.
  std::printf(tr("Usage: %s [--terminal | --window] [--adapter=NAME] [--colours=NAME]%s%s\n"),
              info.name, *info.arguments ? " " : "", tr(info.arguments));
  // The mode --print with arguments N [NAME] adds the line: navo [platform options] --print N
  // [NAME]. The leading blanks set it under the first usage line.
  for (const ProgramMode& m : modes)
    std::printf(tr("       %s [platform options] %s%s%s\n"), info.name, m.option,
                *m.arguments ? " " : "", tr(m.arguments));
  std::printf("\n%s\n", tr(info.help));
  std::printf(tr("\nPlatform options (before the program's own arguments):\n"
                 "  --terminal       draw in this terminal (the default when there is one)\n"
                 "  --window         draw in a window of its own; there F12 saves the screen\n"
                 "                   as a PNG picture in the current folder\n"
                 "  --adapter=NAME   the display adapter to emulate: vga (default), ega,\n"
                 "                   ega-mono, cga, hercules, mda\n"
                 "  --colours=NAME   the text colours in a terminal: pc (default), the PC's\n"
                 "                   own; terminal, the terminal's palette, bright in bold\n"
                 "  --help           show this text and exit\n"
                 "  --version        show the version and exit\n"
                 "\nSee the manual page: man %s\n"),
              info.name);
}

std::unique_ptr<Device> openDevice(const Options& options, bool fullScreen, std::string* why) {
  // --- The window (platform/window/window.h), in the programs that link it.
  const WindowDevices* window = windowDevices();
  if (options.display == Options::Display::kWindow) {
    if (!window) {
      if (why) *why = tr("this program has no window device; use --terminal");
      return nullptr;
    }
    return window->openWindow(fullScreen, why);
  }
  // --- The terminal and the console.
  std::unique_ptr<Device> text =
      fullScreen ? openTerminal(why, options.terminalColours ? Colours::kTerminal : Colours::kPc,
                                options.mouse)
                 : openStream();
  // Only kAuto falls back to the window; an explicit --terminal fails instead. The attempt is
  // given nullptr for its reason, so a failing window cannot overwrite what openTerminal left in
  // *why.
  if (!text) {
    // Started from a desktop, with no terminal: the window, if there is one.
    if (fullScreen && window && options.display == Options::Display::kAuto)
      if (std::unique_ptr<Device> w = window->openWindow(fullScreen, nullptr)) return w;
    return nullptr;
  }
  // Text stays here; a graphics mode opens a window beside it.
  return window ? window->withGraphicsWindow(std::move(text), fullScreen) : std::move(text);
}

int runProgram(int argc, char** argv, const ProgramInfo& info, ProgramMain main,
               std::span<const ProgramMode> modes) {
  Options o = parseOptions(argc, argv, info.ownOptions, modes, info.mouse);
  // Errors come before help: --help together with an unknown option prints the error and returns
  // 2.
  if (!o.error.empty()) {
    std::fprintf(stderr, tr("%s: %s\nTry '%s --help'.\n"), info.name, o.error.c_str(), info.name);
    return 2;
  }
  if (o.help) {
    printHelp(info, modes);
    return 0;
  }
  if (o.version) {
    std::fputs(versionLine(info.name).c_str(), stdout);
    return 0;
  }

  std::string why;
  // A mode brings its own fullScreen, so a full-screen program can have a mode that runs on the
  // console stream.
  std::unique_ptr<Device> device =
      openDevice(o, o.mode ? o.mode->fullScreen : info.fullScreen, &why);
  if (!device) {
    std::fprintf(stderr, "%s: %s\n", info.name, why.c_str());
    return 2;
  }

  int status = 0;
  {
    // The block ends the Pc before restore() runs: it holds a reference to the device, which must
    // outlive it.
    Pc machine(*device);
    // Set before main runs, since graphics modes are granted from this adapter. If the name is not
    // found, the Pc keeps its default.
    if (const Adapter* a = findAdapter(o.adapter)) machine.setAdapter(*a);
    try {
      status = o.mode ? o.mode->main(machine, o.words) : main(machine, o.tail);
      machine.present();
    } catch (const ProgramExit& e) {
      // A ProgramExit skips the present() after main, so it is repeated here; otherwise text
      // written since the last wait or beep would never reach the device. Both calls come before
      // restore(), while the display is still the program's.
      machine.present();
      status = e.status;
    }
  }
  device->restore();
  return status;
}

}  // namespace pc
