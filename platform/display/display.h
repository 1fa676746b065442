// The display behind the window system: where the backing stores of the
// top-level windows are shown and where mouse and keyboard input comes from.
// Two backends: headless (framebuffers in memory, input injected by tests,
// display/headless.h) and X11 (one X window per top-level window).
//
// The window system tells the display what changed; the display reads the
// window records itself (through user/display_link.h) and makes its side
// match, and turns what arrives into raw input for the USER queue
// (user/input_queue.h). Everything runs on the window thread.
#pragma once

#include <memory>
#include <string>

#include "win/types.h"

namespace win::display {

class Display {
 public:
  virtual ~Display() = default;

  virtual bool IsHeadless() const = 0;
  // The screen size the display reports (SetScreenSize follows it).
  virtual SIZE ScreenSize() const = 0;

  // A top-level window was created, moved, sized, shown, hidden, renamed,
  // minimized or restacked: make the display match its record.
  virtual void WindowChanged(HWND top) = 0;
  virtual void WindowDestroyed(HWND top) = 0;
  // The keyboard now goes to the top-level window `top` (it was activated or
  // given the focus): the display gives it its input focus as well.
  virtual void FocusTopLevel(HWND /*top*/) {}
  // Whether `top` can be minimized: false when nothing on the display would
  // ever show it again (no window manager to restore it).
  virtual bool CanMinimize(HWND /*top*/) { return true; }
  // Whether `rect` is still where the display last had `top` put, by its
  // own report (a window manager placed it) or by our request. A report
  // taken in before a later one, or before we moved the window again, is
  // not: applied, it would move the window back.
  virtual bool IsLatestPlace(HWND /*top*/, const RECT& /*rect*/) const { return true; }
  // Show the changed rectangles of every top-level window's backing store.
  virtual void Flush() = 0;
  // The current cursor or its show count changed.
  virtual void CursorChanged() = 0;
  // Takes in what has arrived, without waiting.
  virtual void Poll() = 0;
  // Waits until input arrives or `timeoutMs` passes (kForever: no limit),
  // and takes it in.
  static constexpr DWORD kForever = 0xFFFFFFFF;
  virtual void Wait(DWORD timeoutMs) = 0;
  // The descriptor that becomes readable when input arrives, for a wait
  // that watches other descriptors too; -1 when there is none. Poll()
  // first: input already taken off the connection shows only there.
  virtual int InputDescriptor() const { return -1; }
  // Sends what is waiting, waits until the server has done it, and answers
  // the exposures that brought back: afterwards another client of the
  // server (a screenshot) sees what was shown. Nothing to do headless.
  virtual void Sync() = 0;
  // Every window is gone (ResetUserState): forget them.
  virtual void Reset() = 0;
  // Whether the connection to the display is lost (its server ended or
  // dropped us): nothing is shown and no input comes any more, for good.
  virtual bool Lost() const { return false; }
};

// The display in use, chosen on first use: headless when ZEMRA_HEADLESS is
// 1, else X11 on the server DISPLAY names; headless too when that cannot
// be had (OpenFailure says why).
Display& Active();
// Whether a display has been chosen yet.
bool Chosen();
// Why the program has no display although it did not ask to run headless:
// DISPLAY names none, or one that cannot be opened; empty otherwise.
const std::string& OpenFailure();

// Replaces the display (tests: switching to an X server they started). The
// caller resets the USER state first; the screen size follows the new one.
void Use(std::unique_ptr<Display> display);
std::unique_ptr<Display> MakeHeadless();
// Null, and `error` says why, when the server cannot be reached or the X11
// module cannot be loaded (`name` null: $DISPLAY).
std::unique_ptr<Display> MakeX11(const char* name, std::string* error = nullptr);

}  // namespace win::display
