// The indexer: reads one card text file and writes its card index file,
// reporting every card with its start and length, then a summary. The name
// comes from the command tail or from the prompt, where DIR lists the .TXT
// files of the current folder.
//
// The index is written as a new file beside it and put in place only when
// every record is on the disk (pc::OpenMode::kReplace), so a failed run
// leaves an existing index as it was; a text that the index would replace
// is refused before it is read. The result is 0 when the run showed no failure message (an empty
// answer to the prompt included), 1 otherwise, for build scripts.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/machine.h"

namespace indexer {

int runIndexer(pc::Machine& machine, std::string_view commandTail);

// The text file's name: ".TXT" added when the file-name part (after the last
// "/" or "\") holds no ".".
std::string textFileName(std::string_view name);
// The index file's name: the folder part, the file-name part up to its first
// ".", then ".IND".
std::string indexFileName(std::string_view textName);
// One 18-column entry of the DIR listing: name padded to 8, "." and the
// extension padded to 3 (4 blanks without one), "<DIR> " or 6 blanks.
std::string dirEntryText(const pc::DirEntry& entry);

}  // namespace indexer
