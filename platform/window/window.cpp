// The window device (SDL2), built as the window plug-in (plugin.h): a PC
// monitor of its own. Text mode 0 is 80 x 25 cells of the 8 x 16 font in the
// 16 PC colours; each graphics mode is shown at its own resolution, scaled
// up by a whole factor with the PC's aspect (a 640 x 200 mode with doubled
// rows), in a resizable window. Keys arrive as PC codes, the beep is an
// 800 Hz square wave of a quarter second that never delays the program, F12
// writes a PNG of the screen at its own resolution into the current folder,
// and waiting for a key blocks in SDL (no CPU is used).
//
// Closing the window ends the program: the wait it is in returns, and
// closedByUser() tells the host, which ends the program as after its own
// exit key.
#include <SDL.h>
#include <SDL_syswm.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/messages.h"
#include "platform/window/plugin.h"
#include "platform/window/png.h"

namespace pc {
namespace {

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 250;
constexpr int kSampleRate = 44100;

// Window title and screenshot names.
std::string programName() {
  std::string n = program_invocation_short_name;
  return n.empty() ? "navo" : n;
}

// The keys of the PC keyboard that SDL names by key code.
constexpr struct {
  SDL_Keycode sym;
  Extended key;
} kExtended[] = {
    {SDLK_F1, Extended::kF1},
    {SDLK_F2, Extended::kF2},
    {SDLK_F3, Extended::kF3},
    {SDLK_F4, Extended::kF4},
    {SDLK_F5, Extended::kF5},
    {SDLK_F6, Extended::kF6},
    {SDLK_F7, Extended::kF7},
    {SDLK_F8, Extended::kF8},
    {SDLK_F9, Extended::kF9},
    {SDLK_F10, Extended::kF10},
    {SDLK_F11, Extended::kF11},
    {SDLK_HOME, Extended::kHome},
    {SDLK_UP, Extended::kUp},
    {SDLK_PAGEUP, Extended::kPageUp},
    {SDLK_LEFT, Extended::kLeft},
    {SDLK_RIGHT, Extended::kRight},
    {SDLK_END, Extended::kEnd},
    {SDLK_DOWN, Extended::kDown},
    {SDLK_PAGEDOWN, Extended::kPageDown},
    {SDLK_INSERT, Extended::kInsert},
    {SDLK_DELETE, Extended::kDelete},
};

// The keypad with Num Lock off: the navigation keys printed on it.
SDL_Keycode keypadNavigation(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7:
      return SDLK_HOME;
    case SDLK_KP_8:
      return SDLK_UP;
    case SDLK_KP_9:
      return SDLK_PAGEUP;
    case SDLK_KP_4:
      return SDLK_LEFT;
    case SDLK_KP_6:
      return SDLK_RIGHT;
    case SDLK_KP_1:
      return SDLK_END;
    case SDLK_KP_2:
      return SDLK_DOWN;
    case SDLK_KP_3:
      return SDLK_PAGEDOWN;
    case SDLK_KP_0:
      return SDLK_INSERT;
    case SDLK_KP_PERIOD:
      return SDLK_DELETE;
    default:
      return sym;
  }
}

// The PC key of a key press, or Key{} when the press is a character that
// comes as text input (or is no PC key at all). Only the left Alt counts as
// Alt: the right one is AltGr on most European layouts.
Key pcKeyFor(const SDL_Keysym& k) {
  const bool shift = k.mod & KMOD_SHIFT, ctrl = k.mod & KMOD_CTRL, alt = k.mod & KMOD_LALT;
  SDL_Keycode sym = k.sym;
  if (!(k.mod & KMOD_NUM)) sym = keypadNavigation(sym);
  for (const auto& e : kExtended)
    if (e.sym == sym) return extendedKey(e.key, shift, ctrl, alt);
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::character(ctrl ? 10 : 13);
    case SDLK_ESCAPE:
      return keys::kEsc;
    case SDLK_TAB:
      return shift ? keys::kShiftTab : keys::kTab;
    case SDLK_BACKSPACE:
      return ctrl ? Key::character(127) : keys::kBackspace;
    default:
      break;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    if (alt) return Key::extended(altScanFor(static_cast<char>(sym)));
    // Ctrl-G, Ctrl-W, Ctrl-X: Alt-F1, Alt-F2, Alt-F10, which a desktop takes.
    if (ctrl) return withAlternatives(Key::character(static_cast<uint8_t>(sym - SDLK_a + 1)));
  }
  if (alt && sym >= SDLK_0 && sym <= SDLK_9)
    return Key::extended(altScanFor(static_cast<char>(sym)));
  return Key{};
}

