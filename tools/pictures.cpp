// pictures OUT_DIR HYPERTEXT_DIR: the README's screenshots, each made by a
// program of the toolkit run on the scripted device with a short script of
// keys, and written as a PNG of what the user would see at that moment:
//   navo.png            NAVO on the guide's base card
//   keycards.png        KEYCARDS after a search (Alt-F2, PRINT, Return)
//   drawdemo-vga.png    the DRAW lesson's last frame in mode 9 (VGA)
//   drawdemo-cga.png    the same in mode 2 (CGA)
//   grafind.png         Grafind's table of a VGA
// Each is the window at 1280 x 960, the monitor's 4:3 glass
// (platform/window/monitor.h) as the window shows it: every mode fills it.
// Exit status 0, or 1 with a message when a picture fails.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "drawdemo/drawdemo.h"
#include "grafind/grafind.h"
#include "keycards/keycards.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/run/program.h"
#include "platform/testing/scripted.h"
#include "platform/window/monitor.h"
#include "platform/window/png.h"
#include "viewer/navo.h"

namespace {

using Script = void (*)(pc::ScriptedDevice&);

// Runs `program` until its script runs out or it ends.
void play(pc::ScriptedDevice& device, const char* adapter, pc::ProgramMain program) {
  pc::Pc machine(device);
  if (const pc::Adapter* a = pc::findAdapter(adapter)) machine.setAdapter(*a);
  try {
    program(machine, "");
  } catch (const pc::ScriptEnded&) {
  } catch (const pc::ProgramExit&) {
  }
}

// The window the pictures show: twice the monitor at 1x, so that the
// 640-pixel rows of every mode stay whole pixels across.
constexpr int kWidth = 1280, kHeight = 960;

bool save(const std::string& path, const pc::Raster& raster, const pc::Palette& palette) {
  std::string why;
  if (raster.width() == 0) {
    std::fprintf(stderr, "pictures: %s: the program showed nothing\n", path.c_str());
    return false;
  }
  const std::vector<uint32_t> window = pc::monitorPixels(raster, palette, kWidth, kHeight);
  if (!pc::writePng(path, kWidth, kHeight, window.data(), &why)) {
    std::fprintf(stderr, "pictures: %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

bool textPicture(const std::string& path, const char* adapter, pc::ProgramMain program,
                 Script script) {
  pc::ScriptedDevice device;
  script(device);
  play(device, adapter, program);
  return save(path, pc::renderTextScreen(device.lastFrame()), pc::textPalette());
}

bool graphicsPicture(const std::string& path, const char* adapter, pc::ProgramMain program,
                     Script script) {
  pc::ScriptedDevice device;
  script(device);
  play(device, adapter, program);
  return save(path, device.lastGraphics(), device.lastPalette());
}

void noKeys(pc::ScriptedDevice&) {}

void searchPrint(pc::ScriptedDevice& d) {
  d.type(pc::keys::kAltF2).typeText("PRINT").type(pc::keys::kReturn);
}

// Return at every step of the lesson, up to its END.
void wholeLesson(pc::ScriptedDevice& d) {
  for (int i = 0; i < 40; ++i) d.type(pc::keys::kReturn);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: pictures OUT_DIR HYPERTEXT_DIR\n");
    return 2;
  }
  std::string out = argv[1];
  if (out.front() != '/') {
    char here[4096];
    if (getcwd(here, sizeof here)) out = std::string(here) + "/" + out;
  }
  // The viewers open their cards in the current folder, as they do for a user.
  if (chdir(argv[2]) != 0) {
    std::perror(argv[2]);
    return 1;
  }
  bool ok = true;
  ok &= textPicture(out + "/navo.png", "vga", viewer::runNavo, noKeys);
  ok &= textPicture(out + "/keycards.png", "vga", keycards::runKeycards, searchPrint);
  ok &= graphicsPicture(out + "/drawdemo-vga.png", "vga", drawdemo::runDrawdemo, wholeLesson);
  ok &= graphicsPicture(out + "/drawdemo-cga.png", "cga", drawdemo::runDrawdemo, wholeLesson);
  ok &= textPicture(out + "/grafind.png", "vga", grafind::runGrafind, noKeys);
  return ok ? 0 : 1;
}
