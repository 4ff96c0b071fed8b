#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/messages.h"
#include "platform/run/program.h"

#ifndef NAVO_VERSION
#define NAVO_VERSION "0"
#endif

namespace pc {

std::string versionLine(std::string_view program) {
  return std::string(program) + " (NAVO toolkit) " NAVO_VERSION "\n";
}

// The adapter table of graphics.h is the one list of names.
bool knownAdapter(std::string_view name) {
  return findAdapter(name) != nullptr;
}

Options parseOptions(int argc, const char* const* argv) {
  Options o;
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (a == "--terminal") {
      o.display = Options::Display::kTerminal;
    } else if (a == "--window") {
      o.display = Options::Display::kWindow;
    } else if (a.substr(0, 10) == "--adapter=") {
      o.adapter = std::string(a.substr(10));
      if (!knownAdapter(o.adapter))
        o.error = trFormat("unknown adapter '%s' (vga, ega, ega-mono, cga, hercules or mda)",
                           o.adapter.c_str());
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a.size() > 2 && a.substr(0, 2) == "--") {
      o.error = trFormat("unknown option '%s'", argv[i]);
    } else {
      break;
    }
  }
  std::string tail;
  for (; i < argc; ++i) {
    if (!tail.empty()) tail += ' ';
    tail += argv[i];
  }
  o.tail = utf8ToCp437(tail);
  return o;
}

}  // namespace pc
