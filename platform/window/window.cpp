// The window device (SDL2), built as the window plug-in (plugin.h): a PC
// monitor of its own. Text mode 0 is 80 x 25 cells of the 8 x 16 font in the
// 16 PC colours; every screen, text or graphics, fills the monitor's 4:3
// glass at any window size (monitor.h), drawn by the program itself into
// the window's pixels: no GPU renderer, no driver threads. Keys arrive as
// PC codes, the beep is an 800 Hz square wave of a quarter second that never
// delays the program, F12 writes a PNG of the screen at the mode's own
// pixels into the current folder, and waiting for a key blocks in one
// poll() (no CPU is used, nothing wakes).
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
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/messages.h"
#include "platform/window/monitor.h"
#include "platform/window/plugin.h"
#include "platform/window/png.h"

namespace pc {
namespace {

constexpr int kBeepHz = 800;
constexpr int kBeepMs = 250;
constexpr int kSampleRate = 44100;
// A display's refresh: frames that come faster (a DRAW animation without
// pauses) are shown one a refresh, each seen, none lost.
constexpr uint64_t kFrameUs = 1000000 / 60;
// The monitor at 1x, and the smallest window asked of a window manager.
constexpr int kGlassWidth = 640, kGlassHeight = 480;
constexpr int kMinWidth = 320, kMinHeight = 240;
// F12 in the keyboard buffer: the window's own key, never given to the program.
constexpr Key kScreenshot = Key::extended(scan::kF12);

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
  // On X11 the window's pixels are a shared image the X server copies: no
  // GPU renderer behind them (without a GPU, a software OpenGL of many
  // threads and a hundred megabytes for a 640 x 350 picture). Wayland has
  // no such image; SDL then puts a renderer behind the pixels.
  if (std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

uint64_t monotonicUs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

class WindowDevice : public PluginDevice {
 public:
  // beside == nullptr: the window shows the text screen too; otherwise the
  // text screen is beside's (the terminal), and the window is there only
  // for graphics modes. Either way it is mapped at its first frame.
  explicit WindowDevice(Device* beside) : beside_(beside) {}
  ~WindowDevice() override { restore(); }

  bool start(std::string* why) {
    if (!initVideo(why)) return false;
    videoUp_ = true;
    if (beside_) return true;
    blankText();
    return openWindow(why);
  }

  bool closedByUser() const override { return closed_; }

  void present(const TextScreen& screen) override {
    if (beside_) return;  // the text screen is shown beside
    frame_ = renderTextScreen(screen);
    palette_ = textPalette();
    show();
    // Clicks until now were on the frame shown before.
    shownText_ = screen;
    textShown_ = true;
  }

  void presentGraphics(const GraphicsScreen& screen) override {
    frame_ = screen.raster();
    palette_ = screen.palette();
    show();
    textShown_ = false;
  }

  // Nothing is drawn yet: a mode selected only to be measured (Grafind's
  // probe) maps no window and takes no keyboard focus.
  bool openGraphics(const ModeInfo& mode) override {
    if (!window_ && !openWindow(nullptr)) return false;
    frame_ = Raster(mode.width, mode.height);
    palette_ = modePalette(mode);
    return true;
  }

  void closeGraphics() override {
    if (beside_) {
      closeWindow();
      return;
    }
    blankText();
  }

  Key nextKey(int timeout_ms) override {
    const uint64_t start = nowMs();
    for (;;) {
      takeEvents();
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
      waitEvents(left, beside_ != nullptr);
    }
  }

  void setClickAreas(const ClickAreas& areas) override { clickAreas_ = areas; }

  void beep() override { soundBeep(); }
  bool soundBeep() override { return speaker_.beep(); }

  uint64_t nowMs() override { return monotonicUs() / 1000; }

  void sleepMs(int ms) override {
    waitUntil(monotonicUs() + static_cast<uint64_t>(std::max(ms, 0)) * 1000);
  }

  void restore() override {
    closeWindow();
    speaker_.close();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
  }

 private:
  bool openWindow(std::string* why) {
    int w, h;
    startSize(&w, &h);
    window_ =
        SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                         h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) {
      if (why) *why = trFormat("cannot open a window (%s)", SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    displayFd_ = connectionFd();
    SDL_StartTextInput();
    hidden_ = true;
    xlibBusy_ = true;
    return true;
  }

  void closeWindow() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    displayFd_ = -1;
    hidden_ = redraw_ = false;
    keys_.clear();
    if (videoUp_) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // nothing of it lingers
  }

  void blankText() {
    textShown_ = false;
    const CellLayout l = textModeLayout();
    frame_ = Raster(l.columns * l.cellWidth, TextScreen::kRows * l.cellHeight);
    palette_ = textPalette();
  }

  // The monitor at the largest whole multiple of 640 x 480 that keeps the
  // window within 90% of the desktop.
  static void startSize(int* w, int* h) {
    int k = 1;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0)
      k = std::max(1, std::min(dm.w * 9 / 10 / kGlassWidth, dm.h * 9 / 10 / kGlassHeight));
    *w = kGlassWidth * k;
    *h = kGlassHeight * k;
  }

  // A frame for the user: the window is mapped at the first one, and
  // frames come no faster than a display shows them.
  void show() {
    if (!window_) return;
    if (hidden_) {
      SDL_ShowWindow(window_);
      hidden_ = false;
    } else {
      waitUntil(shownUs_ + kFrameUs);
    }
    render();
  }

  // Takes events until the time (monotonicUs) or a close. Keys typed
  // meanwhile stay in the keyboard buffer (the terminal's in its own).
  void waitUntil(uint64_t dueUs) {
    for (uint64_t now = monotonicUs(); now < dueUs && !closed_; now = monotonicUs()) {
      waitEvents(static_cast<int>((dueUs - now + 999) / 1000), false);
      takeEvents();
    }
  }

  // The frame on the monitor, into the window's own pixels.
  void render() {
    if (!window_ || hidden_) return;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    shownUs_ = monotonicUs();  // frames are paced from start to start
    const bool direct = s->format->format == SDL_PIXELFORMAT_RGB888 ||
                        s->format->format == SDL_PIXELFORMAT_ARGB8888;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (direct) {
      monitor_.show(frame_, palette_, s->w, s->h, static_cast<uint32_t*>(s->pixels), s->pitch / 4);
    } else {
      pixels_.resize(size_t(s->w) * s->h);
      monitor_.show(frame_, palette_, s->w, s->h, pixels_.data(), s->w);
      SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_ARGB8888, pixels_.data(), s->w * 4,
                        s->format->format, s->pixels, s->pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window_);
    xlibBusy_ = true;  // its replies may have brought events along
  }

  // Takes every event that has come: keys into the keyboard buffer, a close,
  // and a new size or an uncovered window drawn anew. SDL is asked only when
  // the display has sent something, or when a call of ours may have read
  // events off the connection; so a wait that ends with nothing costs no
  // read of the connection.
  void takeEvents() {
    for (int round = 0; round < 3; ++round) {
      if (xlibBusy_ || displayFd_ < 0 || displayReadable()) {
        xlibBusy_ = false;
        SDL_PumpEvents();
      }
      SDL_Event e;
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) handle(e);
      if (!redraw_) break;
      redraw_ = false;
      render();
    }
    screenshotsDue();
    speaker_.settle();
  }

