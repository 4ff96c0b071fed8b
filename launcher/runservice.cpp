#include "launcher/runservice.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <string>

#include "launcher/elfcheck.h"
#include "launcher/host.h"
#include "launcher/modulefile.h"
#include "launcher/rux.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace launcher {
namespace {

bool hasFolderPart(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` named `name`, by the platform's rule for DOS-like
// names. Empty when there is none.
std::string findIn(const std::string& folder, const std::string& name) {
  std::string base = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  std::string entry = pc::folderEntry(folder, name);
  return entry.empty() ? std::string() : base + entry;
}

RunError fromVerdict(ElfVerdict v) {
  switch (v) {
    case ElfVerdict::kNotElf:
      return RunError::kNotElf;
    case ElfVerdict::kWrongMachine:
      return RunError::kWrongMachine;
    case ElfVerdict::kNotSharedObject:
      return RunError::kNotSharedObject;
    case ElfVerdict::kNoDescriptor:
      return RunError::kNoDescriptor;
    case ElfVerdict::kBadMagic:
      return RunError::kBadMagic;
    case ElfVerdict::kBadVersion:
      return RunError::kBadVersion;
    case ElfVerdict::kNoEntry:
      return RunError::kNoEntry;
    case ElfVerdict::kModule:
      break;
  }
  return RunError::kLoadFailed;
}

// Runs the loaded descriptor's entry on the machine; gives the exit status.
int runEntry(const RuxModule& module, pc::Machine& machine) {
  HostServices services(machine, std::string());
  int result = RUX_FAILED;
  try {
    result = module.entry(services.table());
  } catch (...) {
    // No exception is part of the interface (a C module knows none): one
    // let out of a C++ module's entry is that module breaking down.
    result = RUX_FAILED;
  }
  // The host's own, kept while it served the module, still goes on.
  services.rethrowIfStopped();
  if (result == RUX_STOPPED || result == RUX_FAILED || result < 0) return kModuleFailedStatus;
  return result & 0xff;
}

}  // namespace

const char* describe(RunError e) {
  switch (e) {
    case RunError::kMissing:
      return "missing";
    case RunError::kUnreadable:
      return "unreadable";
    case RunError::kNotElf:
      return "not an ELF file";
    case RunError::kWrongMachine:
      return "built for another machine";
    case RunError::kNotSharedObject:
      return "not a shared object";
    case RunError::kNoDescriptor:
      return "no module descriptor";
    case RunError::kBadMagic:
      return "wrong magic number";
    case RunError::kBadVersion:
      return "wrong ABI version";
    case RunError::kNoEntry:
      return "no entry point";
    case RunError::kChanged:
      return "replaced after it was opened";
    case RunError::kLoadFailed:
      return "the loader refused it";
  }
  return "?";
}

std::string moduleFileName(std::string_view name) {
  size_t sep = name.find_last_of("\\/");
  size_t from = sep == std::string_view::npos ? 0 : sep + 1;
  if (name.size() >= 4 && name.size() - 4 > from) from = name.size() - 4;
  bool hasExtension = name.substr(from).find('.') != std::string_view::npos;
  std::string out(name);
  if (!hasExtension) out += ".RUX";
  return out;
}

std::string findModule(std::string_view fileName, const std::vector<std::string>& folders) {
  std::string here = pc::hostPath(fileName);
  if (!here.empty() && exists(here)) return here;
  if (hasFolderPart(fileName)) return {};
  std::string name = pc::cp437ToUtf8(fileName);
  for (const std::string& folder : folders) {
    std::string found = findIn(folder, name);
    if (!found.empty()) return found;
  }
  return {};
}

std::vector<std::string> moduleFolders(std::string_view exePath) {
  std::vector<std::string> out;
  size_t slash = exePath.rfind('/');
  if (slash == std::string_view::npos) return out;
  std::string dir(exePath.substr(0, slash));
  out.push_back(dir.empty() ? "/" : dir);
  size_t up = dir.rfind('/');
  if (up != std::string::npos && dir.substr(up + 1) == "bin")
    out.push_back(dir.substr(0, up) + "/lib/navo-toolkit");
  return out;
}

RunError runModule(std::string_view name, Screens& screens,
                   const std::vector<std::string>& folders) {
  std::string path = findModule(moduleFileName(name), folders);
  if (path.empty()) return RunError::kMissing;
  ModuleFile file(path);
  if (!file.ok()) return file.error();
  ElfFacts facts = file.inspect();
  if (facts.verdict != ElfVerdict::kModule) return fromVerdict(facts.verdict);

  RunError error = RunError::kLoadFailed;
  void* handle = file.load(&error);
  if (!handle) return error;
  // The loaded descriptor is the one that counts: the one checked (the
  // loader's lookup ends where the check's did), as its constructors left it.
  auto* module = static_cast<const RuxModule*>(::dlsym(handle, RUX_DESCRIPTOR_NAME));
  link_map* map = nullptr;
  if (!module || ::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 ||
      reinterpret_cast<uintptr_t>(module) != map->l_addr + facts.descriptor) {
    error = RunError::kNoDescriptor;
  } else if (module->magic != RUX_MAGIC) {
    error = RunError::kBadMagic;
  } else if (module->abi_version != RUX_ABI_VERSION) {
    error = RunError::kBadVersion;
  } else if (!module->entry) {
    error = RunError::kNoEntry;
  } else {
    // From here the module has the machine; the launcher's own steps are
    // not reached again. The module stays loaded until the program ends:
    // what it left behind (an exception of its machine, say) may still
    // point into it.
    int status = runEntry(*module, screens.forModule((module->flags & RUX_FULL_SCREEN) != 0));
    pc::endProgram(status);
  }
  ::dlclose(handle);
  return error;
}

}  // namespace launcher
