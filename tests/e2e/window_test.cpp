// The window device for real, under Xvfb: a program opens its window, keys
// come from xdotool as from a keyboard, F12 writes a screenshot that is
// read back pixel by pixel (and, for text, cell by cell through the font),
// the beep is recorded by SDL's disk audio driver, and closing the window
// ends the program. Skipped when Xvfb or xdotool is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/window/monitor.h"
#include "platform/window/png.h"
#include "tests/e2e/tmux.h"
#include "tests/support/tempdir.h"

namespace {

using namespace std::chrono_literals;

bool haveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string probePath() {
  return std::string(NAVO_TEST_BIN_DIR) + "/window_probe";
}
std::string closerPath() {
  return std::string(NAVO_TEST_BIN_DIR) + "/window_close";
}
std::string x11Path() {
  return std::string(NAVO_TEST_BIN_DIR) + "/window_x11";
}

// A child process with extra environment and its own folder; killed by its
// id if still running at the end.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const std::string& dir, const std::string& errFile) {
    pid_ = fork();
    if (pid_ == 0) {
      for (const std::string& e : env) {
        auto eq = e.find('=');
        if (eq == std::string::npos)
          unsetenv(e.c_str());
        else
          setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
      }
      if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
      int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) dup2(err, 2);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status, or -1 if it has not ended within `limit`.
  int wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        done_ = true;
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

// One Xvfb for the whole suite, on a display number it picks itself.
class XServer {
 public:
  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string num;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') num += c;
    close(fds[0]);
    if (num.empty()) return false;
    display_ = ":" + num;
    return true;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

XServer* gServer = nullptr;

// Under the sanitizers, the display and sound libraries that SDL loads (and
// unloads) keep a few allocations to the end, where LeakSanitizer would
// report them as the program's: the window programs run without leak checks.
std::string childAsanOptions() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
}

// Runs a shell command on the test display; its standard output.
// Whether process pid has a shared object whose name holds `lib` mapped.
bool maps(int pid, const std::string& lib) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(in, line);)
    if (line.find(lib) != std::string::npos) return true;
  return false;
}

