// Choosing the display: X11 on the X server DISPLAY names, headless when
// ZEMRA_HEADLESS asks for it.
#include <cstdlib>
#include <cstring>

#include "display/display.h"
#include "win/user.h"

namespace win::display {
namespace {

struct Choice {
  std::unique_ptr<Display> display;
  std::string openFailure;
};

Choice& choice() {
  static Choice c;
  return c;
}

bool HeadlessAsked() {
  const char* v = std::getenv("ZEMRA_HEADLESS");
  return v && std::strcmp(v, "0") != 0 && *v;
}

// Headless is what ZEMRA_HEADLESS asks for. Without it, a display that
// cannot be had leaves the program headless only so that it can end
// cleanly: the reason is kept for the program to tell and stop on, since
// nobody would see it or could end it.
std::unique_ptr<Display> Choose() {
  if (HeadlessAsked()) return MakeHeadless();
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    choice().openFailure = std::string("no display to show the program on: DISPLAY is ") +
                           (name ? "empty" : "not set") + " (ZEMRA_HEADLESS=1 runs it without one)";
    return MakeHeadless();
  }
  std::string why;
  if (auto x11 = MakeX11(name, &why)) return x11;
  choice().openFailure = std::string("cannot open display ") + name + " (" + why + ")";
  return MakeHeadless();
}

}  // namespace

Display& Active() {
  Choice& c = choice();
  if (!c.display) {
    c.display = Choose();
    const SIZE size = c.display->ScreenSize();
    SetScreenSize(size.cx, size.cy);
  }
  return *c.display;
}

bool Chosen() { return choice().display != nullptr; }

const std::string& OpenFailure() { return choice().openFailure; }

void Use(std::unique_ptr<Display> display) {
  if (!display) display = MakeHeadless();
  choice().openFailure.clear();
  choice().display = std::move(display);
  const SIZE size = choice().display->ScreenSize();
  SetScreenSize(size.cx, size.cy);
}

}  // namespace win::display