// How a screen of w x h pixels is stretched to look as on a PC monitor: a
// 320-pixel row doubled across, and each row repeated the whole number of
// times that brings the picture nearest to the monitor's 4:3 (twice for the
// 200-line modes and the 348 lines of a Hercules card, once for 350, 400
// and 480 lines).
void aspectFactors(int w, int h, int* sx, int* sy) {
  *sx = w <= 320 ? 2 : 1;
  *sy = 1;
  double best = 1e9;
  for (int k = 1; k <= 3; ++k) {
    const double off = std::fabs(std::log(double(w * *sx) / (double(h) * k) / (4.0 / 3.0)));
    if (off < best) best = off, *sy = k;
  }
}

// Standard error sent to /dev/null for as long as it lives.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(2);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The beep: a quarter second of 800 Hz square wave queued on an SDL audio
// device, which plays it while the program goes on. An open SDL device
// keeps its thread running even when paused, so the device is closed once
// the beep is over and opened again for the next: between beeps the
// speaker costs nothing.
class Speaker {
 public:
  ~Speaker() { close(); }

  // False when there is no audio output (the caller may beep otherwise).
  bool beep() {
    if (!open()) return false;
    if (samples_.empty()) {
      const int n = kSampleRate * kBeepMs / 1000;
      const int half = kSampleRate / (2 * kBeepHz);
      samples_.resize(n);
      for (int i = 0; i < n; ++i) samples_[i] = (i / half) % 2 ? -6000 : 6000;
    }
    SDL_ClearQueuedAudio(dev_);
    SDL_QueueAudio(dev_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof(int16_t)));
    SDL_PauseAudioDevice(dev_, 0);
    // The device's own buffer still plays after the queue is empty.
    doneAt_ = SDL_GetTicks64() + kBeepMs + kTailMs;
    return true;
  }
  // How long a wait may last before the device should be closed (-1: none).
  int idleAfterMs() const {
    if (!dev_) return -1;
    const uint64_t now = SDL_GetTicks64();
    return now >= doneAt_ ? 20 : static_cast<int>(doneAt_ - now);
  }
  void settle() {
    if (dev_ && SDL_GetTicks64() >= doneAt_ && SDL_GetQueuedAudioSize(dev_) == 0) {
      SDL_CloseAudioDevice(dev_);
      dev_ = 0;
    }
  }
  void close() {
    if (dev_) SDL_CloseAudioDevice(dev_);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    dev_ = 0;
    inited_ = failed_ = false;
  }

 private:
  bool open() {
    if (dev_) return true;
    if (failed_) return false;
    // The sound libraries under SDL report a missing sound card on standard
    // error, which may be the terminal showing the program's text screen.
    QuietStderr quiet;
    if (!inited_ && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failed_ = true;
      return false;
    }
    inited_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    failed_ = dev_ == 0;  // no output device: the beep goes elsewhere from now on
    return dev_ != 0;
  }

  static constexpr int kTailMs = 100;
  SDL_AudioDeviceID dev_ = 0;
  uint64_t doneAt_ = 0;
  bool inited_ = false, failed_ = false;
  std::vector<int16_t> samples_;
};

// Video is taken only from a real desktop: SDL's other drivers (KMS on a
// console, offscreen) would make graphics appear where the user sees none,
// or take the console away from the terminal.
bool initVideo(std::string* why) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the terminal owns the signals
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Display libraries that find no display say so on standard error, which
  // may be the terminal or the console log of the program.
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = trFormat("no display for a window (%s)", SDL_GetError());
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (why) *why = tr("no display for a window (no X11 or Wayland)");
    return false;
  }
  return true;
}

class WindowDevice : public PluginDevice {
 public:
  // beside == nullptr: the window shows the text screen too and is open
  // from the start; otherwise the text screen is beside's (the terminal),
  // and the window opens only for graphics modes.
  explicit WindowDevice(Device* beside) : beside_(beside) {}
  ~WindowDevice() override { restore(); }

  bool start(std::string* why) {
    if (!initVideo(why)) return false;
    videoUp_ = true;
    if (beside_) return true;
    frame_ = Raster(640, 400);
    palette_ = textPalette();
    return openWindow(why);
  }

  bool closedByUser() const override { return closed_; }

  void present(const TextScreen& screen) override {
    if (beside_) return;  // the text screen is shown beside
    frame_ = renderTextScreen(screen);
    palette_ = textPalette();
    draw();
  }

  void presentGraphics(const GraphicsScreen& screen) override {
    frame_ = screen.raster();
    palette_ = screen.palette();
    draw();
  }

  bool openGraphics(const ModeInfo& mode) override {
    frame_ = Raster(mode.width, mode.height);
    palette_ = modePalette(mode);
    if (!window_ && !openWindow(nullptr)) return false;
    fitWindow();
    draw();
    return true;
  }