std::string onDisplay(const std::string& cmd) {
  std::string full = "DISPLAY=" + gServer->display() + " timeout 15 " + cmd + " 2>/dev/null";
  std::string out;
  if (FILE* p = popen(full.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// Waits until `path` is a complete PNG.
bool waitForPng(const std::string& path, pc::RgbImage* img) {
  for (int i = 0; i < 300; ++i) {
    if (pc::readPng(path, img, nullptr)) return true;
    std::this_thread::sleep_for(30ms);
  }
  return false;
}

// The text of a screenshot, read back through a font: each cell becomes the
// byte whose glyph has exactly its lit pixels. Text mode is 8 x 16 cells on
// 640 x 400; a 350-line graphics mode has 8 x 14 cells.
std::vector<std::string> readText(const pc::RgbImage& img, const pc::Font& f = pc::font8x16()) {
  std::vector<std::string> rows;
  const int h = f.height;
  if (img.width != 640 || img.height < 25 * h) {
    ADD_FAILURE() << "not a screen of " << h << "-line cells: " << img.width << " x " << img.height;
    return std::vector<std::string>(25, "(no picture)");
  }
  for (int row = 0; row < 25; ++row) {
    std::string line;
    for (int col = 0; col < 80; ++col) {
      const pc::Rgb bg = img.at(col * 8, row * h + h - 1);  // bottom row: blank in these glyphs
      std::vector<uint8_t> bits(h, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
          if (!(img.at(col * 8 + x, row * h + y) == bg)) bits[y] |= uint8_t(0x80 >> x);
      char found = '?';
      for (int pass = 0; pass < 2 && found == '?'; ++pass) {
        for (int ch = pass ? 128 : 32; ch < (pass ? 256 : 127); ++ch) {
          bool same = true;
          for (int y = 0; y < h && same; ++y) same = f.row(uint8_t(ch), y) == bits[y];
          if (same) {
            found = static_cast<char>(ch);
            break;
          }
        }
      }
      line += found;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(pc::cp437ToUtf8(line));
  }
  return rows;
}

// A screenshot (RGB) back as colour numbers and the palette of its colours.
pc::Raster asRaster(const pc::RgbImage& img, pc::Palette* palette) {
  pc::Raster r(img.width, img.height);
  int used = 0;
  *palette = pc::Palette{};
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      int c = 0;
      while (c < used && !((*palette)[c] == img.at(x, y))) ++c;
      if (c == used && used < 16) (*palette)[used++] = img.at(x, y);
      r.set(x, y, uint8_t(c));
    }
  return r;
}

// A binary PPM (P6) as window pixels 0xFFRRGGBB.
bool readPpm(const std::string& path, int* width, int* height, std::vector<uint32_t>* px) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  if (!(in >> magic >> *width >> *height >> max) || magic != "P6" || max != 255) return false;
  in.get();
  std::vector<unsigned char> rgb(size_t(*width) * *height * 3);
  if (!in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return false;
  px->resize(size_t(*width) * *height);
  for (size_t i = 0; i < px->size(); ++i)
    (*px)[i] = pc::windowPixel(pc::Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
  return true;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!haveTool("Xvfb") || !haveTool("xdotool")) return;
    gServer = new XServer;
    if (!gServer->start()) {
      delete gServer;
      gServer = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete gServer;
    gServer = nullptr;
  }

  void SetUp() override {
    if (!gServer) GTEST_SKIP() << "Xvfb or xdotool missing";
    if (access(probePath().c_str(), X_OK) != 0) GTEST_SKIP() << "window_probe not built";
  }

  // Starts a program in the temporary folder and waits for its window,
  // which is titled with the program's name.
  void start(const std::string& path, const std::vector<std::string>& args = {}) {
    name_ = path.substr(path.rfind('/') + 1);
    audio_ = dir_.path() + "/audio.raw";
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    probe_ = std::make_unique<Child>(
        argv,
        std::vector<std::string>{"DISPLAY=" + gServer->display(), "SDL_AUDIODRIVER=disk",
                                 "SDL_DISKAUDIOFILE=" + audio_, childAsanOptions()},
        dir_.path(), dir_.path() + "/stderr.txt");
    window_ = onDisplay("xdotool search --sync --onlyvisible --name '^" + name_ + "$'");
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_FALSE(window_.empty()) << "no window appeared";
    onDisplay("xdotool windowfocus --sync " + window_);
  }
  void startProbe() { start(probePath()); }
  void keys(const std::string& names) { onDisplay("xdotool key --delay 30 " + names); }
  // F12, then the screenshot it wrote.
  pc::RgbImage screenshot() {
    char name[64];
    std::snprintf(name, sizeof name, "/%s-%03d.png", name_.c_str(), ++shots_);
    keys("F12");
    pc::RgbImage img;
    EXPECT_TRUE(waitForPng(dir_.path() + name, &img)) << name;
    return img;
  }
  // The window's pixels as the X server shows them, once the window is
  // width x height and shows `want` (it redraws after a new size).
  ::testing::AssertionResult windowShows(int width, int height, const std::vector<uint32_t>& want) {
    const std::string file = dir_.path() + "/grab.ppm";
    int w = 0, h = 0, differ = -1;
    std::vector<uint32_t> px;
    for (int tries = 0; tries < 100; ++tries) {
      if (onDisplay(x11Path() + " grab " + window_ + " " + file + " && echo ok") == "ok" &&
          readPpm(file, &w, &h, &px) && w == width && h == height) {
        differ = 0;
        for (size_t i = 0; i < px.size(); ++i) differ += px[i] != want[i];
        if (differ == 0) return ::testing::AssertionSuccess();
      }
      std::this_thread::sleep_for(50ms);
    }
    return ::testing::AssertionFailure()
           << "the window is " << w << " x " << h << ", " << differ
           << " pixels unlike the monitor's " << width << " x " << height;
  }
  int windowWidth() {
    return std::stoi(
        onDisplay("xdotool getwindowgeometry --shell " + window_ + " | sed -n 's/^WIDTH=//p'"));
  }
  int windowHeight() {
    return std::stoi(
        onDisplay("xdotool getwindowgeometry --shell " + window_ + " | sed -n 's/^HEIGHT=//p'"));
  }

  // The 16-bit mono samples recorded so far, once at least `want` are there.
  std::vector<int16_t> recorded(size_t want) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 100 && samples.size() < want; ++i) {
      std::ifstream in(audio_, std::ios::binary);
      std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      samples.assign(reinterpret_cast<const int16_t*>(raw.data()),
                     reinterpret_cast<const int16_t*>(raw.data()) + raw.size() / 2);
      std::this_thread::sleep_for(50ms);
    }
    return samples;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<Child> probe_;
  std::string name_, window_, audio_;
  int shots_ = 0;
};

TEST_F(WindowTest, TextScreenShowsTheFrameGlyphsAtItsOwnResolution) {
  startProbe();
  pc::RgbImage img = screenshot();
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 400);
  std::vector<std::string> text = readText(img);
  EXPECT_EQ(text[0], "╔═══════╗");
  EXPECT_EQ(text[1], "║ PROVA ║");
  EXPECT_EQ(text[2], "╚═══════╝");
  // Light grey on black, the PC's normal colours.
  EXPECT_EQ(img.at(0, 0), (pc::Rgb{0, 0, 0}));
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 72; ++x) colours.insert({img.at(x, y).r, img.at(x, y).g, img.at(x, y).b});
  EXPECT_EQ(colours, (std::set<std::tuple<int, int, int>>{{0, 0, 0}, {0xAA, 0xAA, 0xAA}}));
}

TEST_F(WindowTest, KeysArriveAsPcCodes) {
  startProbe();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"F1", "F1"},
      {"F10", "F10"},
      {"alt+F1", "Alt-F1"},
      {"alt+F2", "Alt-F2"},
      {"alt+F10", "Alt-F10"},
      {"Home", "Home"},
      {"Up", "Up"},
      {"Down", "Down"},
      {"Left", "Left"},
      {"Right", "Right"},
      {"Tab", "Tab"},
      {"Return", "Return"},
      {"BackSpace", "Backspace"},
      {"x", "'x'"},
      {"shift+x", "'X'"},
      {"ctrl+a", "chr(1)"},
      {"alt+x", "scan(45)"},
      {"KP_Enter", "Return"},
      {"shift+F1", "Shift-F1"},
      {"ctrl+F2", "Ctrl-F2"},
      {"End", "End"},
      {"Prior", "PageUp"},
      {"Next", "PageDown"},
      {"Insert", "Insert"},
      {"Delete", "Delete"},
      {"F11", "F11"},
      {"KP_Home", "Home"},  // the keypad, Num Lock off
      {"shift+Tab", "scan(15)"},
  };
  // The probe lists keys on rows 5 to 24: batches of 19, 't' clearing in between.
  for (size_t from = 0; from < cases.size(); from += 19) {
    const size_t to = std::min(cases.size(), from + 19);
    std::string names;
    for (size_t i = from; i < to; ++i) names += cases[i].first + " ";
    keys(names);
    std::vector<std::string> text = readText(screenshot());
    for (size_t i = from; i < to; ++i)
      EXPECT_EQ(text[4 + i - from], cases[i].second) << cases[i].first;
    EXPECT_EQ(text[4 + to - from], "");  // nothing more: no key twice (text and key events)
    keys("t");
  }
}

