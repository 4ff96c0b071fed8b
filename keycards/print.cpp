#include "viewer/print.h"

#include "keycards/keycards.h"
#include "keycards/keywords.h"
#include "keycards/search.h"

namespace keycards {

int runKeycardsPrint(pc::Machine& console, const std::vector<std::string>& words,
                     const std::string& ownFolder) {
  std::string typed;
  for (size_t i = 0; i < words.size(); ++i) typed += (i ? " " : "") + words[i];
  KeywordTable table;
  loadKeywords(table);
  std::string message;
  const int card = keywordCard(table, fieldText(typed, kFieldLength), message);
  if (card == 0) {
    console.print(message);
    console.newLine();
    return 1;
  }
  return viewer::printCard(console, keycardsConfig().fixedBaseName, card, ownFolder);
}

}  // namespace keycards
