#include "launcher/elfcheck.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

#include "launcher/rux.h"

namespace launcher {
namespace {

using Addr = ElfW(Addr);
using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Dyn = ElfW(Dyn);
using Sym = ElfW(Sym);
using Relr = Addr;  // one word of a RELR table

constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// The processor: its ELF machine, whether its relocations carry their
// addend (RELA) or find it at the place they write (REL), and the two kinds
// that may set the entry: the load address plus the addend, and a symbol's
// address plus the addend.
#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
constexpr bool kRela = true;
constexpr uint32_t kRelative = R_X86_64_RELATIVE, kAbsolute = R_X86_64_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
constexpr bool kRela = true;
constexpr uint32_t kRelative = R_AARCH64_RELATIVE, kAbsolute = R_AARCH64_ABS64;
#elif defined(__i386__)
constexpr uint16_t kMachine = EM_386;
constexpr bool kRela = false;
constexpr uint32_t kRelative = R_386_RELATIVE, kAbsolute = R_386_32;
#elif defined(__arm__)
constexpr uint16_t kMachine = EM_ARM;
constexpr bool kRela = false;
constexpr uint32_t kRelative = R_ARM_RELATIVE, kAbsolute = R_ARM_ABS32;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr uint16_t kMachine = EM_RISCV;
constexpr bool kRela = true;
constexpr uint32_t kRelative = R_RISCV_RELATIVE, kAbsolute = R_RISCV_64;
#elif defined(__powerpc64__) && defined(_CALL_ELF) && _CALL_ELF == 2
constexpr uint16_t kMachine = EM_PPC64;
constexpr bool kRela = true;
constexpr uint32_t kRelative = R_PPC64_RELATIVE, kAbsolute = R_PPC64_ADDR64;
#else
#error "the processor of this machine is not known to the module check"
#endif

using Reloc = std::conditional_t<kRela, ElfW(Rela), ElfW(Rel)>;
constexpr int64_t kRelTable = kRela ? DT_RELA : DT_REL;
constexpr int64_t kRelSize = kRela ? DT_RELASZ : DT_RELSZ;
constexpr int64_t kRelEntry = kRela ? DT_RELAENT : DT_RELENT;
constexpr int64_t kRelCount = kRela ? DT_RELACOUNT : DT_RELCOUNT;

#ifndef DT_RELR
#define DT_RELRSZ 35
#define DT_RELR 36
#define DT_RELRENT 37
#endif
// The loader applies RELR tables from glibc 2.36 on.
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 36)
constexpr bool kLoaderAppliesRelr = true;
#else
constexpr bool kLoaderAppliesRelr = false;
#endif

// The fields packed in a symbol's and a relocation's info words.
unsigned symbolType(unsigned char info) {
  return info & 0xf;
}
unsigned symbolBinding(unsigned char info) {
  return info >> 4;
}
unsigned symbolVisibility(unsigned char other) {
  return other & 0x3;
}
uint32_t relocationType(Addr info) {
  return static_cast<uint32_t>(sizeof(Addr) == 8 ? info & 0xffffffffu : info & 0xffu);
}
uint64_t relocationSymbol(Addr info) {
  return sizeof(Addr) == 8 ? uint64_t{info} >> 32 : info >> 8;
}

constexpr size_t kWord = sizeof(Addr);
static constexpr char kName[] = RUX_DESCRIPTOR_NAME;  // with its NUL
// Past these the file is taken for damaged rather than read on.
constexpr uint64_t kMaxChain = 1u << 16;    // links of one hash chain
constexpr uint64_t kMaxDynamic = 1u << 12;  // entries of the dynamic segment
constexpr uint64_t kChunk = 4096;           // relocations read at once

bool overlap(Addr a, uint64_t an, Addr b, uint64_t bn) {
  return a >= b ? a - b < bn : b - a < an;
}

struct Range {
  Addr start;
  uint64_t n;
};

// Segments as the loader maps them: in ascending order, none sharing a page
// with another, each at an address its file offset fits. Then every address
// of a segment's file part holds the file's byte at the matching offset.
bool mapsCleanly(const std::vector<Phdr>& loads) {
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  if (loads.empty() || page == 0 || (page & (page - 1)) != 0) return false;
  Addr end = 0;
  for (const Phdr& p : loads) {
    if (p.p_filesz > p.p_memsz || p.p_vaddr > ~Addr{0} - page ||
        p.p_memsz > ~Addr{0} - page - p.p_vaddr)
      return false;
    if ((p.p_vaddr - p.p_offset) % page != 0) return false;
    Addr start = p.p_vaddr & ~(page - 1);
    if (&p != &loads.front() && start < end) return false;
    end = (p.p_vaddr + p.p_memsz + page - 1) & ~(page - 1);
  }
  return true;
}

// The object as the loader maps it, seen through the file. Keeps every
// range it is asked to read, so that the relocations can be held to leave
// them alone.
class Image {
 public:
  Image(const ReadExact& read, uint64_t size, std::vector<Phdr> loads)
      : read_(read), size_(size), loads_(std::move(loads)) {}

