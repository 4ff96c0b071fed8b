#include "platform/run/windowed.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "platform/run/program.h"
#include "platform/window/plugin.h"

namespace pc {
namespace {

// lib/navo-toolkit beside the folder of the running binary: <prefix>/bin
// and <prefix>/lib/navo-toolkit when installed, build/bin and
// build/lib/navo-toolkit in the build tree.
std::string pluginPath() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return {};
  std::string dir(exe, static_cast<size_t>(n));
  dir.erase(dir.rfind('/') + 1);
  return dir + "../lib/navo-toolkit/" + kWindowPluginFile;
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
      failure =
          std::string("no window device (") + (e ? e : "cannot find the program's folder") + ")";
    } else if (auto entry =
                   reinterpret_cast<const WindowPlugin* (*)()>(dlsym(h, kWindowPluginEntry));
               !entry || !entry() || entry()->abi != kWindowPluginAbi) {
      failure = "no window device (" + path + " is not this build's window plug-in)";
    } else {
      loaded = entry();
    }
  }
  if (!loaded && why) *why = failure;
  return loaded;
}

// Text on the terminal, graphics in a window opened only while a graphics
// mode is on. Between graphics modes nothing of the window is touched: a
// key or a frame of the text screen goes straight to the terminal.
class BesideDevice : public Device {
 public:
  explicit BesideDevice(std::unique_ptr<Device> text) : text_(std::move(text)) {}
  ~BesideDevice() override { restore(); }

  void present(const TextScreen& screen) override { text_->present(screen); }
  void beforeScroll(const TextScreen& screen) override { text_->beforeScroll(screen); }
  void beforeClear(const TextScreen& screen) override { text_->beforeClear(screen); }
  uint64_t nowMs() override { return text_->nowMs(); }

  // While the window is up it waits on both, the terminal's keys included.
  Key nextKey(int timeout_ms) override {
    return graphics_ ? window_->nextKey(timeout_ms) : text_->nextKey(timeout_ms);
  }
  void sleepMs(int ms) override { graphics_ ? window_->sleepMs(ms) : text_->sleepMs(ms); }
  void beep() override { graphics_ ? window_->beep() : text_->beep(); }

  bool openGraphics(const ModeInfo& mode) override {
    if (!window_ && !noDisplay_) {
      const WindowPlugin* p = plugin(nullptr);
      window_.reset(p ? p->openGraphicsWindow(text_.get(), nullptr) : nullptr);
      noDisplay_ = !window_;  // asked once: a display does not appear later
    }
    if (!window_ || !window_->openGraphics(mode)) return false;
    graphics_ = true;
    return true;
  }
  void closeGraphics() override {
    if (window_) window_->closeGraphics();
    graphics_ = false;
  }
  void presentGraphics(const GraphicsScreen& screen) override {
    if (graphics_) window_->presentGraphics(screen);
  }

  void restore() override {
    if (window_) window_->restore();
    graphics_ = false;
    text_->restore();
  }

 private:
  std::unique_ptr<Device> text_;
  std::unique_ptr<Device> window_;  // the plug-in's, once a graphics mode was asked for
  bool graphics_ = false, noDisplay_ = false;
};

}  // namespace

std::unique_ptr<Device> openWindow(std::string* why) {
  const WindowPlugin* p = plugin(why);
  return std::unique_ptr<Device>(p ? p->openWindow(why) : nullptr);
}

std::unique_ptr<Device> withGraphicsWindow(std::unique_ptr<Device> text) {
  return std::make_unique<BesideDevice>(std::move(text));
}

// Linking platform_windowed is what offers the window to a program: it is
// an object library, so this object is always linked in, and registers itself.
namespace {
const WindowDevices kDevices = {&openWindow, &withGraphicsWindow};
const bool kRegistered = (setWindowDevices(&kDevices), true);
}  // namespace

}  // namespace pc
