#include "platform/run/windowed.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/run/program.h"
#include "platform/window/plugin.h"

namespace pc {
namespace {

// lib/navo-toolkit beside the folder of the running binary: <prefix>/bin
// and <prefix>/lib/navo-toolkit when installed, build/bin and
// build/lib/navo-toolkit in the build tree.
std::string pluginPath() {
  return besideProgram(std::string("../lib/navo-toolkit/") + kWindowPluginFile);
}

// Loaded once, never unloaded (SDL keeps threads of its own).
const WindowPlugin* plugin(std::string* why) {
  static const WindowPlugin* loaded = nullptr;
  static std::string failure;
  static bool tried = false;
  if (!tried) {
    tried = true;
    const std::string path = pluginPath();
    void* h = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
      const char* e = dlerror();
      failure = trFormat("no window device (%s)", e ? e : tr("cannot find the program's folder"));
    } else if (auto entry =
                   reinterpret_cast<const WindowPlugin* (*)()>(dlsym(h, kWindowPluginEntry));
               !entry || !entry() || entry()->abi != kWindowPluginAbi) {
      failure = trFormat("no window device (%s is not this build's window plug-in)", path.c_str());
    } else {
      loaded = entry();
    }
  }
  if (!loaded && why) *why = failure;
  return loaded;
}

// The user closed the window: the program ends as after its own exit key.
void endIfClosed(const PluginDevice& window) {
  if (window.closedByUser()) throw ProgramExit{0};
}

std::string reason(const char* why) {
  return why[0] ? why : tr("no display for a window");
}

// The bell of the terminal the program was started from, for a window
// without sound: opened at the first beep that needs it.
class TerminalBell {
 public:
  ~TerminalBell() {
    if (fd_ >= 0) ::close(fd_);
  }
  void ring() {
    if (fd_ == -1) fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      fd_ = -2;  // none: the beep is silent
      return;
    }
    // A program in its shell's background is not stopped for a bell (TOSTOP):
    // held back, SIGTTOU is not sent at all, so no error comes with it.
    writeAllHolding(fd_, "\a", 1, SIGTTOU, 0);
  }

 private:
  int fd_ = -1;  // -1: not opened yet, -2: there is no terminal
};

// The plug-in's whole-screen window, ending the program when it is closed.
class WindowDevice : public Device {
 public:
  WindowDevice(PluginDevice* window, bool fullScreen) : window_(window), console_(!fullScreen) {}

  void present(const TextScreen& screen) override {
    if (!console_) return window_->present(screen);
    // A console tool's cursor stands where its text goes on, as in a terminal.
    TextScreen shown = screen;
    shown.setCursorVisible(true);
    window_->present(shown);
  }
  Key nextKey(int timeout_ms) override {
    const Key k = window_->nextKey(timeout_ms);
    endIfClosed(*window_);
    return k;
  }
  void sleepMs(int ms) override {
    window_->sleepMs(ms);
    endIfClosed(*window_);
  }
  void beep() override {
    if (!window_->soundBeep()) bell_.ring();
  }
  uint64_t nowMs() override { return window_->nowMs(); }
  void setClickAreas(const ClickAreas& areas) override { window_->setClickAreas(areas); }
  void restore() override { window_->restore(); }
  bool openGraphics(const ModeInfo& mode) override { return window_->openGraphics(mode); }
  void closeGraphics() override { window_->closeGraphics(); }
  void presentGraphics(const GraphicsScreen& screen) override { window_->presentGraphics(screen); }

 private:
  std::unique_ptr<PluginDevice> window_;
  bool console_;
  TerminalBell bell_;
};

// The one line a full-screen terminal shows while the picture is in the
// window: "La figura è nella finestra «drawdemo»." in the middle.
TextScreen whereThePictureIs() {
  const std::string text =
      "La figura \x8A nella finestra \xAE" + utf8ToCp437(program_invocation_short_name) + "\xAF.";
  TextScreen s;
  s.setCursor(12, std::max(1, (TextScreen::kMaxColumns - static_cast<int>(text.size())) / 2 + 1));
  s.write(text);
  return s;
}

