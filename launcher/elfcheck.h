// Tells, from the bytes of a file alone, whether it is a .RUX module that
// this launcher can load, before any of it is loaded (a loaded object runs
// its constructors at once). A module is an ELF shared object of this
// machine's class, byte order and processor, without a program interpreter,
// whose dynamic symbol table defines the descriptor `rux_module` with the
// magic number and ABI version of rux.h. Every offset and size read from the
// file is checked against the file before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace launcher {

enum class ElfVerdict {
  kModule,
  kNotElf,           // no ELF header
  kWrongMachine,     // another class, byte order or processor
  kNotSharedObject,  // an executable, a core file, a relocatable object...
  kNoDescriptor,     // no `rux_module` symbol where the file says
  kBadMagic,
  kBadVersion,
};

struct ElfFacts {
  ElfVerdict verdict = ElfVerdict::kNotElf;
  uint32_t flags = 0;  // the descriptor's flags, for a module
};

// Reads exactly n bytes at offset into buf; false when the file is shorter
// or cannot be read.
using ReadExact = std::function<bool(uint64_t offset, void* buf, size_t n)>;

ElfFacts inspectModule(const ReadExact& read, uint64_t fileSize);

}  // namespace launcher
