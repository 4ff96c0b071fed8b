/*
 * Supplies the settings that turn the shared engine into NAVO and starts it with them.
 */
#include "viewer/navo.h"

namespace viewer {

// The --find and --print commands also take their base name rule from here, so a new
// defaultBaseName, or a fixedBaseName, changes which files they open too.
ViewerConfig navoConfig() {
  ViewerConfig c;
  c.title = " NAVO - interprete di ipertesti - (c) 2026 gli sviluppatori NAVO";
  c.defaultBaseName = "NAVO";
  // In code page 437 these four bytes draw the left, right, up and down arrows.
  c.prompt = "F1..F10, \x1B\x1A \x18\x19, Home=scheda base, Alt-F10=esce, Alt-F1=aiuto: ";
  c.helpLines = {
      "/I - Aiuto! - /N",
      "- I /Itasti funzione/N, es. /H[F1]/N, vanno alla scheda indicata.",
      "",
      "- Il tasto /IHome/N torna alla scheda iniziale.",
      "- Il tasto /IReturn/N, se ammesso, torna alla scheda che",
      "  precede logicamente quella corrente.",
      "",
      "- Il tasto /IEsc/N torna alla scheda vista in precedenza.",
      "- Il tasto /ITab/N va alla scheda seguente tra quelle viste.",
      "",
      "- Le frecce /H/S/D/N vanno alle schede logicamente adiacenti.",
      "- Le frecce /H/A/B/N mostrano il resto della scheda.",
      "",
      "- La combinazione /IAlt-F10/N esce da NAVO e torna al DOS.",
  };
  return c;
}

int runNavo(pc::Machine& machine, std::string_view commandTail) {
  return runViewer(machine, navoConfig(), commandTail);
}

}  // namespace viewer
