// Raw input from the display, and how it becomes messages. Both display
// backends (and the headless test API) hand their events to QueueInput;
// the queue turns each into the messages Windows would produce when it is
// taken: hit testing, WM_SETCURSOR, capture, mouse activation, double
// clicks, the focus window for keys.
#pragma once

#include <cstdint>

#include "win/user.h"

namespace win::user {

enum class InputKind : std::uint8_t {
  MouseMove,
  ButtonDown,
  ButtonUp,
  KeyDown,
  KeyUp,
  Close,      // the display's close request for `top` (WM_CLOSE)
  Activate,   // the display gave `top` the input focus
  Configure,  // the display moved or sized `top` to `rect`
  Command,    // the window manager's minimize or restore (WM_SYSCOMMAND `command`)
  Gone,       // another program destroyed the display's window of `top`: it is destroyed
};

enum class MouseButton : std::uint8_t { Left, Right, Middle };

// Modifier keys and mouse buttons, as bits of RawInput::held.
enum HeldInput : std::uint8_t {
  kHeldShift = 1 << 0,
  kHeldCtrl = 1 << 1,
  kHeldAlt = 1 << 2,
  kHeldLeft = 1 << 3,
  kHeldRight = 1 << 4,
  kHeldMiddle = 1 << 5,
};

struct RawInput {
  InputKind kind = InputKind::MouseMove;
  // The top-level window the display saw the event in; null: the window is
  // found from the position (the headless display).
  HWND top = nullptr;
  POINT pt{0, 0};  // screen coordinates of the pointer
  // Pointer events in `top`: where in the window the pointer was, from the
  // top-left corner of its window rectangle, as the display showed it. This
  // holds wherever the window was on the screen then: a window manager may
  // have framed or placed it since our record of its place was last told.
  POINT inTop{0, 0};
  bool inTopKnown = false;
  MouseButton button = MouseButton::Left;
  UINT vk = 0;         // Windows virtual-key code
  UINT scan = 0;       // scan code for lParam bits 16-23
  int character = -1;  // what the key makes on the display's layout; -1: US layout from vk
  // A character typed before it: a dead key's own, which this key did not
  // combine with; -1: none.
  int before = -1;
  RECT rect{};         // Configure: the new window rectangle (screen)
  WPARAM command = 0;  // Command: SC_MINIMIZE, SC_RESTORE
  // Pointer and key events: the modifiers and buttons (HeldInput bits) held
  // just before the event, as the window system records them, for those of
  // them `heldKnown` names. It saw every press and release, also those that
  // went to a window of ours already gone or to another program (a window
  // manager's key binding), which never reached this queue.
  std::uint8_t held = 0;
  std::uint8_t heldKnown = 0;
};

// Queues an event (time-stamped now). Consecutive pointer moves are merged.
// At most 10000 wait; more are dropped.
void QueueInput(const RawInput& input);
// Whether raw or cooked input is waiting.
bool InputWaiting();

// For the message queue: the first input message the filter admits, cooking
// raw events as needed; with `remove` it is taken.
bool TakeInput(HWND filterWnd, UINT first, UINT last, bool remove, MSG* out);
// The character the display reported for a key message taken from the
// queue; -1 when it reported none (TranslateMessage then uses the US layout).
// `before` gets the character reported to come before it (-1: none).
int DisplayCharacterOf(const MSG& msg, int* before = nullptr);

// While a message box is up, input for any window outside it (its own
// top-level window and the pop-ups it owns) is dropped, as input for a
// disabled window is: nothing clicked or typed behind the box is acted on
// after it closes, whether or not the box has an owner to disable (a
// task-modal box). Boxes nest: the innermost one counts. Dialog boxes keep
// Windows' rule: only their owner is disabled.
void BeginModalInput(HWND modal);
void EndModalInput(HWND modal);

void ForgetWindowInput(HWND wnd);
void ResetInput();

// Keyboard and button state as the display reports it (keyboard.cpp).
void NoteAsyncKey(UINT vk, bool down);
bool AsyncKeyDown(UINT vk);
// Brings the record of the modifiers and buttons `known` names to what the
// display reports held (`held`): the state the display reports now, or the
// one the messages taken so far stand for (GetKeyState), as a message of
// the event the report came with is taken. Presses and releases it never
// reported (they went elsewhere) send no message.
void NoteHeldAsync(std::uint8_t held, std::uint8_t known);
void NoteHeldInMessages(std::uint8_t held, std::uint8_t known);

// VK_MENU or VK_F10 while that key was the last key or button pressed in
// the messages taken (the release of such a key opens the menu bar); 0
// otherwise. The menu forgets it when it closes.
UINT MenuKeyAlone();
void ForgetMenuKey();

}  // namespace win::user
