/*
 * Describes the keyword reference to the general viewer as a configuration: fixed texts, a fixed
 * base name and two hooks. One hook fills the keyword table, the other searches it when Alt-F2 is
 * pressed, and both run inside the viewer engine after the function that made them has returned.
 */
#include "keycards/keycards.h"

#include <memory>
#include <utility>

#include "keycards/keywords.h"
#include "keycards/search.h"

namespace keycards {

viewer::ViewerConfig keycardsConfig(std::string ownFolder) {
  viewer::ViewerConfig c;
  c.ownFolder = std::move(ownFolder);
  c.title = "KEY-CARDS: sintassi GW-BASIC in ipertesto - (c) 2026 gli sviluppatori NAVO";
  c.fixedBaseName = "KEYCARDS";
  c.prompt =
      "Fn, \x1B\x1A \x18\x19, Ret=menu, Home=base, Alt-F2=cerca, Alt-F10=esce, Alt-F1=aiuto: ";
  c.helpLines = {
      "/I - Aiuto! - /N",
      "- I /Itasti funzione/N, es. /H[F1]/N, vanno alla scheda indicata.",
      "",
      "- Il tasto /IHome/N torna alla scheda iniziale (menu base).",
      "- Il tasto /IReturn/N va al menu che contiene la scheda.",
      "",
      "- Il tasto /IEsc/N torna alla scheda vista in precedenza.",
      "- Il tasto /ITab/N va alla scheda seguente tra quelle viste.",
      "",
      "- Le /Ifrecce/N a destra /D e a sinistra /S scorrono le",
      "  istruzioni in ordine alfabetico (o i menu).",
      "",
      "- La combinazione /IAlt-F2/N cerca l'istruzione indicata.",
      "",
      "- La combinazione /IAlt-F10/N esce da KEY-CARDS.",
  };
  // The table lives as long as the configuration that searches it.
  auto table = std::make_shared<KeywordTable>();
  // Both lambdas hold the pointer by value, so they share one table and keep it alive; a reference
  // to the local variable would dangle once the configuration is returned. The table stays empty
  // until this hook runs.
  c.beforeOpen = [table](viewer::Viewer&) { loadKeywords(*table); };
  c.extraKeys.push_back(
      {pc::keys::kAltF2, [table](viewer::Viewer& v) { return searchKeyword(v, *table); }});
  return c;
}

// Passes no own folder, so the installed reference is not offered as a fallback.
int runKeycards(pc::Machine& machine, std::string_view) {
  return viewer::runViewer(machine, keycardsConfig(), "");
}

int runKeycards(pc::Machine& machine, std::string_view, std::string ownFolder) {
  return viewer::runViewer(machine, keycardsConfig(std::move(ownFolder)), "");
}

}  // namespace keycards
