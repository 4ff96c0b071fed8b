// A module file held open from its check to its load, so that the file
// loaded is the very file checked: the check reads the open descriptor, and
// the loader opens that descriptor again through /proc/self/fd, which no
// rename or new file under the name can change.
#pragma once

#include <sys/stat.h>

#include <string>

#include "launcher/elfcheck.h"
#include "launcher/runservice.h"

namespace launcher {

class ModuleFile {
 public:
  // Opens the file at path (the host path the run service found); ok()
  // tells whether it is a regular file open for reading.
  explicit ModuleFile(std::string path);
  ~ModuleFile();
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;

  bool ok() const { return ok_; }
  RunError error() const { return error_; }

  // The module check on the open file.
  ElfFacts inspect() const;

  // Loads the open file (its constructors run); null with *error set when
  // the path no longer names that file (kChanged: it was replaced after it
  // was opened) or the loader refuses it (kLoadFailed).
  void* load(RunError* error) const;

 private:
  std::string path_;
  int fd_ = -1;
  struct stat st_ {};
  bool ok_ = false;
  RunError error_ = RunError::kMissing;
};

}  // namespace launcher
