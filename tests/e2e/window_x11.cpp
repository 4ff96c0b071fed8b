// window_x11: what the X server shows, for the window tests.
//   window_x11 grab ID FILE   the pixels of window ID as a binary PPM (P6)
//   window_x11 maps FILE      "ready" once listening, then one line for each
//                             window mapped on the display, until SIGTERM
// Exit 1 on failure.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile sig_atomic_t gStop = 0;

int grab(Display* d, Window w, const char* path) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 1;
  XImage* img = XGetImage(d, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!img) return 1;
  auto channel = [](unsigned long px, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    return static_cast<unsigned char>(mask ? ((px >> shift) & mask) * 255 / mask : 0);
  };
  std::vector<unsigned char> rgb;
  rgb.reserve(size_t(a.width) * a.height * 3);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long px = XGetPixel(img, x, y);
      rgb.push_back(channel(px, img->red_mask));
      rgb.push_back(channel(px, img->green_mask));
      rgb.push_back(channel(px, img->blue_mask));
    }
  XDestroyImage(img);
  FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
  const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}

int watchMaps(Display* d, const char* path) {
  FILE* f = std::fopen(path, "w");
  if (!f) return 1;
  signal(SIGTERM, [](int) { gStop = 1; });
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  std::fprintf(f, "ready\n");
  std::fflush(f);
  while (!gStop) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify) {
        std::fprintf(f, "mapped 0x%lx\n", e.xmap.window);
        std::fflush(f);
      }
    }
    usleep(10000);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  int status = 1;
  if (argc == 4 && std::strcmp(argv[1], "grab") == 0)
    status = grab(d, std::strtoul(argv[2], nullptr, 0), argv[3]);
  else if (argc == 3 && std::strcmp(argv[1], "maps") == 0)
    status = watchMaps(d, argv[2]);
  XCloseDisplay(d);
  return status;
}
