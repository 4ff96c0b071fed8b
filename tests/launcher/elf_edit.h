// Changes to a copy of a built module, for the tests of the module check:
// the parts are found through the section headers, as a tool would find
// them (the check itself must not need them). Every lookup that misses
// fails the test and gives a null or a dummy.
#pragma once

#include <link.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_support {

class ElfEdit {
 public:
  explicit ElfEdit(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }

  // The bytes at a file offset, as a T; a dummy past the end.
  template <class T>
  T& at(uint64_t offset) {
    if (offset > bytes_.size() || sizeof(T) > bytes_.size() - offset) return fail<T>();
    return *reinterpret_cast<T*>(&bytes_[offset]);
  }
  void zero(uint64_t offset, uint64_t n);

  ElfW(Ehdr) & header() { return at<ElfW(Ehdr)>(0); }
  const ElfW(Shdr) * section(std::string_view name);
  // The index in the dynamic symbol table of a name, 0 when absent.
  size_t symbolIndex(std::string_view name);
  ElfW(Sym) & symbol(std::string_view name);
  // The dynamic relocation (.rela.dyn) that writes at an address.
  ElfW(Rela) & relocationAt(uint64_t address);

 private:
  template <class T>
  static T& fail() {
    static T dummy;
    dummy = T{};
    failed();
    return dummy;
  }
  static void failed();

  std::string bytes_;
};

}  // namespace testing_support
