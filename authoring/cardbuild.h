// cardbuild: from the UTF-8 source an author edits to a hypertext the
// viewers read, in one step. The source (LF or CR LF line ends) is
// converted to the code page 437, CR LF card text NAME.TXT, indexed into
// NAME.IND as the indexer would, and checked as cardcheck checks it. A
// character that code page 437 lacks stops it before anything is written,
// each one told with its line and column and what to write instead.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "platform/files.h"

namespace authoring {

// The program: arguments as main gets them, without the program name.
// 0 written and clean, 1 written with findings, 2 nothing written (a
// character to replace, the source cannot be read, the text would take the
// source's place, a wrong command line) or a file could not be written.
int runCardbuild(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
                 std::ostream& err);

}  // namespace authoring