  bool displayReadable() const {
    pollfd p{displayFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

  // Blocks until the display (and, withText, the text device beside) has
  // something, or wait_ms pass (-1: no limit), as SDL's own wait does on
  // X11: everything on the connection was taken just before (takeEvents),
  // so only new bytes on it can bring more.
  void waitEvents(int wait_ms, bool withText) {
    const int idle = speaker_.idleAfterMs();  // the beep's end must be seen to
    if (idle >= 0 && (wait_ms < 0 || wait_ms > idle)) wait_ms = idle;
    if (xlibBusy_) wait_ms = 0;
    pollfd fds[3];
    nfds_t n = 0;
    int textFds[2];
    const int t = withText ? beside_->waitFds(textFds) : 0;
    // A text device that cannot be waited on just now is looked at once a
    // tick; so is the display under a driver without a connection to poll.
    if ((t < 0 || displayFd_ < 0) && (wait_ms < 0 || wait_ms > kTickMs) && withText)
      wait_ms = kTickMs;
    if (displayFd_ < 0) {
      SDL_Event e;
      if (wait_ms != 0 && SDL_WaitEventTimeout(&e, wait_ms)) handle(e);
      return;
    }
    fds[n++] = {displayFd_, POLLIN, 0};
    for (int i = 0; i < t; ++i) fds[n++] = {textFds[i], POLLIN, 0};
    ::poll(fds, n, wait_ms);  // EINTR: look again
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

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closing();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closing();
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          redraw_ = true;
        break;
      case SDL_KEYDOWN: {
        textTaken_ = false;
        if (e.key.keysym.sym == SDLK_F12) {
          keys_.push_back(kScreenshot);  // in its turn: after what the keys before it do
          break;
        }
        Key k = pcKeyFor(e.key.keysym);
        if (!k.none()) {
          keys_.push_back(k);
          textTaken_ = true;  // the text event of this press, if any, is not a second key
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) clicked(e.button.x, e.button.y);
        break;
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

  // A click on the text screen shown: the key it names, in its turn.
  void clicked(int x, int y) {
    if (!textShown_ || beside_ || !window_) return;
    int w = 0, h = 0, row = 0, column = 0;
    SDL_GetWindowSize(window_, &w, &h);  // the units of the mouse's positions
    if (!cellAt(glassIn(w, h), TextScreen::kRows, shownText_.columns(), x, y, &row, &column))
      return;
    if (Key k = clickedKey(shownText_, clickAreas_, row, column); !k.none()) keys_.push_back(k);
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

  // F12 pressed after other keys pictures the screen once the program has
  // taken those keys and shown what they do (it shows the screen before it
  // asks for the next key), not the screen as it was when they came.
  void screenshotsDue() {
    while (!keys_.empty() && keys_.front() == kScreenshot) {
      keys_.pop_front();
      screenshot();
    }
  }

  // F12: the screen at the mode's own pixels (the picture, not the monitor),
  // as <program>-NNN.png in the current folder, the first number not yet
  // taken; a beep if it cannot be written.
  void screenshot() {
    for (int n = 1; n < 1000; ++n) {
      char name[64];
      std::snprintf(name, sizeof name, "%s-%03d.png", programName().c_str(), n);
      if (writeNewPng(name, frame_, palette_, nullptr)) return;
      if (errno != EEXIST) break;  // never over an earlier picture, nor through a link
    }
    beep();  // no picture written (a folder that cannot be written, say)
  }

  Device* beside_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  int displayFd_ = -1;
  bool hidden_ = false;    // made, not yet mapped: nothing shown so far
  bool redraw_ = false;    // uncovered or resized since the last frame
  bool xlibBusy_ = false;  // events may wait in Xlib's queue, unseen by poll()
  uint64_t shownUs_ = 0;
  Raster frame_;
  Palette palette_{};
  Monitor monitor_;
  std::vector<uint32_t> pixels_;  // for a window whose pixels are not 32-bit RGB
  std::deque<Key> keys_;
  TextScreen shownText_;  // the text screen on the glass, while textShown_
  bool textShown_ = false;
  ClickAreas clickAreas_;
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
