#include "x11_compose.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <clocale>
#include <string>
#include <string_view>
#include <utility>

#include "x11_keys.h"

namespace win::display::x11 {
namespace {

// Xlib's own input method (no input method server: it composes inside the
// program, at once) in the locale named, or null.
XIM OpenInLocale(::Display* dpy, const char* locale) {
  if (!std::setlocale(LC_CTYPE, locale) || !XSupportsLocale() || !XSetLocaleModifiers("@im=none")) return nullptr;
  return XOpenIM(dpy, nullptr, nullptr, nullptr);
}

// The input method with the compose tables of the user's locale, as the
// desktop's programs have them, or of the "C" locale when Xlib has none
// for it. The program's own character classification stays what it was:
// the input method keeps the locale it was opened in.
XIM OpenInputMethod(::Display* dpy) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  XIM method = OpenInLocale(dpy, "");
  if (!method) method = OpenInLocale(dpy, "C");
  std::setlocale(LC_CTYPE, saved.c_str());
  return method;
}

// What the key types by itself, as the layout makes it: Xlib's text where
// it gives one byte (the control characters of Ctrl+letter among them),
// else the character of the key symbol (Xlib gives Latin-1 only: the euro
// comes as a symbol); 0 when it types nothing the program's text can hold.
int OwnCharacter(XKeyEvent key, KeySym* sym) {
  char text[8] = {};
  const int n = XLookupString(&key, text, sizeof text, sym, nullptr);
  if (n == 1) return static_cast<unsigned char>(text[0]);
  return std::max(0, CharacterOf(*sym));
}

}  // namespace

KeyComposer::KeyComposer(::Display* dpy) : dpy_(dpy), method_(OpenInputMethod(dpy)) {}

KeyComposer::~KeyComposer() {
  Reset();
  if (method_) XCloseIM(method_);
}

void KeyComposer::WindowMade(::Window window) {
  WindowInput& input = windows_[window];
  if (!method_ || input.context) return;
  input.context = XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                            XNFocusWindow, window, nullptr);
  if (input.context) XSetICFocus(input.context);
}

void KeyComposer::WindowGone(::Window window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  if (it->second.context) XDestroyIC(it->second.context);
  windows_.erase(it);
}

void KeyComposer::Reset() {
  for (auto& [window, input] : windows_)
    if (input.context) XDestroyIC(input.context);
  windows_.clear();
}

Typed KeyComposer::Press(const XKeyEvent& key) {
  KeySym sym = 0;
  const int own = OwnCharacter(key, &sym);
  auto it = windows_.find(key.window);
  if (it == windows_.end() || !it->second.context) {
    // Nothing composes: a dead key types its accent's own character.
    return Typed{IsDeadKey(sym) ? std::max(0, DeadKeyCharacter(sym)) : own};
  }
  WindowInput& input = it->second;
  XEvent ev{};
  ev.xkey = key;
  if (!XFilterEvent(&ev, None)) {
    if (!IsModifierKey(sym)) input.pendingDead = 0;
    return Typed{own};
  }
  if (const std::optional<int> composed = TakeComposed(input, key.window)) {
    input.pendingDead = 0;
    return Typed{*composed};
  }
  if (IsDeadKey(sym)) {
    input.pendingDead = sym;
    return Typed{0};
  }
  const KeySym dead = std::exchange(input.pendingDead, 0);
  // The input method drops a dead key together with a key it does not
  // combine with; a user expects both: the accent's own character, then
  // the key's. A key that types a control character (Return, Backspace)
  // or none only acts as itself.
  if (dead && own >= 0x20) return Typed{own, DeadKeyCharacter(dead)};
  if (dead) return Typed{own};
  return Typed{0};  // within a longer sequence (the Compose key's)
}

std::optional<int> KeyComposer::TakeComposed(const WindowInput& input, ::Window window) {
  if (XEventsQueued(dpy_, QueuedAlready) == 0) return std::nullopt;
  XEvent next;
  XPeekEvent(dpy_, &next);
  if (next.type != KeyPress || next.xkey.keycode != 0 || next.xkey.window != window) return std::nullopt;
  XNextEvent(dpy_, &next);
  char text[32];
  KeySym sym = 0;
  Status status = 0;
  const int n = Xutf8LookupString(input.context, &next.xkey, text, sizeof text, &sym, &status);
  if ((status == XLookupChars || status == XLookupBoth) && n > 0)
    return std::max(0, CharacterOfUtf8(std::string_view(text, static_cast<size_t>(n))));
  if (status == XLookupKeySym) return std::max(0, CharacterOf(sym));
  return 0;
}

}  // namespace win::display::x11
