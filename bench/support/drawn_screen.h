// Whether a program has drawn on its X server's screen, judged by the
// screen's pixels: bytes on its connection show only that it talked to the
// server, and a window that is merely mapped shows as one flat colour (its
// background, or what lay under it). A program has drawn once one of its
// mapped top-level windows shows two colours or more inside its border, in
// the part that no window above it covers. The screen is read on a
// connection of its own, straight to the server: it adds nothing to what a
// relay in front of the server counts of the program.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench_support {

class DrawnScreen {
 public:
  // `display` names the server, e.g. ":203". Connects when first asked.
  explicit DrawnScreen(std::string display) : name_(std::move(display)) {}
  ~DrawnScreen() {
    if (display_) XCloseDisplay(display_);
  }
  DrawnScreen(const DrawnScreen&) = delete;
  DrawnScreen& operator=(const DrawnScreen&) = delete;

  // Whether some mapped top-level window shows a drawing. False when the
  // server cannot be reached.
  bool ShowsDrawing() {
    if (!Connect()) return false;
    const Window root = DefaultRootWindow(display_);
    const std::vector<Box> windows = TopLevelWindows(root);
    if (windows.empty()) return false;
    XImage* image = XGetImage(display_, root, 0, 0, screenWidth_, screenHeight_, AllPlanes, ZPixmap);
    if (!image) return false;
    bool drawn = false;
    for (std::size_t i = 0; i < windows.size() && !drawn; ++i)
      drawn = ShowsTwoColours(image, windows[i].inside, {windows.begin() + static_cast<long>(i) + 1, windows.end()});
    XDestroyImage(image);
    return drawn;
  }

 private:
  struct Rect {
    int x0, y0, x1, y1;  // x1, y1 past the end
    bool Holds(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };
  struct Box {
    Rect inside;  // what the program draws on
    Rect outer;   // with its border: what it covers
  };

  bool Connect() {
    if (display_) return true;
    // A window that goes between listing and asking about it is no error
    // here: without this Xlib's default handler would end the benchmark.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) return false;
    screenWidth_ = DisplayWidth(display_, DefaultScreen(display_));
    screenHeight_ = DisplayHeight(display_, DefaultScreen(display_));
    return true;
  }

  // The mapped top-level windows that show output, bottom to top, clipped
  // to the screen.
  std::vector<Box> TopLevelWindows(Window root) {
    std::vector<Box> boxes;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, root, &rootReturn, &parent, &children, &count)) return boxes;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable || a.c_class != InputOutput)
        continue;
      const int b = a.border_width;
      boxes.push_back({Clip({a.x + b, a.y + b, a.x + b + a.width, a.y + b + a.height}),
                       Clip({a.x, a.y, a.x + 2 * b + a.width, a.y + 2 * b + a.height})});
    }
    if (children) XFree(children);
    return boxes;
  }

  Rect Clip(Rect r) const {
    return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, screenWidth_), std::min(r.y1, screenHeight_)};
  }

  static bool ShowsTwoColours(XImage* image, Rect r, const std::vector<Box>& above) {
    bool seen = false;
    unsigned long first = 0;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        if (std::any_of(above.begin(), above.end(), [&](const Box& w) { return w.outer.Holds(x, y); })) continue;
        const unsigned long pixel = XGetPixel(image, x, y);
        if (!seen) {
          first = pixel;
          seen = true;
        } else if (pixel != first) {
          return true;
        }
      }
    return false;
  }

  std::string name_;
  ::Display* display_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace bench_support
