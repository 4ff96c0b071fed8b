/*
 * Turns a command line into an Options record. A first pass over argv sorts platform options from
 * the program's own until the options end, and a second gathers the words left over. Bad input is
 * neither printed nor thrown: it becomes a text in the error field, where a later problem replaces
 * an earlier one. Help and version are only flagged for the caller to act on.
 */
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

// /usr/bin/navo gives /usr/share/navo-toolkit/: the last slash cuts off the name, and the folder
// after the one before it must be exactly bin. With fewer than two slashes, as in bin/navo, the
// result is empty.
std::string installedShareFolder(std::string_view exePath) {
  const size_t slash = exePath.rfind('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view folder = exePath.substr(0, slash);
  const size_t up = folder.rfind('/');
  if (up == std::string_view::npos || folder.substr(up + 1) != "bin") return {};
  return std::string(folder.substr(0, up)) + "/share/navo-toolkit/";
}

// The adapter table of graphics.h is the one list of names.
bool knownAdapter(std::string_view name) {
  return findAdapter(name) != nullptr;
}

namespace {

bool isOwnOption(std::string_view word, const char* const* own) {
  for (; own && *own; ++own) {
    std::string_view o = *own;
    // An entry ending in = matches as a prefix, so --mode= accepts --mode=3.
    if (word == o || (o.size() > 1 && o.back() == '=' && word.substr(0, o.size()) == o))
      return true;
  }
  return false;
}

}  // namespace

Options parseOptions(int argc, const char* const* argv, const char* const* ownOptions,
                     std::span<const ProgramMode> modes, bool takesMouse) {
  Options o;
  std::string tail;
  int i = 1;
  for (; i < argc && !o.mode; ++i) {
    std::string_view a = argv[i];
    if (isOwnOption(a, ownOptions)) {
      if (!tail.empty()) tail += ' ';
      tail += a;
      continue;
    }
    if (a == "--") {
      ++i;
      break;
    }
    for (const ProgramMode& m : modes)
      if (a == m.option) o.mode = &m;
    // continue, not break: the loop's ++i must still step past the mode's option, or it would land
    // among the words.
    if (o.mode) continue;
    if (a == "--terminal") {
      o.display = Options::Display::kTerminal;
    } else if (a == "--window") {
      o.display = Options::Display::kWindow;
    } else if (a.substr(0, 10) == "--adapter=") {
      o.adapter = std::string(a.substr(10));
      if (!knownAdapter(o.adapter))
        o.error = trFormat("unknown adapter '%s' (vga, ega, ega-mono, cga, hercules or mda)",
                           o.adapter.c_str());
    } else if (a.substr(0, 10) == "--colours=") {
      const std::string name(a.substr(10));
      o.terminalColours = name == "terminal";
      if (name != "pc" && name != "terminal")
        o.error = trFormat("unknown colours '%s' (pc or terminal)", name.c_str());
    } else if (a == "--mouse" && takesMouse) {
      o.mouse = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a.size() > 2 && a.substr(0, 2) == "--") {
      // A word with a single dash, such as -x, does not come here: it ends the options and stays
      // the program's first word.
      o.error = trFormat("unknown option '%s'", argv[i]);
    } else {
      break;
    }
  }
  for (; i < argc; ++i) {
    if (!tail.empty()) tail += ' ';
    tail += argv[i];
    o.words.push_back(utf8ToCp437(argv[i]));
  }
  o.tail = utf8ToCp437(tail);
  // The word count is not checked beside --help or --version, which run nothing, and an earlier
  // error keeps its text.
  if (o.mode && o.error.empty() && !o.help && !o.version &&
      (o.words.size() < o.mode->minWords || o.words.size() > o.mode->maxWords))
    o.error = trFormat("%s takes %s", o.mode->option, tr(o.mode->arguments));
  return o;
}

}  // namespace pc
