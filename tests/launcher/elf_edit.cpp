/*
 * Finds and overwrites parts of an ELF image held as a string of bytes. A name leads to a section
 * header, and that to the symbol or relocation table. Entries are handed out as references into
 * the bytes, so a write through one changes the copy itself. The bytes never grow or shrink here,
 * so these references stay good as long as the object.
 */
#include "tests/launcher/elf_edit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testing_support {

void ElfEdit::failed() {
  ADD_FAILURE() << "the module does not have what the test changes";
}

void ElfEdit::zero(uint64_t offset, uint64_t n) {
  // Subtracting instead of adding offset and n keeps a huge value from wrapping round and passing
  // the test.
  if (offset > bytes_.size() || n > bytes_.size() - offset) return failed();
  std::memset(&bytes_[offset], 0, n);
}

const ElfW(Shdr) * ElfEdit::section(std::string_view name) {
  ElfW(Ehdr) h = header();
  ElfW(Shdr) names = at<ElfW(Shdr)>(h.e_shoff + uint64_t{h.e_shstrndx} * sizeof(ElfW(Shdr)));
  for (uint64_t i = 0; i < h.e_shnum; ++i) {
    auto& s = at<ElfW(Shdr)>(h.e_shoff + i * sizeof(ElfW(Shdr)));
    uint64_t where = names.sh_offset + s.sh_name;
    // One byte more than the name is compared, its closing zero, so a longer name that merely
    // begins alike does not match.
    if (where < bytes_.size() &&
        bytes_.compare(where, name.size() + 1, std::string(name).c_str(), name.size() + 1) == 0)
      return &s;
  }
  failed();
  return nullptr;
}

size_t ElfEdit::symbolIndex(std::string_view name) {
  const ElfW(Shdr)* syms = section(".dynsym");
  const ElfW(Shdr)* strs = section(".dynstr");
  if (!syms || !strs) return 0;
  // Entry 0 of a symbol table is the reserved null symbol, which leaves 0 free to mean absent.
  for (size_t i = 1; i < syms->sh_size / sizeof(ElfW(Sym)); ++i) {
    const auto& s = at<ElfW(Sym)>(syms->sh_offset + i * sizeof(ElfW(Sym)));
    if (bytes_.compare(strs->sh_offset + s.st_name, name.size() + 1, std::string(name).c_str(),
                       name.size() + 1) == 0)
      return i;
  }
  failed();
  return 0;
}

ElfW(Sym) & ElfEdit::symbol(std::string_view name) {
  size_t i = symbolIndex(name);
  const ElfW(Shdr)* syms = section(".dynsym");
  if (i == 0 || !syms) return fail<ElfW(Sym)>();
  return at<ElfW(Sym)>(syms->sh_offset + i * sizeof(ElfW(Sym)));
}

ElfW(Rela) & ElfEdit::relocationAt(uint64_t address) {
  const ElfW(Shdr)* rela = section(".rela.dyn");
  if (!rela) return fail<ElfW(Rela)>();
  for (uint64_t i = 0; i < rela->sh_size / sizeof(ElfW(Rela)); ++i) {
    auto& r = at<ElfW(Rela)>(rela->sh_offset + i * sizeof(ElfW(Rela)));
    if (r.r_offset == address) return r;
  }
  return fail<ElfW(Rela)>();
}

}  // namespace testing_support
