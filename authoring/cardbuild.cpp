/*
 * Turns a UTF-8 source into a card text and its index, then reports what the checker says of the
 * pair. Control runs once down build: the source is read into memory, target names that lead back
 * to it are refused, the bytes are converted, and the text is written, then the index made from
 * it. Each refusal before the first write leaves both targets as they were, so a new test belongs
 * above that point. The last step loads the two files again by name and checks them, and the
 * findings decide between status 0 and 1.
 */
#include "authoring/cardbuild.h"

#include <memory>
#include <optional>
#include <ostream>

#include "authoring/cardcheck.h"
#include "authoring/encoding.h"
#include "authoring/hypertext.h"
#include "cards/scan.h"
#include "platform/cp437.h"
#include "platform/messages.h"
#include "platform/run/program.h"
#include "platform/screen.h"

namespace authoring {

namespace {

// A source holds at most four bytes for each byte of the card text, and no
// card text is read past kLongestText.
constexpr int64_t kLongestSource = 4 * kLongestText;
// Refusals listed one by one; the rest are counted.
constexpr size_t kListed = 20;

constexpr char kHelp[] =
    N_("Usage: cardbuild SOURCE NAME\n"
       "\n"
       "Makes the card hypertext NAME from SOURCE, a card text written in UTF-8\n"
       "with LF (or CR LF) line ends, as any editor writes it: converts it to the\n"
       "code page 437 text with CR LF lines that the viewers read, NAME.TXT,\n"
       "writes its index NAME.IND as the indexer does, and checks both as\n"
       "cardcheck does, listing its findings.\n"
       "\n"
       "A character that code page 437 lacks stops it before anything is written:\n"
       "each one is listed as SOURCE:LINE:COLUMN with what to write instead (E' for\n"
       "a capital E with a grave accent, ' for a curly apostrophe). Give the source\n"
       "a name of its own (storia-utf8.txt for STORIA): names match regardless of\n"
       "case, and a NAME.TXT that would take the source's place is refused.\n"
       "\n"
       "  --help           show this text and exit\n"
       "  --version        show the version and exit\n"
       "\n"
       "Exit status: 0 written, no findings; 1 written, with findings; 2 nothing\n"
       "written (characters to replace, a source that cannot be read, a wrong\n"
       "command line) or a file could not be written.\n"
       "\n"
       "See the manual page: man cardbuild\n");

// The file-name part of a name up to its last ".".
std::string stem(const std::string& name) {
  // Either kind of slash ends the folder part. With no dot rfind gives npos and the whole part
  // stays: "a/b.c.txt" gives "b.c", while "storia" stays "storia".
  const size_t slash = name.find_last_of("/\\");
  std::string part = name.substr(slash == std::string::npos ? 0 : slash + 1);
  return part.substr(0, part.rfind('.'));
}

int build(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
          std::ostream& err) {
  const ToolLine line = readToolLine(args, "cardbuild", kHelp, {}, out, err);
  if (line.done) return *line.done;
  const std::vector<std::string>& names = line.words;
  if (names.size() != 2)
    return usageError(
        err, "cardbuild",
        pc::tr(names.size() < 2 ? N_("SOURCE and NAME wanted") : N_("one SOURCE, one NAME")));
  // Names are code page 437 from here on, as are the messages built around them; escapedText is
  // applied as they are printed.
  const std::string source = pc::utf8ToCp437(names[0]);
  const std::string base = pc::utf8ToCp437(names[1]);
  const std::string textName = base + ".TXT", indexName = base + ".IND";
  auto fail = [&](const std::string& cp437) {
    err << "cardbuild: " << escapedText(cp437) << "\n";
    return 2;
  };

  std::unique_ptr<pc::File> in = files.open(source, pc::OpenMode::kRead);
  std::string bytes;
  bool tooLarge = false;
  // A null file is tested first, so readUpTo never gets one. Too large is kept apart from a failed
  // read because it has a message of its own.
  if (!in || !readUpTo(*in, kLongestSource, bytes, tooLarge))
    return fail("Non riesco a leggere il sorgente " + source);
  if (tooLarge)
    return fail("il sorgente " + source + " ha pi\x97 byte di quanti i visori ne leggano");
  // A name equal but for case leads to the source itself: writing there
  // would put the card text in its place.
  const std::optional<pc::FileId> sourceId = in->id();
  in->close();
  // A source without an id skips the comparison, so it cannot match by accident. With the source
  // storia.txt and NAME STORIA, a STORIA.TXT that leads to the same file is refused and
  // storia-utf8.txt is proposed.
  for (const std::string& name : {textName, indexName})
    if (sourceId && files.idOf(name) == sourceId)
      return fail(name + " prenderebbe il posto del sorgente " + source +
                  " (i nomi valgono senza badare a maiuscole e minuscole): dai al sorgente un "
                  "nome suo, come " +
                  stem(source) + "-utf8.txt");

  Conversion converted = convertSource(bytes);
  if (!converted.refused.empty()) {
    const std::string where = escapedText(source);
    // With 25 refused characters 20 are listed, and the closing message still gives 25 as the
    // total.
    for (size_t i = 0; i < converted.refused.size() && i < kListed; ++i) {
      const Unconvertible& u = converted.refused[i];
      err << where << ":" << u.line << ":" << u.column << ": " << refusalText(u) << "\n";
    }
    std::string more;
    if (converted.refused.size() > kListed)
      more = " (elencati i primi" + pc::numberText(static_cast<long>(kListed)) + ")";
    const size_t n = converted.refused.size();
    // numberText puts a blank before the number; substr(1) drops it where the number opens the
    // message.
    return fail(pc::numberText(static_cast<long>(n)).substr(1) +
                (n == 1 ? " carattere" : " caratteri") + " da sostituire" + more +
                ": nessun file scritto");
  }

  // The index as the indexer writes it, which records no card starting
  // where its start field would round the offset.
  const std::string& text = converted.text;
  // This stands before the first write, so a card too far into the text leaves the target files
  // untouched.
  for (const cards::ScannedCard& c : cards::scanText(text).cards)
    if (c.start > cards::kLastExactStart)
      return fail("Scheda" + pc::numberText(c.number) +
                  " oltre il byte 16777216: l'indice non pu\x95 registrarla; nessun file scritto");
  if (!pc::replaceWhole(files, textName, text))
    return fail("Non riesco a scrivere il file " + textName);
  // Made only for its freshIndex, the records the indexer would write for this text.
  const Hypertext written = makeHypertext(textName, indexName, text, "", false);
  if (!pc::replaceWhole(files, indexName, written.freshIndex))
    return fail("Non riesco a scrivere il file indice " + indexName);

  // Read back through the files rather than taken from "written", so the check sees what the names
  // now hold.
  Hypertext h;
  std::string error;
  if (!loadHypertext(files, base, h, error)) return fail(error);
  const std::vector<Finding> findings = checkHypertext(h);
  out << escapedText(source) << glyphText(" \x1A ") << escapedText(textName) << ", "
      << escapedText(indexName) << ":" << pc::numberText(static_cast<long>(cardNumbers(h).size()))
      << " schede" << (findings.empty() ? ", nessuna segnalazione" : "") << "\n"
      << formatPlain(h, findings);
  return findings.empty() ? 0 : 1;
}

}  // namespace

int runCardbuild(const std::vector<std::string>& args, pc::Files& files, std::ostream& out,
                 std::ostream& err) {
  return withMemoryGuard("cardbuild", err, [&] { return build(args, files, out, err); });
}

}  // namespace authoring
