// Tells, from the bytes of a file alone, whether it is a .RUX module that
// this launcher can load, before any of it is loaded (a loaded object runs
// its constructors at once).
//
// The file is read as the dynamic loader will use it, not as its sections
// describe it: the loaded segments give each address its bytes; the dynamic
// segment gives the symbol table, its strings, the relocations and the hash
// table the loader takes (GNU, else SysV); `rux_module` is looked up
// through that table as the loader's lookup does it, bloom filter and
// symbol versions included, and must be a global object of this file. The
// descriptor's bytes must carry the magic number and ABI version of rux.h,
// and its entry must be set by one relocation of the file: relative, to an
// address in the file's code, or naming a function the file defines (the
// loader binds that name as any other, to an earlier definition when the
// launcher has one). No relocation may change a byte this check reads (the
// loader would see other values). Whatever the check cannot tell exactly as
// the loader would is refused.
//
// Every offset and size read from the file is checked against the file
// before it is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace launcher {

enum class ElfVerdict {
  kModule,
  kNotElf,           // no ELF header
  kWrongMachine,     // another class, byte order or processor
  kNotSharedObject,  // an executable, a core file, segments the loader refuses...
  kNoDescriptor,     // the loader would not find `rux_module`, or not as read here
  kBadMagic,
  kBadVersion,
  kNoEntry,  // no entry the loader would surely set
};

struct ElfFacts {
  ElfVerdict verdict = ElfVerdict::kNotElf;
  uint32_t flags = 0;       // the descriptor's flags, for a module
  uint64_t descriptor = 0;  // its address in the object (before the load bias), for a module
};

// Reads exactly n bytes at offset into buf; false when the file is shorter
// or cannot be read.
using ReadExact = std::function<bool(uint64_t offset, void* buf, size_t n)>;

ElfFacts inspectModule(const ReadExact& read, uint64_t fileSize);

}  // namespace launcher