  // How many bytes from addr on the file gives, in one segment.
  uint64_t run(Addr addr) const {
    const Phdr* p = segment(addr);
    if (!p) return 0;
    uint64_t into = addr - p->p_vaddr;
    if (p->p_offset > size_ || into >= size_ - p->p_offset) return 0;
    return std::min<uint64_t>(p->p_filesz - into, size_ - p->p_offset - into);
  }
  // n bytes at addr, kept; false when the file does not give them all.
  bool read(Addr addr, void* buf, size_t n) {
    if (!peek(addr, buf, n)) return false;
    if (!kept_.empty() && kept_.back().start + kept_.back().n == addr)
      kept_.back().n += n;
    else
      kept_.push_back({addr, n});
    return true;
  }
  // The same, not kept: bytes a relocation is meant to write.
  bool peek(Addr addr, void* buf, size_t n) const {
    if (n == 0) return true;
    if (run(addr) < n) return false;
    const Phdr* p = segment(addr);
    return read_(p->p_offset + (addr - p->p_vaddr), buf, n);
  }
  template <class T>
  bool get(Addr addr, T* out) {
    return read(addr, out, sizeof *out);
  }
  bool inCode(Addr addr) const {
    const Phdr* p = segment(addr);
    return p && (p->p_flags & PF_X);
  }
  const std::vector<Range>& kept() const { return kept_; }

 private:
  // The segment whose file part holds addr; mapsCleanly leaves at most one.
  const Phdr* segment(Addr addr) const {
    for (const Phdr& p : loads_)
      if (addr >= p.p_vaddr && addr - p.p_vaddr < p.p_filesz) return &p;
    return nullptr;
  }

  const ReadExact& read_;
  uint64_t size_;
  std::vector<Phdr> loads_;
  std::vector<Range> kept_;
};

// The dynamic segment's entries up to DT_NULL; a tag given twice counts
// with its last value, as for the loader.
class Dynamic {
 public:
  bool read(Image& image, Addr at) {
    for (uint64_t i = 0; i < kMaxDynamic; ++i, at += sizeof(Dyn)) {
      Dyn d;
      if (!image.get(at, &d)) return false;
      if (d.d_tag == DT_NULL) return true;
      tags_[d.d_tag] = d.d_un.d_val;
    }
    return false;
  }
  bool has(int64_t tag) const { return tags_.count(tag) != 0; }
  uint64_t at(int64_t tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? 0 : it->second;
  }
  // What the loader takes for granted of the tables it will use (it asserts
  // it, or reads through a missing entry).
  bool sound() const {
    if (!has(DT_SYMTAB) || !has(DT_STRTAB)) return false;
    if (has(DT_PLTREL) &&
        (at(DT_PLTREL) != static_cast<uint64_t>(kRelTable) || !has(DT_JMPREL) || !has(DT_PLTRELSZ)))
      return false;
    if (has(kRelTable) && (!has(kRelSize) || at(kRelEntry) != sizeof(Reloc))) return false;
    if (kLoaderAppliesRelr && has(DT_RELR) && (!has(DT_RELRSZ) || at(DT_RELRENT) != sizeof(Relr)))
      return false;
    if ((has(DT_VERNEED) || has(DT_VERDEF)) && !has(DT_VERSYM)) return false;
    return true;
  }

