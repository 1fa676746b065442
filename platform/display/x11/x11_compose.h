// What a key press types, composed as the desktop composes: a dead key and
// a letter it combines with type the combined letter (the acute, then e:
// é), a dead key and the space bar the accent's own character, and the
// Compose key's sequences what the compose tables say. Xlib's own input
// method does it inside the program, with the compose tables of the user's
// locale (and the user's own ~/.XCompose); one input context per top-level
// window. What it composes is taken in the program's character set; a
// character that set lacks types nothing.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <optional>

namespace win::display::x11 {

// What a key press types (Windows-1252).
struct Typed {
  int character = 0;  // 0: nothing
  // A dead key's own character, typed before `character`: the key did not
  // combine with the dead key before it. -1: none.
  int before = -1;
};

class KeyComposer {
 public:
  explicit KeyComposer(::Display* dpy);
  ~KeyComposer();
  KeyComposer(const KeyComposer&) = delete;
  KeyComposer& operator=(const KeyComposer&) = delete;

  // A top-level window's X window was made, or is about to go (or went).
  void WindowMade(::Window window);
  void WindowGone(::Window window);
  // Every window is gone.
  void Reset();

  // What a key press in one of those windows types. A key the input method
  // takes as part of a sequence types nothing itself; the press that ends
  // the sequence types what it composed.
  Typed Press(const XKeyEvent& key);

 private:
  struct WindowInput {
    XIC context = nullptr;
    KeySym pendingDead = 0;  // the dead key the input method holds, if any
  };
  // What the input method composed for the press it just took, which it put
  // back at the head of the queue as the press of no key; none when it put
  // nothing there.
  std::optional<int> TakeComposed(const WindowInput& input, ::Window window);

  ::Display* dpy_;
  XIM method_ = nullptr;
  std::map<::Window, WindowInput> windows_;
};

}  // namespace win::display::x11