// A desktop takes Alt-F1, Alt-F2 and Alt-F10 before the window sees them;
// the Ctrl-letters that stand for them come through.
TEST_F(WindowTest, CtrlLettersStandForTheAltFunctionKeys) {
  startProbe();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ctrl+g", "Alt-F1"},        {"ctrl+w", "Alt-F2"}, {"ctrl+x", "Alt-F10"},
      {"ctrl+shift+x", "Alt-F10"}, {"ctrl+f", "chr(6)"},
  };
  std::string names;
  for (const auto& c : cases) names += c.first + " ";
  keys(names);
  std::vector<std::string> text = readText(screenshot());
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(text[4 + i], cases[i].second) << cases[i].first;
  EXPECT_EQ(text[4 + cases.size()], "");
}

// F12 typed right behind other keys pictures what those keys did: it waits
// its turn in the keyboard buffer, while the window shows one frame a
// display refresh.
TEST_F(WindowTest, F12PicturesWhatTheKeysBeforeItDid) {
  startProbe();
  const std::string typed = "acdefhij";  // none of the probe's commands (b, g, t)
  std::string names;
  for (char c : typed) names += std::string(1, c) + " ";
  onDisplay("xdotool key --delay 0 " + names + "F12");
  pc::RgbImage img;
  ASSERT_TRUE(waitForPng(dir_.path() + "/window_probe-001.png", &img));
  const std::vector<std::string> text = readText(img);
  for (size_t i = 0; i < typed.size(); ++i)
    EXPECT_EQ(text[4 + i], std::string("'") + typed[i] + "'");
}

