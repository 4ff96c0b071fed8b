#include "launcher/elfcheck.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <vector>

#include "launcher/rux.h"

namespace launcher {
namespace {

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);
using Sym = ElfW(Sym);

constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
#elif defined(__riscv)
constexpr uint16_t kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr uint16_t kMachine = EM_PPC64;
#else
#error "the processor of this machine is not known to the module check"
#endif

// Past this the file is taken for damaged rather than read on.
constexpr uint64_t kMaxSymbols = 1u << 22;

// The file offset of a run of n bytes at virtual address addr, or false when
// no loaded segment holds all of them in the file.
bool fileOffset(const std::vector<Phdr>& loads, uint64_t addr, uint64_t n, uint64_t size,
                uint64_t* off) {
  for (const Phdr& p : loads) {
    if (addr < p.p_vaddr) continue;
    uint64_t into = addr - p.p_vaddr;
    if (into > p.p_filesz || n > p.p_filesz - into) continue;
    if (p.p_offset > size || into > size - p.p_offset || n > size - p.p_offset - into) continue;
    *off = p.p_offset + into;
    return true;
  }
  return false;
}

}  // namespace

ElfFacts inspectModule(const ReadExact& read, uint64_t size) {
  ElfFacts out;
  Ehdr eh;
  if (size < sizeof eh || !read(0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0)
    return out;  // kNotElf
  if (eh.e_ident[EI_CLASS] != kClass || eh.e_ident[EI_DATA] != kData || eh.e_machine != kMachine) {
    out.verdict = ElfVerdict::kWrongMachine;
    return out;
  }
  out.verdict = ElfVerdict::kNotSharedObject;
  if (eh.e_type != ET_DYN || eh.e_version != EV_CURRENT) return out;

  // Program headers: an interpreter makes it a program (a position-
  // independent executable is ET_DYN too); the loaded segments map the
  // descriptor's address to the file.
  if (eh.e_phnum == 0 || eh.e_phentsize != sizeof(Phdr) || eh.e_phoff > size ||
      uint64_t{eh.e_phnum} * sizeof(Phdr) > size - eh.e_phoff)
    return out;
  std::vector<Phdr> loads;
  for (uint64_t i = 0; i < eh.e_phnum; ++i) {
    Phdr ph;
    if (!read(eh.e_phoff + i * sizeof ph, &ph, sizeof ph)) return out;
    if (ph.p_type == PT_INTERP) return out;
    if (ph.p_type == PT_LOAD) loads.push_back(ph);
  }

  // The dynamic symbol table and its strings, found through the sections.
  out.verdict = ElfVerdict::kNoDescriptor;
  if (eh.e_shnum == 0 || eh.e_shentsize != sizeof(Shdr) || eh.e_shoff > size ||
      uint64_t{eh.e_shnum} * sizeof(Shdr) > size - eh.e_shoff)
    return out;
  auto section = [&](uint64_t i, Shdr* sh) {
    return i < eh.e_shnum && read(eh.e_shoff + i * sizeof(Shdr), sh, sizeof(Shdr));
  };
  Shdr dynsym{}, strtab{};
  bool found = false;
  for (uint64_t i = 0; i < eh.e_shnum && !found; ++i) {
    Shdr sh;
    if (!section(i, &sh)) return out;
    if (sh.sh_type == SHT_DYNSYM) {
      dynsym = sh;
      found = true;
    }
  }
  if (!found || !section(dynsym.sh_link, &strtab) || strtab.sh_type != SHT_STRTAB) return out;
  if (dynsym.sh_offset > size || dynsym.sh_size > size - dynsym.sh_offset ||
      strtab.sh_offset > size || strtab.sh_size > size - strtab.sh_offset)
    return out;
  uint64_t count = dynsym.sh_size / sizeof(Sym);
  if (count > kMaxSymbols) return out;

  static constexpr char kName[] = RUX_DESCRIPTOR_NAME;  // with its NUL
  // The fields read before loading: magic, ABI version, flags.
  constexpr uint64_t kHead = 3 * sizeof(uint32_t);
  // (The type and binding fields are laid out alike in both ELF classes.)
  for (uint64_t i = 1; i < count; ++i) {
    Sym sym;
    if (!read(dynsym.sh_offset + i * sizeof sym, &sym, sizeof sym)) return out;
    if (sym.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(sym.st_info) != STT_OBJECT) continue;
    unsigned bind = ELF64_ST_BIND(sym.st_info);
    if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
    if (sym.st_name >= strtab.sh_size || sizeof kName > strtab.sh_size - sym.st_name) continue;
    char name[sizeof kName];
    if (!read(strtab.sh_offset + sym.st_name, name, sizeof name) ||
        std::memcmp(name, kName, sizeof kName) != 0)
      continue;
    uint64_t off;
    if (sym.st_size < kHead || !fileOffset(loads, sym.st_value, kHead, size, &off)) return out;
    uint32_t head[3];
    if (!read(off, head, sizeof head)) return out;
    if (head[0] != RUX_MAGIC) {
      out.verdict = ElfVerdict::kBadMagic;
    } else if (head[1] != RUX_ABI_VERSION) {
      out.verdict = ElfVerdict::kBadVersion;
    } else {
      out.verdict = ElfVerdict::kModule;
      out.flags = head[2];
    }
    return out;
  }
  return out;
}

}  // namespace launcher
