// The run service: finds a .RUX module by its DOS-like name, checks it,
// loads it and hands it the machine. On success it does not come back: the
// program ends with the module's exit status (pc::endProgram). Every way a
// module cannot be started is returned as one RunError.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace launcher {

// Where the launcher and the module show themselves. The launcher writes
// its messages on the console; the module gets the machine that fits its
// kind, asked for only once the module has passed every check.
class Screens {
 public:
  virtual ~Screens() = default;
  virtual pc::Machine& console() = 0;
  virtual pc::Machine& forModule(bool fullScreen) = 0;
};

// One machine for everything (tests, or a launcher on a single device).
class OneScreen : public Screens {
 public:
  explicit OneScreen(pc::Machine& m) : m_(m) {}
  pc::Machine& console() override { return m_; }
  pc::Machine& forModule(bool) override { return m_; }

 private:
  pc::Machine& m_;
};

enum class RunError {
  kMissing,     // no such file, here or in the module folders
  kUnreadable,  // a folder, no right to read it...
  kNotElf,
  kWrongMachine,
  kNotSharedObject,
  kNoDescriptor,
  kBadMagic,
  kBadVersion,
  kNoEntry,     // no entry the loader surely sets, or a null one once loaded
  kChanged,     // the name held another file by the time it was loaded
  kLoadFailed,  // the dynamic loader refused it
};
const char* describe(RunError e);

// The name with ".RUX" added when none of its last four characters is a
// "." after the last "\" or "/".
std::string moduleFileName(std::string_view name);

// The host path of a module file: the DOS-like name from the current
// folder, and a name without a folder part not found there from each of
// `folders` in turn (the platform's rule: exact name, capitals, the one
// match regardless of case). Empty when found nowhere.
std::string findModule(std::string_view fileName, const std::vector<std::string>& folders);

// The launcher's module folders for its binary at exePath: the binary's own
// folder, then <prefix>/lib/navo-toolkit when that folder is <prefix>/bin.
std::vector<std::string> moduleFolders(std::string_view exePath);

// Exit status when a module breaks down without giving one, an exception
// let out of its entry included.
constexpr int kModuleFailedStatus = 70;

// Runs the module `name` with an empty command tail. Returns only on an
// error; exceptions thrown by the module's machine while it serves the
// module come out of here as they were thrown, and those the module itself
// lets out do not come out at all.
RunError runModule(std::string_view name, Screens& screens,
                   const std::vector<std::string>& folders);

}  // namespace launcher