TEST_F(WindowTest, BeepIsAQuarterSecondOf800Hz) {
  startProbe();
  keys("b");
  // The recorded output: 16-bit mono at 44100 Hz.
  std::vector<int16_t> samples = recorded(11025);
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  size_t last = samples.size();
  while (last > first && samples[last - 1] == 0) --last;
  ASSERT_GT(last, first) << "no sound recorded";
  const double seconds = double(last - first) / 44100;
  EXPECT_NEAR(seconds, 0.25, 0.01);
  int flips = 0;
  for (size_t i = first + 1; i < last; ++i) flips += (samples[i] > 0) != (samples[i - 1] > 0);
  EXPECT_NEAR(flips / 2.0 / seconds, 800, 20);
  // Once the beep is over the output is closed: nothing more is written.
  std::this_thread::sleep_for(500ms);
  struct stat before {};
  stat(audio_.c_str(), &before);
  std::this_thread::sleep_for(500ms);
  struct stat after {};
  stat(audio_.c_str(), &after);
  EXPECT_EQ(after.st_size, before.st_size);
}

TEST_F(WindowTest, GraphicsModeIsShownAtItsOwnResolutionAndModeZeroComesBack) {
  startProbe();
  keys("g");
  pc::RgbImage img = screenshot();
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 350);
  // DRAW "BM0,0 C14 R100 D50": yellow along the top to x 100, then down.
  std::set<std::pair<int, int>> lit, want;
  for (int y = 0; y < 24 * 14; ++y)
    for (int x = 0; x < 640; ++x)
      if (img.at(x, y) == (pc::Rgb{0xFF, 0xFF, 0x55}))
        lit.insert({x, y});
      else
        EXPECT_EQ(img.at(x, y), (pc::Rgb{0, 0, 0})) << x << "," << y;
  for (int x = 0; x <= 100; ++x) want.insert({x, 0});
  for (int y = 1; y <= 50; ++y) want.insert({100, y});
  EXPECT_EQ(lit, want);
  keys("t");
  img = screenshot();
  EXPECT_EQ(img.height, 400);
  EXPECT_EQ(readText(img)[1], "║ PROVA ║");
}

// What the window shows is the monitor's 4:3 glass (platform/window/monitor.h)
// with F12's picture on it, at the window's first size and at two more that
// letterbox either way, one of them smaller than the picture; and it is
// drawn by the program alone: no OpenGL driver, no thread but its own.
TEST_F(WindowTest, TheWindowShowsThePictureOnA4By3Glass) {
  startProbe();
  ASSERT_FALSE(maps(probe_->pid(), "libGL"));
  EXPECT_FALSE(maps(probe_->pid(), "libEGL"));
  EXPECT_FALSE(maps(probe_->pid(), "_dri.so"));
  int threads = 0;
  {
    std::ifstream in("/proc/" + std::to_string(probe_->pid()) + "/status");
    for (std::string line; std::getline(in, line);)
      if (line.rfind("Threads:", 0) == 0) threads = std::stoi(line.substr(8));
  }
  EXPECT_EQ(threads, 1);

  pc::Palette palette;
  pc::Raster text = asRaster(screenshot(), &palette);
  const int w = windowWidth(), h = windowHeight();
  EXPECT_EQ(w * 3, h * 4) << w << " x " << h;  // the window starts at 4:3
  EXPECT_TRUE(windowShows(w, h, pc::monitorPixels(text, palette, w, h)));

  keys("g");  // mode 9, 640 x 350, and an L in yellow
  pc::Raster graphics = asRaster(screenshot(), &palette);
  ASSERT_EQ(graphics.height(), 350);
  for (auto [nw, nh] : {std::pair{1000, 500}, std::pair{500, 450}}) {
    onDisplay("xdotool windowsize --sync " + window_ + " " + std::to_string(nw) + " " +
              std::to_string(nh));
    EXPECT_TRUE(windowShows(nw, nh, pc::monitorPixels(graphics, palette, nw, nh)));
  }
}

