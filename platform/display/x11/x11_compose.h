// What a key press types, composed as a user expects: a dead key and the
// key after it as x11_dead_keys.h says, the same in every locale; the
// Compose key's sequences as the desktop's compose tables say (and the
// user's own ~/.XCompose). Those go through Xlib's own input method, which
// composes inside the program: it is opened at the first press of the
// Compose key (its tables are large, and most users never press it), with
// the UTF-8 tables of the user's locale, or of C.UTF-8 where the user's
// locale is no UTF-8 one, so that a sequence types the same in every
// locale. One input context per top-level window that has had the Compose
// key. What a sequence composes is taken in the program's character set; a
// character that set lacks types nothing.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <optional>

#include "x11_dead_keys.h"

namespace win::display::x11 {

class KeyComposer {
 public:
  explicit KeyComposer(::Display* dpy) : dpy_(dpy) {}
  ~KeyComposer();
  KeyComposer(const KeyComposer&) = delete;
  KeyComposer& operator=(const KeyComposer&) = delete;

  // A top-level window's X window is about to go (or went).
  void WindowGone(::Window window);
  // Every window is gone.
  void Reset();

  // What a key press in a top-level window types. A dead key, and a key
  // within a Compose sequence, type nothing themselves; the key after the
  // dead key, and the one that ends the sequence, type what they make.
  Typed Press(const XKeyEvent& key);

 private:
  // What the press types as part of a Compose sequence; nullopt when it is
  // none (the input method passes it on, or cannot be had).
  std::optional<Typed> InSequence(const XKeyEvent& key);
  // The window's input context, made (and the input method opened) on
  // first use; null when there is no input method.
  XIC ContextOf(::Window window);
  // What the input method composed for the press it just took, which it put
  // back at the head of the queue as the press of no key; none when it put
  // nothing there.
  std::optional<int> TakeComposed(XIC context, ::Window window);

  ::Display* dpy_;
  bool methodTried_ = false;
  XIM method_ = nullptr;
  std::map<::Window, XIC> contexts_;
  ::Window composingIn_ = 0;  // the window a Compose sequence runs in, if any
  KeySym pendingDead_ = 0;    // a dead key waiting for the next key
  ::Window deadIn_ = 0;       // and the window it was pressed in
};

}  // namespace win::display::x11