  void closeGraphics() override {
    if (beside_) {
      closeWindow();
      return;
    }
    frame_ = Raster(640, 400);
    palette_ = textPalette();
    fitWindow();
  }

  Key nextKey(int timeout_ms) override {
    const uint64_t start = nowMs();
    for (;;) {
      pump(0);
      if (closed_) return Key{};
      if (!keys_.empty()) return takeKey();
      if (beside_) {
        Key k = beside_->nextKey(0);
        if (!k.none()) return k;
      }
      int left = -1;
      if (timeout_ms >= 0) {
        const uint64_t spent = nowMs() - start;
        if (spent >= static_cast<uint64_t>(timeout_ms)) return Key{};
        left = timeout_ms - static_cast<int>(spent);
      }
      // Alone, the window waits in SDL as long as it is asked to. Beside a
      // terminal it blocks on both: the display connection and the
      // terminal's descriptors in one poll(). Where either cannot be waited
      // on so, it looks at the terminal's keys once a tick.
      if (beside_) {
        if (waitBoth(left)) continue;
        left = left < 0 ? kTickMs : std::min(left, kTickMs);
      }
      pump(left);
      if (closed_) return Key{};
      if (!keys_.empty()) return takeKey();
    }
  }

  void beep() override {
    if (window_ && speaker_.beep()) return;
    if (beside_) beside_->beep();
  }

  uint64_t nowMs() override {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }

  void sleepMs(int ms) override {
    const uint64_t end = nowMs() + static_cast<uint64_t>(std::max(ms, 0));
    for (uint64_t now = nowMs(); now < end && !closed_; now = nowMs())
      pump(static_cast<int>(end - now));
  }

  void restore() override {
    closeWindow();
    speaker_.close();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
  }