// A console tool in a window shows its cursor after its prompt, where the
// terminal shows it: the PC's underline, scan lines 13 and 14 of the cell.
TEST_F(WindowTest, AConsoleToolsPromptShowsTheCursor) {
  struct Case {
    const char* program;
    std::string prompt;  // the row up to the cursor
  };
  const Case cases[] = {
      {"grafind", "- Premi Return per continuare: "},
      {"launcher", "- Manca il nome del file .RUX da lanciare! -   (premi Return)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string bin = e2e::binary(c.program);
    if (access(bin.c_str(), X_OK) != 0) GTEST_SKIP() << c.program << " not built";
    shots_ = 0;
    start(bin, {"--window"});
    const pc::RgbImage img = screenshot();
    const std::vector<std::string> text = readText(img);
    int row = 0;
    while (row < 25 && text[row].rfind(c.prompt, 0) != 0) ++row;
    ASSERT_LT(row, 25) << "no prompt on the screen";
    const int col = int(c.prompt.size());  // the cell after the prompt
    const pc::Rgb grey{0xAA, 0xAA, 0xAA}, black{0, 0, 0};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(img.at(col * 8 + x, row * 16 + y), y == 13 || y == 14 ? grey : black)
            << "cell pixel " << x << "," << y;
    keys("Return");
    EXPECT_NE(probe_->wait(5s), -1);
  }
}

// Without a sound output the window's beep rings the bell of the terminal
// the program was started from; with one, the terminal stays quiet.
TEST_F(WindowTest, WithoutSoundTheBeepRingsTheTerminalsBell) {
  E2E_REQUIRE_TMUX();
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "a sound output" : "no sound output");
    name_ = "window_probe";
    audio_ = dir_.path() + "/audio.raw";
    std::remove(audio_.c_str());
    e2e::Tmux t(80, 25,
                "env DISPLAY=" + gServer->display() + " " +
                    (sound ? "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + audio_
                           : std::string("SDL_AUDIODRIVER=none")) +
                    " " + childAsanOptions() + " " + probePath(),
                dir_.path());
    window_ = onDisplay("xdotool search --sync --onlyvisible --name '^window_probe$'");
    window_ = window_.substr(0, window_.find('\n'));
    ASSERT_FALSE(window_.empty()) << "no window appeared";
    onDisplay("xdotool windowfocus --sync " + window_);
    keys("b");
    if (sound) {
      EXPECT_GE(recorded(11025).size(), 11025u);  // heard: the beep is over
      EXPECT_EQ(t.format("#{window_bell_flag}"), "0");
    } else {
      bool rang = false;
      for (int i = 0; i < 100 && !rang; ++i) {
        rang = t.format("#{window_bell_flag}") == "1";
        if (!rang) std::this_thread::sleep_for(30ms);
      }
      EXPECT_TRUE(rang);
    }
    keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramNormally) {
  startProbe();
  ASSERT_EQ(access(closerPath().c_str(), X_OK), 0);
  onDisplay(closerPath() + " " + window_);
  EXPECT_EQ(probe_->wait(5s), 0);
}

TEST_F(WindowTest, EscEndsTheProgram) {
  startProbe();
  keys("Escape");
  EXPECT_EQ(probe_->wait(5s), 0);
}

