/*
 * Runs the authoring checker over a hypertext given as bytes or as files, and flattens its
 * findings to strings that a test can compare as one list. Both ways in build the hypertext with
 * makeHypertext and share the same wording step.
 */
#include "tests/support/hypertext_check.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "authoring/cardcheck.h"
#include "viewer/card.h"

namespace testing_support {
namespace {

std::vector<std::string> lines(const std::vector<authoring::Finding>& findings) {
  std::vector<std::string> out;
  for (const authoring::Finding& f : findings) {
    std::string s;
    if (f.card > 0) s = "card " + std::to_string(f.card);
    if (f.card > 0 && f.line > 0) s += " line " + std::to_string(f.line);
    out.push_back(s.empty() ? f.kind : s + ": " + f.kind);
  }
  return out;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int visibleWidth(std::string_view line) {
  return viewer::visibleWidth(line);
}

// The index counts as present here even when it is empty.
std::vector<std::string> checkHypertext(std::string_view text, std::string_view index) {
  return lines(authoring::checkHypertext(
      authoring::makeHypertext("T.TXT", "T.IND", std::string(text), std::string(index), true)));
}

std::vector<std::string> checkHypertextFiles(const std::string& textPath,
                                             const std::string& indexPath) {
  std::string text, index;
  if (!readFile(textPath, text)) return {"cannot read " + textPath};
  // An absent index is passed on with the flag false; one that exists but cannot be opened ends
  // the check with its own finding.
  const bool indexPresent = std::filesystem::exists(indexPath);
  if (indexPresent && !readFile(indexPath, index)) return {"cannot read " + indexPath};
  return lines(authoring::checkHypertext(
      authoring::makeHypertext(textPath, indexPath, text, index, indexPresent)));
}

}  // namespace testing_support