 private:
  bool openWindow(std::string* why) {
    int lw, lh;
    logicalSize(&lw, &lh);
    scale_ = startScale(lw, lh);
    window_ =
        SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         lw * scale_, lh * scale_, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
      if (why) *why = trFormat("cannot open a window (%s)", SDL_GetError());
      return false;
    }
    // In step with the display: frames drawn faster than it shows them (a
    // DRAW animation without pauses) are seen one by one instead of lost.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      if (why) *why = trFormat("cannot draw in a window (%s)", SDL_GetError());
      closeWindow();
      return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    displayFd_ = connectionFd();
    SDL_StartTextInput();
    lastLw_ = lw, lastLh_ = lh;
    draw();  // black, not whatever the window held, until the first frame
    return true;
  }

  void closeWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    displayFd_ = -1;
    texW_ = texH_ = 0;
    keys_.clear();
    if (videoUp_) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // nothing of it lingers
  }

  void logicalSize(int* w, int* h) const {
    int sx, sy;
    aspectFactors(frame_.width(), frame_.height(), &sx, &sy);
    *w = frame_.width() * sx;
    *h = frame_.height() * sy;
  }

  // The largest whole factor that keeps the window within 90% of the desktop.
  static int startScale(int lw, int lh) {
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) != 0 || dm.w <= 0 || dm.h <= 0) return 1;
    int k = std::min(dm.w * 9 / 10 / lw, dm.h * 9 / 10 / lh);
    return std::max(k, 1);
  }

  // A new screen size: the window follows it at the factor in use, which
  // the user may have changed by resizing the window.
  void fitWindow() {
    int lw, lh;
    logicalSize(&lw, &lh);
    if (lw == lastLw_ && lh == lastLh_) return;
    if (lastLw_ > 0) {
      int ww, wh;
      SDL_GetWindowSize(window_, &ww, &wh);
      scale_ = std::max(1, std::min(ww / lastLw_, wh / lastLh_));
    }
    scale_ = std::min(scale_, startScale(lw, lh));  // and never past the desktop
    lastLw_ = lw, lastLh_ = lh;
    SDL_SetWindowSize(window_, lw * scale_, lh * scale_);
  }

  void draw() {
    if (!window_ || frame_.width() == 0) return;
    const int w = frame_.width(), h = frame_.height();
    if (w != texW_ || h != texH_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (!texture_) return;
      texW_ = w, texH_ = h;
    }
    pixels_.resize(size_t(w) * h);
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i)
      rgb[i] = 0xFF000000u | uint32_t(palette_[i].r) << 16 | uint32_t(palette_[i].g) << 8 |
               palette_[i].b;
    const std::vector<uint8_t>& src = frame_.pixels();
    for (size_t i = 0; i < src.size(); ++i) pixels_[i] = rgb[src[i] & 15];
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), w * 4);
    // The frame at the largest whole factor that fits, centred on black.
    int ww, wh, lw, lh;
    SDL_GetRendererOutputSize(renderer_, &ww, &wh);
    logicalSize(&lw, &lh);
    const int k = std::max(1, std::min(ww / lw, wh / lh));
    SDL_Rect dst{(ww - lw * k) / 2, (wh - lh * k) / 2, lw * k, lh * k};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  // Blocks until the display or the text device has something, or wait_ms
  // pass (-1: no limit), as SDL's own wait does on X11: its events were all
  // taken just before (pump), so only new bytes on the connection can bring
  // more. False, having waited not at all, when that cannot be done.
  bool waitBoth(int wait_ms) {
    if (displayFd_ < 0) return false;
    int textFds[2];
    const int n = beside_->waitFds(textFds);
    if (n < 0) return false;
    pollfd fds[3];
    fds[0] = {displayFd_, POLLIN, 0};
    for (int i = 0; i < n; ++i) fds[1 + i] = {textFds[i], POLLIN, 0};
    const int idle = speaker_.idleAfterMs();  // the beep's end must be seen to
    if (idle > 0 && (wait_ms < 0 || wait_ms > idle)) wait_ms = idle;
    ::poll(fds, static_cast<nfds_t>(1 + n), wait_ms);  // EINTR: look again
    return true;
  }

  // The connection to the X server, or -1 (another video driver).
  int connectionFd() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ && SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
      return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
  }

  // Handles the events that come within wait_ms (0: only those waiting,
  // -1: until one comes). Keys go into the keyboard buffer.
  void pump(int wait_ms) {
    const int idle = speaker_.idleAfterMs();
    if (idle > 0 && (wait_ms < 0 || wait_ms > idle)) wait_ms = idle;
    SDL_Event e;
    bool got = wait_ms == 0  ? SDL_PollEvent(&e)
               : wait_ms < 0 ? SDL_WaitEvent(&e)
                             : SDL_WaitEventTimeout(&e, wait_ms);
    while (got) {
      handle(e);
      got = SDL_PollEvent(&e);
    }
    speaker_.settle();
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closing();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          draw();
        break;
      case SDL_KEYDOWN: {
        textTaken_ = false;
        if (e.key.keysym.sym == SDLK_F12) {
          screenshot();
          break;
        }
        Key k = pcKeyFor(e.key.keysym);
        if (!k.none()) {
          keys_.push_back(k);
          textTaken_ = true;  // the text event of this press, if any, is not a second key
        }
        break;
      }
      case SDL_TEXTINPUT:
        if (textTaken_) {
          textTaken_ = false;
          break;
        }
        for (char c : utf8ToCp437(e.text.text))
          if (c != '?' || std::strchr(e.text.text, '?'))
            keys_.push_back(Key::character(uint8_t(c)));
        break;
      default:
        break;
    }
  }

  void closing() {
    keys_.clear();
    closed_ = true;
  }

  Key takeKey() {
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }

  // F12: the screen at its own resolution, as <program>-NNN.png in the
  // current folder, the first number not yet taken; a beep if it cannot be.
  void screenshot() {
    for (int n = 1; n < 1000; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "%s-%03d.png", programName().c_str(), n);
      if (access(name, F_OK) == 0) continue;  // never over an earlier picture
      if (!writePng(name, frame_, palette_, nullptr)) break;
      return;
    }
    beep();  // no picture written (a folder that cannot be written, say)
  }

  Device* beside_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  int displayFd_ = -1;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0, scale_ = 1, lastLw_ = 0, lastLh_ = 0;
  Raster frame_;
  Palette palette_{};
  std::vector<uint32_t> pixels_;
  std::deque<Key> keys_;
  bool textTaken_ = false, closed_ = false;
  Speaker speaker_;
};

PluginDevice* started(std::unique_ptr<WindowDevice> d, char* why, size_t size) {
  std::string reason;
  if (d->start(&reason)) return d.release();
  if (size) std::snprintf(why, size, "%s", reason.c_str());
  return nullptr;
}

PluginDevice* openWindowDevice(char* why, size_t size) {
  return started(std::make_unique<WindowDevice>(nullptr), why, size);
}

PluginDevice* openGraphicsWindowDevice(Device* beside, char* why, size_t size) {
  return started(std::make_unique<WindowDevice>(beside), why, size);
}

constexpr WindowPlugin kPlugin = {kWindowPluginAbi, &openWindowDevice, &openGraphicsWindowDevice};

}  // namespace
}  // namespace pc

extern "C" __attribute__((visibility("default"))) const pc::WindowPlugin* navo_window_plugin() {
  return &pc::kPlugin;
}
