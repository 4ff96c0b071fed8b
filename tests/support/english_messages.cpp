// Built into every test binary: the tests expect the programs' messages
// (platform/messages.h) in English, whatever language the person running
// them reads, in the test itself and in every program it starts. A test of
// another language asks for it in the environment of the program it runs.
#include <cstdlib>

namespace {

const bool kEnglish = [] {
  // LC_ALL would outrank LC_MESSAGES; its value stays the default of the rest.
  if (const char* all = std::getenv("LC_ALL"); all && *all) setenv("LANG", all, 1);
  unsetenv("LC_ALL");
  unsetenv("LANGUAGE");
  setenv("LC_MESSAGES", "C", 1);
  return true;
}();

}  // namespace
