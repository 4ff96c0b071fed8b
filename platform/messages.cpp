#include "platform/messages.h"

#include <libintl.h>
#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/files.h"

namespace pc {
namespace {

constexpr const char* kDomain = "navo-toolkit";

// share/locale beside the folder of the running binary, as the plug-in is
// found: <prefix>/share/locale when installed, build/share/locale in the
// build tree (where the build puts the catalogues), for the programs, the
// modules inside the launcher and the tests alike.
std::string catalogueFolder() {
  return besideProgram("../share/locale");
}

// The user's locale for messages and their encoding, used only around the
// lookups. Null when the environment names a locale this machine lacks:
// English then, as for any program whose setlocale fails.
locale_t messageLocale() {
  static const locale_t locale = [] {
    locale_t l = newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "", locale_t{});
    if (l) {
      const std::string folder = catalogueFolder();
      if (!folder.empty()) bindtextdomain(kDomain, folder.c_str());
    }
    return l;
  }();
  return locale;
}

class InUserLocale {
 public:
  explicit InUserLocale(locale_t l) : old_(uselocale(l)) {}
  ~InUserLocale() { uselocale(old_); }
  InUserLocale(const InUserLocale&) = delete;
  InUserLocale& operator=(const InUserLocale&) = delete;

 private:
  locale_t old_;
};

}  // namespace

const char* tr(const char* english) {
  const locale_t l = messageLocale();
  if (!l || !*english) return english;  // the catalogue's "" is its header
  InUserLocale scope(l);
  return dgettext(kDomain, english);
}

std::string trFormat(const char* english, ...) {
  const char* format = tr(english);
  va_list args, again;
  va_start(args, english);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

const char* errorText(int errnum) {
  const locale_t l = messageLocale();
  return l ? strerror_l(errnum, l) : std::strerror(errnum);
}

}  // namespace pc