 private:
  std::map<int64_t, uint64_t> tags_;
};

uint_fast32_t gnuHash(const char* s) {
  uint32_t h = 5381;
  for (; *s; ++s) h = h * 33 + static_cast<unsigned char>(*s);
  return h;
}

uint32_t sysvHash(const char* s) {
  uint32_t h = 0;
  for (; *s; ++s) {
    h = (h << 4) + static_cast<unsigned char>(*s);
    uint32_t g = h & 0xf0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

enum class Match { kNo, kYes, kUnknown };

// The loader's lookup of `rux_module` in this object, over the hash table
// it uses. It gathers what passes the loader's test of a symbol before
// versions: a value, a kind of definition, the name.
class Lookup {
 public:
  Lookup(Image& image, const Dynamic& d)
      : image_(image), symtab_(d.at(DT_SYMTAB)), strtab_(d.at(DT_STRTAB)) {}

  // False when the file cannot tell what the loader would read.
  bool run(const Dynamic& d) {
    if (d.has(DT_GNU_HASH)) return gnu(d.at(DT_GNU_HASH));
    if (d.has(DT_HASH)) return sysv(d.at(DT_HASH));
    return true;  // no hash table: the loader finds no symbol here
  }
  const std::vector<std::pair<uint64_t, Sym>>& found() const { return found_; }

 private:
  bool gnu(Addr table) {
    uint32_t head[4];  // buckets, first hashed symbol, bloom words, bloom shift
    if (!image_.read(table, head, sizeof head)) return false;
    const uint32_t buckets = head[0], bias = head[1], words = head[2], shift = head[3];
    if (words == 0 || (words & (words - 1)) != 0) return false;
    if (buckets == 0) return true;
    constexpr unsigned kBits = kWord * 8;
    if (shift >= sizeof(uint_fast32_t) * 8) return false;
    const uint_fast32_t h = gnuHash(kName);
    Addr word;
    if (!image_.get(table + sizeof head + (h / kBits & (words - 1)) * kWord, &word)) return false;
    if (((word >> (h & (kBits - 1))) & (word >> ((h >> shift) & (kBits - 1))) & 1) == 0)
      return true;
    const Addr bucketsAt = table + sizeof head + Addr{words} * kWord;
    uint32_t first;
    if (!image_.get(bucketsAt + (h % buckets) * 4, &first)) return false;
    if (first == 0) return true;
    const Addr chainZero = bucketsAt + Addr{buckets} * 4 - Addr{bias} * 4;
    for (uint64_t i = first, links = 0;; ++i) {
      uint32_t v;
      if (++links > kMaxChain || !image_.get(chainZero + i * 4, &v)) return false;
      if (((v ^ h) >> 1) == 0 && !consider(i)) return false;
      if (v & 1) return true;
    }
  }

  bool sysv(Addr table) {
    uint32_t buckets;
    if (!image_.get(table, &buckets)) return false;
    if (buckets == 0) return true;
    const Addr bucketsAt = table + 8, chainAt = bucketsAt + Addr{buckets} * 4;
    uint32_t i;
    if (!image_.get(bucketsAt + (sysvHash(kName) % buckets) * 4, &i)) return false;
    for (uint64_t links = 0; i != STN_UNDEF;) {
      if (++links > kMaxChain || !consider(i) || !image_.get(chainAt + Addr{i} * 4, &i))
        return false;
    }
    return true;
  }

  bool consider(uint64_t index) {
    Sym s;
    if (!image_.get(symtab_ + index * sizeof(Sym), &s)) return false;
    const unsigned type = symbolType(s.st_info);
    if (s.st_value == 0 && s.st_shndx != SHN_ABS && type != STT_TLS) return true;
    constexpr unsigned kKinds = 1u << STT_NOTYPE | 1u << STT_OBJECT | 1u << STT_FUNC |
                                1u << STT_COMMON | 1u << STT_TLS | 1u << STT_GNU_IFUNC;
    if (((1u << type) & kKinds) == 0) return true;
    switch (name(strtab_ + s.st_name)) {
      case Match::kNo:
        return true;
      case Match::kUnknown:
        return false;
      case Match::kYes:
        found_.push_back({index, s});
        return true;
    }
    return false;
  }

  Match name(Addr at) {
    char buf[sizeof kName];
    size_t n = static_cast<size_t>(std::min<uint64_t>(image_.run(at), sizeof buf));
    if (!image_.read(at, buf, n)) return Match::kUnknown;
    for (size_t i = 0; i < n; ++i)
      if (buf[i] != kName[i]) return Match::kNo;
    return n == sizeof buf ? Match::kYes : Match::kUnknown;
  }

  Image& image_;
  Addr symtab_, strtab_;
  std::vector<std::pair<uint64_t, Sym>> found_;
};

// One write of the loader's relocation of the object.
struct Write {
  Addr at;
  uint32_t type;  // kRelative: the load address plus the addend
  uint64_t symbol;
  Addr addend;     // of a RELA relocation; else the word at the place
  bool ownAddend;  // false: the addend is the word at the place
};

// The relocations the loader applies, in its order: the RELR table, then
// the REL or RELA table and the PLT's, with the count of leading relative
// ones the dynamic segment gives (the loader applies those as relative
// without a look at their type, or stops the program on one that is not).
class Relocations {
 public:
  bool plan(const Dynamic& d) {
    if (kLoaderAppliesRelr && d.has(DT_RELR)) {
      relr_ = {d.at(DT_RELR), d.at(DT_RELRSZ)};
      if (relr_.n % sizeof(Relr)) relr_.n += sizeof(Relr) - relr_.n % sizeof(Relr);
    }
    if (d.has(kRelTable)) {
      ranges_[0] = {d.at(kRelTable), d.at(kRelSize)};
      relative_ = d.at(kRelCount);
    }
    if (d.has(DT_PLTREL)) {
      const Addr start = d.at(DT_JMPREL);
      const uint64_t n = d.at(DT_PLTRELSZ);
      if (!d.has(kRelTable)) ranges_[0].start = start;
      if (ranges_[0].start + ranges_[0].n == start + n) {
        if (ranges_[0].n < n) return false;
        ranges_[0].n -= n;
      }
      if (ranges_[0].start + ranges_[0].n == start)
        ranges_[0].n += n;
      else
        ranges_[1] = {start, n};
    }
    return true;
  }

  // Calls f with each write; false when a table is not in the file. Keeps
  // what it reads when keep is set.
  template <class F>
  bool each(Image& image, bool keep, F&& f) const {
    auto get = [&](Addr at, void* buf, size_t n) {
      return keep ? image.read(at, buf, n) : image.peek(at, buf, n);
    };
    if (relr_.n) {
      Addr where = 0;
      bool started = false;
      std::vector<Relr> words;
      for (uint64_t done = 0; done < relr_.n; done += words.size() * sizeof(Relr)) {
        words.resize(std::min<uint64_t>(kChunk, (relr_.n - done) / sizeof(Relr)));
        if (!get(relr_.start + done, words.data(), words.size() * sizeof(Relr))) return false;
        for (Relr w : words) {
          if ((w & 1) == 0) {
            where = w;
            started = true;
            f(Write{where, kRelative, 0, 0, false});
            where += kWord;
          } else {
            if (!started) return false;  // the loader would write near address 0
            for (Addr i = 0; (w >>= 1) != 0; ++i)
              if (w & 1) f(Write{where + i * kWord, kRelative, 0, 0, false});
            where += (8 * sizeof(Relr) - 1) * kWord;
          }
        }
      }
    }
    for (int r = 0; r < 2; ++r) {
      const Range& range = ranges_[r];
      const uint64_t count = range.n / sizeof(Reloc) + (range.n % sizeof(Reloc) != 0);
      const uint64_t relative = r == 0 ? std::min(relative_, range.n / sizeof(Reloc)) : 0;
      std::vector<Reloc> chunk;
      for (uint64_t done = 0; done < count; done += chunk.size()) {
        chunk.resize(std::min(kChunk, count - done));
        if (!get(range.start + done * sizeof(Reloc), chunk.data(), chunk.size() * sizeof(Reloc)))
          return false;
        for (size_t i = 0; i < chunk.size(); ++i) {
          const Reloc& e = chunk[i];
          const uint32_t type = relocationType(e.r_info);
          if (done + i < relative && type != kRelative) return false;
          Write w{e.r_offset, type, relocationSymbol(e.r_info), 0, kRela};
          if constexpr (kRela) w.addend = static_cast<Addr>(e.r_addend);
          f(w);
        }
      }
    }
    return true;
  }

 private:
  Range relr_{0, 0};
  Range ranges_[2] = {{0, 0}, {0, 0}};
  uint64_t relative_ = 0;
};

// Where the loader's relocation leaves the entry: an address in the
// file's code, or nothing that can be told.
bool entryInCode(Image& image, const Dynamic& d, const Write& w, Addr slot) {
  Addr addend = w.addend;
  if (!w.ownAddend && !image.peek(slot, &addend, sizeof addend)) return false;
  Addr value;
  if (w.type == kRelative) {
    value = addend;
  } else if (w.type == kAbsolute) {
    // A symbol defined here: the loader binds it to a definition, this
    // one at the latest, never to nothing.
    Sym s;
    if (!image.get(d.at(DT_SYMTAB) + w.symbol * sizeof(Sym), &s)) return false;
    const unsigned bind = symbolBinding(s.st_info);
    if (s.st_shndx == SHN_UNDEF || s.st_shndx >= SHN_LORESERVE ||
        symbolType(s.st_info) != STT_FUNC || (bind != STB_GLOBAL && bind != STB_LOCAL) ||
        s.st_value == 0)
      return false;
    value = s.st_value + addend;
  } else {
    return false;
  }
  return image.inCode(value);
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
  // independent executable is ET_DYN too); the loaded segments give the
  // addresses their bytes; the last dynamic segment is the loader's.
  if (eh.e_phnum == 0 || eh.e_phentsize != sizeof(Phdr) || eh.e_phoff > size ||
      uint64_t{eh.e_phnum} * sizeof(Phdr) > size - eh.e_phoff)
    return out;
  std::vector<Phdr> loads;
  Phdr dynamic{};
  for (uint64_t i = 0; i < eh.e_phnum; ++i) {
    Phdr ph;
    if (!read(eh.e_phoff + i * sizeof ph, &ph, sizeof ph)) return out;
    if (ph.p_type == PT_INTERP) return out;
    if (ph.p_type == PT_LOAD) loads.push_back(ph);
    if (ph.p_type == PT_DYNAMIC) dynamic = ph;
  }
  if (dynamic.p_filesz == 0 || !mapsCleanly(loads)) return out;

  out.verdict = ElfVerdict::kNoDescriptor;
  Image image(read, size, std::move(loads));
  Dynamic d;
  if (!d.read(image, dynamic.p_vaddr) || !d.sound()) return out;

  // The one definition the loader's lookup can end on, and what it does
  // with it: a symbol of a hidden version is passed over, a hidden or
  // local one makes it look in other objects, a weak one may.
  Lookup lookup(image, d);
  if (!lookup.run(d) || lookup.found().size() != 1) return out;
  const auto [index, sym] = lookup.found().front();
  if (d.has(DT_VERSYM)) {
    uint16_t v;
    if (!image.get(d.at(DT_VERSYM) + index * 2, &v)) return out;
    if ((v & 0x7fff) >= 2 && (v & 0x8000)) return out;
  }
  const unsigned visibility = symbolVisibility(sym.st_other);
  if (visibility == STV_HIDDEN || visibility == STV_INTERNAL ||
      symbolBinding(sym.st_info) != STB_GLOBAL)
    return out;
  // Then it must be this file's descriptor, all of it in the file.
  if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= SHN_LORESERVE ||
      symbolType(sym.st_info) != STT_OBJECT || sym.st_size < sizeof(RuxModule) ||
      image.run(sym.st_value) < sizeof(RuxModule))
    return out;

  // The fields read before loading: magic, ABI version, flags, reserved.
  uint32_t head[4];
  static_assert(offsetof(RuxModule, name) >= sizeof head, "the descriptor's head comes first");
  if (!image.read(sym.st_value, head, sizeof head)) return out;
  if (head[0] != RUX_MAGIC) {
    out.verdict = ElfVerdict::kBadMagic;
    return out;
  }
  if (head[1] != RUX_ABI_VERSION) {
    out.verdict = ElfVerdict::kBadVersion;
    return out;
  }

  // The entry: set by exactly one relocation, to code of the file.
  Relocations relocations;
  if (!relocations.plan(d)) return out;
  const Addr slot = sym.st_value + offsetof(RuxModule, entry);
  int writes = 0;
  bool straddled = false;
  Write entry{};
  if (!relocations.each(image, true, [&](const Write& w) {
        if (w.at == slot) {
          ++writes;
          entry = w;
        } else if (overlap(w.at, kWord, slot, kWord)) {
          straddled = true;
        }
      }))
    return out;
  out.verdict = ElfVerdict::kNoEntry;
  if (writes != 1 || straddled || !entryInCode(image, d, entry, slot)) return out;

  // Nothing read here may be written by the loader.
  bool clash = false;
  out.verdict = ElfVerdict::kNoDescriptor;
  if (!relocations.each(image, false,
                        [&](const Write& w) {
                          for (const Range& r : image.kept())
                            clash = clash || overlap(w.at, kWord, r.start, r.n);
                        }) ||
      clash)
    return out;

  out.verdict = ElfVerdict::kModule;
  out.flags = head[2];
  out.descriptor = sym.st_value;
  return out;
}

}  // namespace launcher