// NAVO itself with --window: its guide in a window that looks like the PC's
// text screen, its keys, its beep at a key the card does not take, and
// Alt-F10 ending it.
TEST_F(WindowTest, NavoShowsTheGuideInAWindow) {
  const std::string bin = NAVO_BIN_DIR;
  const std::string guide = std::string(NAVO_BIN_DIR) + "/../hypertexts/NAVO.TXT";
  if (access((bin + "/navo").c_str(), X_OK) != 0 || access((bin + "/indexer").c_str(), X_OK) != 0 ||
      access(guide.c_str(), R_OK) != 0)
    GTEST_SKIP() << "navo, the indexer or the guide not built";
  {
    std::ifstream in(guide, std::ios::binary);
    dir_.write("NAVO.TXT",
               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  ASSERT_EQ(std::system(("cd '" + dir_.path() + "' && '" + bin +
                         "/indexer' NAVO.TXT </dev/null >/dev/null 2>&1")
                            .c_str()),
            0);
  start(bin + "/navo", {"--window"});
  // The card: a double-line frame, read back cell by cell.
  std::vector<std::string> card = readText(screenshot());
  int top = -1, bottom = -1;
  for (int r = 0; r < 25; ++r) {
    const std::string& t = card[r];
    if (t.find("╔") != std::string::npos && t.find("╗") != std::string::npos) {
      if (top < 0) top = r;
    }
    if (t.find("╚") != std::string::npos && t.find("╝") != std::string::npos) bottom = r;
  }
  ASSERT_GE(top, 0) << card[0];
  ASSERT_GT(bottom, top);
  EXPECT_NE(card[top].find("═══"), std::string::npos);
  // Alt-F1: the help card, then Return back to the same card.
  keys("alt+F1");
  std::vector<std::string> help = readText(screenshot());
  EXPECT_NE(help, card);
  keys("Return");
  EXPECT_EQ(readText(screenshot()), card);
  // A key no card takes: a beep.
  keys("z");
  std::vector<int16_t> samples = recorded(11025);
  int loud = 0;
  for (int16_t v : samples) loud += v != 0;
  EXPECT_NEAR(loud, 11025, 300);
  keys("alt+F10");
  EXPECT_EQ(probe_->wait(5s), 0);
}

// A click on a key's name in the window acts as that key: the place found in
// a screenshot, clicked in the middle of its cell on the 4:3 glass.
TEST_F(WindowTest, AClickOnAKeysNameInNavoActsAsThatKey) {
  const std::string bin = NAVO_BIN_DIR, built = std::string(NAVO_BIN_DIR) + "/../hypertexts/";
  if (access((bin + "/navo").c_str(), X_OK) != 0 || access((built + "NAVO.IND").c_str(), R_OK) != 0)
    GTEST_SKIP() << "navo or the guide not built";
  for (const char* name : {"NAVO.TXT", "NAVO.IND"}) {
    std::ifstream in(built + name, std::ios::binary);
    dir_.write(name,
               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  start(bin + "/navo", {"--window"});
  std::vector<std::string> shown = readText(screenshot());
  // Clicks where `text` stands on the screen shown last, `offset` characters in.
  auto clickOn = [&](const std::string& text, int offset) {
    for (int r = 0; r < 25; ++r) {
      const size_t at = shown[r].find(text);
      if (at == std::string::npos) continue;
      int column = offset;
      for (size_t i = 0; i < at; ++i)
        column += (static_cast<unsigned char>(shown[r][i]) & 0xC0) != 0x80;
      const pc::Glass g = pc::glassIn(windowWidth(), windowHeight());
      const int x = g.x + (2 * column + 1) * g.width / 160, y = g.y + (2 * r + 1) * g.height / 50;
      onDisplay("xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
                std::to_string(y) + " click 1");
      return true;
    }
    ADD_FAILURE() << "no " << text << " on screen";
    return false;
  };
  const struct {
    const char* text;
    int offset;
    const char* shows;  // on the screen after the click; nullptr: the same screen
  } steps[] = {
      {"F2   I tasti", 1, "Sono pochi"},  // a function key in the card
      {"Home=scheda", 2, "Benvenuto!"},   // Home on the status line
      {"Alt-F1=aiuto", 5, "- Aiuto! -"},  // the help card
      {"Premi Return", 7, "Benvenuto!"},  // and Return back
      {"Benvenuto!", 3, nullptr},         // a word
      {"NAVO - interprete", 1, nullptr},  // the title line
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.text);
    const std::vector<std::string> before = shown;
    ASSERT_TRUE(clickOn(s.text, s.offset));
    shown = readText(screenshot());
    std::string all;
    for (const std::string& row : shown) all += row + "\n";
    if (s.shows) {
      EXPECT_NE(all.find(s.shows), std::string::npos) << all;
    } else {
      EXPECT_EQ(shown, before) << "nothing moved";
    }
  }
  ASSERT_TRUE(clickOn("Alt-F10=esce", 0));
  EXPECT_EQ(probe_->wait(5s), 0);
}

// From a terminal: the text screen stays in the terminal, a graphics mode
// opens a window, keys come from either, and closing the window ends the
// program with the terminal given back as it was.
TEST_F(WindowTest, FromATerminalAGraphicsModeOpensAWindowBesideIt) {
  E2E_REQUIRE_TMUX();
  const std::string drawdemo = e2e::binary("drawdemo");
  if (access(drawdemo.c_str(), X_OK) != 0) GTEST_SKIP() << "drawdemo not built";
  name_ = "drawdemo";
  e2e::Tmux t(80, 25,
              "env DISPLAY=" + gServer->display() + " SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" +
                  dir_.path() + "/audio.raw " + childAsanOptions() + " " + drawdemo,
              dir_.path());
  window_ = onDisplay("xdotool search --sync --onlyvisible --name '^drawdemo$'");
  window_ = window_.substr(0, window_.find('\n'));
  ASSERT_FALSE(window_.empty()) << "no window appeared";
  onDisplay("xdotool windowfocus --sync " + window_);

  // Mode 9 (vga has no mode 10): 640 x 350 with 8 x 14 cells.
  // (The statement comes after the caption and two short pauses.)
  pc::RgbImage img;
  std::vector<std::string> text;
  for (int tries = 0; tries < 50 && (text.empty() || text[23].empty()); ++tries) {
    img = screenshot();
    ASSERT_EQ(img.height, 350);
    text = readText(img, pc::font8x14());
  }
  EXPECT_EQ(text[21].substr(0, 40), "--- Muove di 150 pixel verso destra: ---");
  EXPECT_EQ(text[23], "    DRAW \"R150\"");
  // The terminal, which has nothing to show meanwhile, says where the picture is.
  const std::string note = "La figura è nella finestra «drawdemo».";  // 38 characters
  ASSERT_TRUE(t.waitFor(note)) << t.screen();
  const std::string shown = t.settle();
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(e2e::Tmux::row(shown, row), row == 12 ? std::string(21, ' ') + note : "") << row;

  // Return typed in the terminal reaches the program: R150 from the centre.
  t.keys({"Enter"});
  std::set<std::pair<int, int>> lit, want;
  for (int tries = 0; tries < 50 && lit.empty(); ++tries) {
    img = screenshot();
    for (int y = 0; y < 21 * 14; ++y)
      for (int x = 0; x < 640; ++x)
        if (!(img.at(x, y) == (pc::Rgb{0, 0, 0}))) lit.insert({x, y});
  }
  for (int x = 320; x <= 470; ++x) want.insert({x, 175});
  EXPECT_EQ(lit, want);

  onDisplay(closerPath() + " " + window_);
  EXPECT_EQ(t.waitExit(), 0);
  EXPECT_FALSE(t.alternateOn());
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

// Grafind from a terminal measures every mode and shows none of them: no
// window is mapped (none takes the keyboard focus), and the report is whole.
TEST_F(WindowTest, GrafindFromATerminalMapsNoWindowWhileProbing) {
  E2E_REQUIRE_TMUX();
  const std::string grafind = e2e::binary("grafind");
  if (access(grafind.c_str(), X_OK) != 0) GTEST_SKIP() << "grafind not built";
  const std::string log = dir_.path() + "/maps.txt";
  Child watch({x11Path(), "maps", log}, {"DISPLAY=" + gServer->display()}, dir_.path(),
              dir_.path() + "/watch.err");
  std::string seen;
  for (int i = 0; i < 100 && seen.empty(); ++i) {
    std::ifstream in(log);
    std::getline(in, seen);
    if (seen.empty()) std::this_thread::sleep_for(20ms);
  }
  ASSERT_EQ(seen, "ready");
  e2e::Tmux t(80, 25,
              "env DISPLAY=" + gServer->display() + " " + childAsanOptions() + " " + grafind,
              dir_.path());
  ASSERT_TRUE(t.waitFor("Premi Return per continuare")) << t.screen();
  EXPECT_NE(t.screen().find("    12     640   480     VGA, 16 colori"), std::string::npos)
      << t.screen();
  t.keys({"Enter"});
  EXPECT_EQ(t.waitExit(), 0);
  kill(watch.pid(), SIGTERM);
  EXPECT_EQ(watch.wait(5s), 0);
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "ready\n");
}

// A program that waits for a key with the window open beside its terminal
// blocks on both at once: a key typed in either, and a resize of the
// terminal, are taken up as they come, with no event of the other to wake it.
TEST_F(WindowTest, BesideATerminalAWaitForAKeyHearsBothSides) {
  E2E_REQUIRE_TMUX();
  name_ = "window_probe";
  e2e::Tmux t(80, 25,
              "env DISPLAY=" + gServer->display() + " SDL_AUDIODRIVER=dummy " + childAsanOptions() +
                  " " + probePath() + " terminal",
              dir_.path());
  ASSERT_TRUE(t.waitFor("PROVA"));
  // Until a graphics mode is asked for, nothing of the window is loaded.
  const int pid = t.programPid();
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(maps(pid, "navo-window.so"));
  EXPECT_FALSE(maps(pid, "libSDL2"));
  t.type("g");
  window_ = onDisplay("xdotool search --sync --onlyvisible --name '^window_probe$'");
  window_ = window_.substr(0, window_.find('\n'));
  ASSERT_FALSE(window_.empty()) << "no window appeared";
  onDisplay("xdotool windowfocus --sync " + window_);

  // A key in the window, and F12 after it, are seen without the terminal.
  keys("x");
  pc::RgbImage img = screenshot();
  ASSERT_EQ(img.height, 350);
  std::vector<std::string> text = readText(img, pc::font8x14());
  EXPECT_EQ(text[4], "'x'");
  EXPECT_EQ(text[24], "grafica");

  // The terminal's resize and keys are seen without the window. While the
  // picture is in the window, the terminal says so.
  t.resize(79, 25);
  EXPECT_TRUE(t.waitFor("Enlarge the terminal", 2000)) << t.screen();
  t.resize(80, 25);
  EXPECT_TRUE(t.waitFor("La figura è nella finestra «window_probe».", 2000)) << t.screen();
  t.keys({"Escape"});
  EXPECT_EQ(t.waitExit(2000), 0);
  EXPECT_FALSE(t.alternateOn());
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

// A program whose folder has no window plug-in beside it (lib/navo-toolkit)
// runs as without a display, even with one: --window fails with a reason,
// and from a terminal a graphics mode fails as on a text-only adapter.
TEST_F(WindowTest, WithoutThePlugInTheProgramRunsAsWithoutADisplay) {
  E2E_REQUIRE_TMUX();
  const std::string alone = dir_.path() + "/bin/window_probe";
  ASSERT_EQ(
      std::system(("mkdir -p " + dir_.path() + "/bin && cp " + probePath() + " " + alone).c_str()),
      0);
  Child c({alone}, {"DISPLAY=" + gServer->display()}, dir_.path(), dir_.path() + "/err");
  EXPECT_EQ(c.wait(10s), 2);
  std::ifstream in(dir_.path() + "/err");
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(err.find("no window device"), std::string::npos) << err;

  e2e::Tmux t(
      80, 25,
      "env DISPLAY=" + gServer->display() + " " + childAsanOptions() + " " + alone + " terminal",
      dir_.path());
  ASSERT_TRUE(t.waitFor("PROVA"));
  t.type("g");
  EXPECT_TRUE(t.waitFor("niente grafica")) << t.screen();
  t.keys({"Escape"});
  EXPECT_EQ(t.waitExit(), 0);
}

// The programs link none of the window's libraries: the plug-in does.
TEST(WindowPlugIn, NoProgramLinksSdlX11OrPng) {
  for (const char* name : {"navo", "keycards", "indexer", "drawdemo", "grafind", "launcher"}) {
    const std::string path = e2e::binary(name);
    if (access(path.c_str(), X_OK) != 0) continue;
    std::string out;
    if (FILE* p = popen(("ldd " + path).c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    ASSERT_FALSE(out.empty()) << name;
    for (const char* lib : {"libSDL2", "libX11", "libpng"})
      EXPECT_EQ(out.find(lib), std::string::npos) << name << " links " << lib << ":\n" << out;
  }
}

TEST(WindowFromTerminal, WithoutADisplayGraphicsModesFailAsOnATextOnlyAdapter) {
  E2E_REQUIRE_TMUX();
  const std::string drawdemo = e2e::binary("drawdemo");
  if (access(drawdemo.c_str(), X_OK) != 0) GTEST_SKIP() << "drawdemo not built";
  testing_support::TempDir dir;
  e2e::Tmux t(80, 25, "env -u DISPLAY -u WAYLAND_DISPLAY " + drawdemo, dir.path());
  ASSERT_TRUE(t.waitFor("non trovo una scheda grafica adatta"));
  std::string s = t.settle();
  EXPECT_EQ(e2e::Tmux::row(s, 6).substr(9), "Non posso mostrare questa figura perché");
  t.keys({"Enter"});
  EXPECT_EQ(t.waitExit(), 0);
}

TEST(WindowWithoutDisplay, OpeningFailsWithAReason) {
  if (access(probePath().c_str(), X_OK) != 0) GTEST_SKIP() << "window_probe not built";
  testing_support::TempDir dir;
  Child c({probePath()}, {"DISPLAY", "WAYLAND_DISPLAY"}, dir.path(), dir.path() + "/err");
  EXPECT_EQ(c.wait(10s), 2);
  std::ifstream in(dir.path() + "/err");
  std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
}

}  // namespace
