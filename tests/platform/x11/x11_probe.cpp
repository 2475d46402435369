// x11_probe: the end-to-end tests' small X11 tool. It makes host windows for the saver and
// reads back what the saver drew, so that the shell scripts can assert on pixels.
//
//   x11_probe window W H [RRGGBB]     map a W x H top-level window (black, or that colour),
//                                     print its id, keep it until SIGTERM or SIGINT, then
//                                     destroy it and exit 0
//   x11_probe count ID RRGGBB X Y W H pixels of exactly that colour in the rectangle:
//                                     "count=N total=T"
//   x11_probe stats ID [X Y W H]      non-black pixels of the window (or of a part of it):
//                                     "nonblack=N total=T bbox=L,T,R,B"
//   x11_probe outside ID X Y W H      non-black pixels outside that rectangle: "outside=N"
//   x11_probe match ID X Y BMP        how much of the window at (X, Y) shows the BMP
//                                     unchanged: "match=F" (F from 0 to 1)
//   x11_probe digest ID               a hash of the window's pixels, to tell frames apart
//   x11_probe peak FILE               largest |sample| of a raw signed 16-bit file: "peak=N"
//
// Window ids may be decimal or 0x-hexadecimal. Exit code 2 when a window cannot be read.
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/bmp.h"
#include "platform/x11/screen_capture.h"
#include "platform/x11/x11_display.h"

namespace {

using vorn::gfx::Bitmap;

volatile sig_atomic_t g_stop = 0;
void OnStop(int) {
  g_stop = 1;
}

Window ParseId(const char* text) {
  return static_cast<Window>(std::strtoul(text, nullptr, 0));
}

// The pixel value of 0xRRGGBB on a 24-bit true-colour screen, which is what the tests run on.
unsigned long PixelOf(const char* hex) {
  return std::strtoul(hex, nullptr, 16) & 0xFFFFFF;
}

int MakeWindow(int width, int height, const char* colour) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 2;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  const int screen = DefaultScreen(d);
  Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, BlackPixel(d, screen),
                                 colour != nullptr ? PixelOf(colour) : BlackPixel(d, screen));
  XStoreName(d, w, "vorn test host");
  XSelectInput(d, w, StructureNotifyMask);
  XMapWindow(d, w);
  for (;;) {  // viewable before anyone is told its id
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == MapNotify) break;
  }
  std::printf("0x%lx\n", w);
  std::fflush(stdout);
  while (!g_stop) usleep(20000);
  XDestroyWindow(d, w);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}

bool Capture(const char* id, Bitmap& out) {
  auto x = vorn::x11::XConnection::Open(nullptr);
  if (!x) return false;
  out = vorn::x11::CaptureWindow(x->display(), ParseId(id));
  return !out.empty();
}

struct Area {
  int left, top, right, bottom;
};

Area AreaOf(const Bitmap& b, int argc, char** argv, int first) {
  Area a{0, 0, b.width(), b.height()};
  if (argc >= first + 4) {
    a.left = std::atoi(argv[first]);
    a.top = std::atoi(argv[first + 1]);
    a.right = a.left + std::atoi(argv[first + 2]);
    a.bottom = a.top + std::atoi(argv[first + 3]);
  }
  a.left = std::clamp(a.left, 0, b.width());
  a.right = std::clamp(a.right, 0, b.width());
  a.top = std::clamp(a.top, 0, b.height());
  a.bottom = std::clamp(a.bottom, 0, b.height());
  return a;
}

int Stats(const Bitmap& b, const Area& a) {
  long nonblack = 0;
  int l = a.right, t = a.bottom, r = a.left, bottom = a.top;
  for (int y = a.top; y < a.bottom; ++y) {
    for (int x = a.left; x < a.right; ++x) {
      if (b.Pixel(x, y) == vorn::gfx::kBlack) continue;
      ++nonblack;
      l = std::min(l, x);
      t = std::min(t, y);
      r = std::max(r, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  const long total = static_cast<long>(a.right - a.left) * (a.bottom - a.top);
  if (nonblack == 0) l = t = r = bottom = 0;
  std::printf("nonblack=%ld total=%ld bbox=%d,%d,%d,%d\n", nonblack, total, l, t, r, bottom);
  return 0;
}

int Outside(const Bitmap& b, const Area& a) {
  long count = 0;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const bool inside = x >= a.left && x < a.right && y >= a.top && y < a.bottom;
      if (!inside && b.Pixel(x, y) != vorn::gfx::kBlack) ++count;
    }
  }
  std::printf("outside=%ld\n", count);
  return 0;
}

int Match(const Bitmap& b, int left, int top, const char* bmp_path) {
  const auto picture = vorn::gfx::ReadBmpFile(bmp_path);
  if (!picture.ok()) {
    std::fprintf(stderr, "x11_probe: %s: %s\n", bmp_path, picture.error().c_str());
    return 2;
  }
  const Bitmap& p = picture.value().bitmap;
  long same = 0;
  for (int y = 0; y < p.height(); ++y) {
    for (int x = 0; x < p.width(); ++x) {
      if (b.Contains(left + x, top + y) && b.Pixel(left + x, top + y) == p.Pixel(x, y)) ++same;
    }
  }
  std::printf("match=%.4f\n",
              static_cast<double>(same) / (static_cast<double>(p.width()) * p.height()));
  return 0;
}

int Count(const Bitmap& b, vorn::gfx::Color colour, const Area& a) {
  long count = 0;
  for (int y = a.top; y < a.bottom; ++y) {
    for (int x = a.left; x < a.right; ++x) {
      if (b.Pixel(x, y) == colour) ++count;
    }
  }
  std::printf("count=%ld total=%ld\n", count,
              static_cast<long>(a.right - a.left) * (a.bottom - a.top));
  return 0;
}

int Digest(const Bitmap& b) {
  std::uint64_t h = 1469598103934665603ull;
  for (vorn::gfx::Color c : b.Pixels()) h = (h ^ c) * 1099511628211ull;
  std::printf("digest=%016llx\n", static_cast<unsigned long long>(h));
  return 0;
}

int Peak(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::printf("peak=0 bytes=0\n");
    return 0;
  }
  std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int peak = 0;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(data[i]) |
                                                  (static_cast<std::uint8_t>(data[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  std::printf("peak=%d bytes=%zu\n", peak, data.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x11_probe window|stats|outside|count|match|digest|peak ...\n");
    return 2;
  }
  const std::string command = argv[1];
  if (command == "window" && argc >= 4) {
    return MakeWindow(std::atoi(argv[2]), std::atoi(argv[3]), argc >= 5 ? argv[4] : nullptr);
  }
  if (command == "peak") return Peak(argv[2]);
  Bitmap b;
  if (!Capture(argv[2], b)) {
    std::fprintf(stderr, "x11_probe: cannot read window %s\n", argv[2]);
    return 2;
  }
  if (command == "stats") return Stats(b, AreaOf(b, argc, argv, 3));
  if (command == "outside" && argc >= 7) return Outside(b, AreaOf(b, argc, argv, 3));
  if (command == "match" && argc >= 6) {
    return Match(b, std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
  }
  if (command == "count" && argc >= 8) {
    return Count(b, static_cast<vorn::gfx::Color>(PixelOf(argv[3])), AreaOf(b, argc, argv, 4));
  }
  if (command == "digest") return Digest(b);
  std::fprintf(stderr, "x11_probe: bad command\n");
  return 2;
}
