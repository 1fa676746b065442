// Xlib for a test that looks at its windows as another X client does,
// opened at run time: the test program itself must not link it (a headless
// program never loads Xlib, and the test of that runs in the same program).
// Include after every header of ours: Xlib's macros (None, Bool, Status)
// would clash with them.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace x11_test {

struct XlibCalls {
  decltype(&::XOpenDisplay) OpenDisplay = nullptr;
  decltype(&::XCloseDisplay) CloseDisplay = nullptr;
  decltype(&::XQueryTree) QueryTree = nullptr;
  decltype(&::XFetchName) FetchName = nullptr;
  decltype(&::XFree) Free = nullptr;
  decltype(&::XGetInputFocus) GetInputFocus = nullptr;
  decltype(&::XGetWMNormalHints) GetWMNormalHints = nullptr;
  decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
  decltype(&::XCreateSimpleWindow) CreateSimpleWindow = nullptr;
  decltype(&::XDestroyWindow) DestroyWindow = nullptr;
  decltype(&::XSetSelectionOwner) SetSelectionOwner = nullptr;
  decltype(&::XConvertSelection) ConvertSelection = nullptr;
  decltype(&::XInternAtom) InternAtom = nullptr;
  decltype(&::XSync) Sync = nullptr;
  decltype(&::XSetInputFocus) SetInputFocus = nullptr;
  decltype(&::XMapWindow) MapWindow = nullptr;
  decltype(&::XMoveWindow) MoveWindow = nullptr;
  decltype(&::XKeysymToKeycode) KeysymToKeycode = nullptr;
  decltype(&::XkbKeycodeToKeysym) KeycodeToKeysym = nullptr;
  decltype(&::XKeysymToString) KeysymToString = nullptr;
  decltype(&::XSelectInput) SelectInput = nullptr;
  decltype(&::XCheckTypedWindowEvent) CheckTypedWindowEvent = nullptr;
  decltype(&::XLookupString) LookupString = nullptr;
  decltype(&::XkbGetKeyboardByName) GetKeyboardByName = nullptr;
  decltype(&::XkbFreeKeyboard) FreeKeyboard = nullptr;
  decltype(&::XTranslateCoordinates) TranslateCoordinates = nullptr;
  decltype(&::XGetImage) GetImage = nullptr;
  // XTest's XTestFakeKeyEvent (libXtst, which xdotool uses): a key pressed
  // or released as the keyboard would, from this connection.
  int (*FakeKeyEvent)(::Display*, unsigned keycode, Bool press, unsigned long delay) = nullptr;
  // The pointer moved to (x, y) on a screen (-1: the pointer's), or a
  // button pressed or released, as the mouse would.
  int (*FakeMotionEvent)(::Display*, int screen, int x, int y, unsigned long delay) = nullptr;
  int (*FakeButtonEvent)(::Display*, unsigned button, Bool press, unsigned long delay) = nullptr;

  // False when the library or one of its functions cannot be had.
  bool Load() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    return Find(lib, "XOpenDisplay", OpenDisplay) && Find(lib, "XCloseDisplay", CloseDisplay) &&
           Find(lib, "XQueryTree", QueryTree) && Find(lib, "XFetchName", FetchName) && Find(lib, "XFree", Free) &&
           Find(lib, "XGetInputFocus", GetInputFocus) && Find(lib, "XGetWMNormalHints", GetWMNormalHints) &&
           Find(lib, "XGetWindowAttributes", GetWindowAttributes) &&
           Find(lib, "XCreateSimpleWindow", CreateSimpleWindow) && Find(lib, "XDestroyWindow", DestroyWindow) &&
           Find(lib, "XSetSelectionOwner", SetSelectionOwner) && Find(lib, "XConvertSelection", ConvertSelection) &&
           Find(lib, "XInternAtom", InternAtom) && Find(lib, "XSync", Sync) &&
           Find(lib, "XSetInputFocus", SetInputFocus) && Find(lib, "XMapWindow", MapWindow) &&
           Find(lib, "XMoveWindow", MoveWindow) && Find(lib, "XKeysymToKeycode", KeysymToKeycode) &&
           Find(lib, "XkbKeycodeToKeysym", KeycodeToKeysym) && Find(lib, "XKeysymToString", KeysymToString) &&
           Find(lib, "XSelectInput", SelectInput) && Find(lib, "XCheckTypedWindowEvent", CheckTypedWindowEvent) &&
           Find(lib, "XLookupString", LookupString) && Find(lib, "XkbGetKeyboardByName", GetKeyboardByName) &&
           Find(lib, "XkbFreeKeyboard", FreeKeyboard) && Find(lib, "XTranslateCoordinates", TranslateCoordinates) &&
           Find(lib, "XGetImage", GetImage);
  }

  // False when libXtst cannot be had.
  bool LoadXTest() {
    void* lib = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    return lib && Find(lib, "XTestFakeKeyEvent", FakeKeyEvent) && Find(lib, "XTestFakeMotionEvent", FakeMotionEvent) &&
           Find(lib, "XTestFakeButtonEvent", FakeButtonEvent);
  }

 private:
  template <typename F>
  static bool Find(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
  }
};

}  // namespace x11_test
