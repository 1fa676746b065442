#include "x11_compose.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "x11_keys.h"

namespace win::display::x11 {
namespace {

// Xlib's own input method (no input method server: it composes inside the
// program, at once) with the compose tables of the locale named, or null;
// with `utf8Only`, null too when that locale's character set is not UTF-8.
XIM OpenInLocale(::Display* dpy, const char* locale, bool utf8Only) {
  if (!std::setlocale(LC_CTYPE, locale)) return nullptr;
  if (utf8Only && std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) return nullptr;
  if (!XSupportsLocale() || !XSetLocaleModifiers("@im=none")) return nullptr;
  return XOpenIM(dpy, nullptr, nullptr, nullptr);
}

// The input method with UTF-8 compose tables: the user's locale's where it
// is a UTF-8 one, as the desktop's programs have them; else C.UTF-8's,
// which most locales' are, so that a locale of another character set
// composes alike. Failing those, the user's locale's or the "C" one's. The
// program's own character classification stays what it was: the input
// method keeps the locale it was opened in.
XIM OpenInputMethod(::Display* dpy) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  XIM method = OpenInLocale(dpy, "", true);
  if (!method) method = OpenInLocale(dpy, "C.UTF-8", false);
  if (!method) method = OpenInLocale(dpy, "en_US.UTF-8", false);
  if (!method) method = OpenInLocale(dpy, "", false);
  if (!method) method = OpenInLocale(dpy, "C", false);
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

KeyComposer::~KeyComposer() {
  Reset();
  if (method_) XCloseIM(method_);
}

void KeyComposer::WindowGone(::Window window) {
  if (composingIn_ == window) composingIn_ = 0;
  if (deadIn_ == window) pendingDead_ = 0;
  auto it = contexts_.find(window);
  if (it == contexts_.end()) return;
  XDestroyIC(it->second);
  contexts_.erase(it);
}

void KeyComposer::Reset() {
  for (auto& [window, context] : contexts_) XDestroyIC(context);
  contexts_.clear();
  composingIn_ = 0;
  pendingDead_ = 0;
}

Typed KeyComposer::Press(const XKeyEvent& key) {
  KeySym sym = 0;
  const int own = OwnCharacter(key, &sym);
  // Shift and AltGr only choose what the next key types.
  if (IsModifierKey(sym)) return Typed{0};
  if (sym == XK_Multi_key || (composingIn_ && composingIn_ == key.window)) {
    if (sym == XK_Multi_key) pendingDead_ = 0;  // a key that types nothing ends a dead key's wait
    if (const std::optional<Typed> typed = InSequence(key)) return *typed;
  }
  const KeySym dead = std::exchange(pendingDead_, 0);
  if (dead && deadIn_ == key.window) return AfterDeadKey(dead, sym, own);
  if (IsDeadKey(sym)) {
    pendingDead_ = sym;
    deadIn_ = key.window;
    return Typed{0};
  }
  return Typed{own};
}

std::optional<Typed> KeyComposer::InSequence(const XKeyEvent& key) {
  composingIn_ = 0;
  XIC context = ContextOf(key.window);
  if (!context) return std::nullopt;
  XEvent ev{};
  ev.xkey = key;
  // Not taken: no sequence begins with it, or the one that ran ended with
  // the key before (a key that fits none ends it, and is dropped with it).
  if (!XFilterEvent(&ev, None)) return std::nullopt;
  if (const std::optional<int> composed = TakeComposed(context, key.window)) return Typed{*composed};
  composingIn_ = key.window;
  return Typed{0};
}

XIC KeyComposer::ContextOf(::Window window) {
  if (auto it = contexts_.find(window); it != contexts_.end()) return it->second;
  if (!methodTried_) {
    methodTried_ = true;
    method_ = OpenInputMethod(dpy_);
  }
  if (!method_) return nullptr;
  XIC context = XCreateIC(method_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                          XNFocusWindow, window, nullptr);
  if (!context) return nullptr;
  XSetICFocus(context);
  contexts_.emplace(window, context);
  return context;
}

std::optional<int> KeyComposer::TakeComposed(XIC context, ::Window window) {
  if (XEventsQueued(dpy_, QueuedAlready) == 0) return std::nullopt;
  XEvent next;
  XPeekEvent(dpy_, &next);
  if (next.type != KeyPress || next.xkey.keycode != 0 || next.xkey.window != window) return std::nullopt;
  XNextEvent(dpy_, &next);
  char text[32];
  KeySym sym = 0;
  Status status = 0;
  const int n = Xutf8LookupString(context, &next.xkey, text, sizeof text, &sym, &status);
  if ((status == XLookupChars || status == XLookupBoth) && n > 0)
    return std::max(0, CharacterOfUtf8(std::string_view(text, static_cast<size_t>(n))));
  if (status == XLookupKeySym) return std::max(0, CharacterOf(sym));
  return 0;
}

}  // namespace win::display::x11