// Text on the terminal, graphics in a window opened only while a graphics
// mode is on. Between graphics modes nothing of the window is touched: a
// key or a frame of the text screen goes straight to the terminal.
class BesideDevice : public Device {
 public:
  BesideDevice(std::unique_ptr<Device> text, bool fullScreen)
      : text_(std::move(text)), fullScreen_(fullScreen) {}
  ~BesideDevice() override { restore(); }

  void present(const TextScreen& screen) override { text_->present(screen); }
  void beforeScroll(const TextScreen& screen) override { text_->beforeScroll(screen); }
  void beforeClear(const TextScreen& screen) override { text_->beforeClear(screen); }
  uint64_t nowMs() override { return text_->nowMs(); }
  // The text screen, and so its clicks, is the terminal's.
  void setClickAreas(const ClickAreas& areas) override { text_->setClickAreas(areas); }

  // While the window is up it waits on both, the terminal's keys included.
  Key nextKey(int timeout_ms) override {
    if (!graphics_) return text_->nextKey(timeout_ms);
    const Key k = window_->nextKey(timeout_ms);
    endIfClosed(*window_);
    return k;
  }
  void sleepMs(int ms) override {
    if (!graphics_) return text_->sleepMs(ms);
    window_->sleepMs(ms);
    endIfClosed(*window_);
  }
  void beep() override {
    if (!graphics_ || !window_->soundBeep()) text_->beep();
  }

  bool openGraphics(const ModeInfo& mode) override {
    if (!window_ && !noDisplay_) {
      const WindowPlugin* p = plugin(nullptr);
      char why[256] = "";
      window_.reset(p ? p->openGraphicsWindow(text_.get(), why, sizeof why) : nullptr);
      noDisplay_ = !window_;  // asked once: a display does not appear later
    }
    if (!window_ || !window_->openGraphics(mode)) return false;
    graphics_ = true;
    return true;
  }
  void closeGraphics() override {
    if (window_) window_->closeGraphics();
    graphics_ = told_ = false;
  }
  // The first frame maps the window; a full-screen terminal, which would
  // stay blank meanwhile, then says where the picture is.
  void presentGraphics(const GraphicsScreen& screen) override {
    if (!graphics_) return;
    window_->presentGraphics(screen);
    if (fullScreen_ && !told_) text_->present(whereThePictureIs());
    told_ = true;
  }

  void restore() override {
    if (window_) window_->restore();
    graphics_ = false;
    text_->restore();
  }

 private:
  std::unique_ptr<Device> text_;
  std::unique_ptr<PluginDevice> window_;  // the plug-in's, once a graphics mode was asked for
  bool fullScreen_;
  bool graphics_ = false, noDisplay_ = false;
  bool told_ = false;  // the terminal says where the picture is
};

}  // namespace

std::unique_ptr<Device> openWindow(bool fullScreen, std::string* why) {
  const WindowPlugin* p = plugin(why);
  if (!p) return nullptr;
  char reasonText[256] = "";
  PluginDevice* window = p->openWindow(reasonText, sizeof reasonText);
  if (!window) {
    if (why) *why = reason(reasonText);
    return nullptr;
  }
  return std::make_unique<WindowDevice>(window, fullScreen);
}

std::unique_ptr<Device> withGraphicsWindow(std::unique_ptr<Device> text, bool fullScreen) {
  return std::make_unique<BesideDevice>(std::move(text), fullScreen);
}

// Linking platform_windowed is what offers the window to a program: it is
// an object library, so this object is always linked in, and registers itself.
namespace {
const WindowDevices kDevices = {&openWindow, &withGraphicsWindow};
const bool kRegistered = (setWindowDevices(&kDevices), true);
}  // namespace

}  // namespace pc
