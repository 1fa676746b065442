// The keyboard of a test's X server as XTEST drives it (as xdotool does),
// the layout a test loads into the server (as setxkbmap does), and what a
// plain X window of another program reads from it. Include after every
// header of ours: Xlib's macros would clash with them.
#pragma once

#include <poll.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "display_patience.h"
#include "xlib_calls.h"

namespace x11_test {

// Keys by their place on a pc105 keyboard, as the evdev key codes number
// them: Xvfb's own US layout uses them, and so do the layouts a test loads.
enum Key : unsigned {
  kKey2 = 11,
  kKey7 = 16,
  kKey8 = 17,
  kKey9 = 18,
  kKey0 = 19,
  kKeyMinus = 20,  // ß on a German keyboard
  kKeyEqual = 21,  // the dead acute on a German keyboard, ¡ on a Spanish one
  kKeyQ = 24,      // A on a French keyboard
  kKeyW = 25,
  kKeyE = 26,
  kKeyT = 28,
  kKeyU = 30,
  kKeyI = 31,
  kKeyO = 32,
  kKeyLeftBracket = 34,   // the dead circumflex on a French keyboard
  kKeyRightBracket = 35,  // + on a German keyboard
  kKeyReturn = 36,
  kKeyControlL = 37,
  kKeyA = 38,
  kKeyD = 40,
  kKeyK = 45,
  kKeyApostrophe = 48,  // the dead acute on US-international
  kKeyGrave = 49,       // the dead grave on US-international, the dead circumflex on a German keyboard
  kKeyShiftL = 50,
  kKeyZ = 52,  // Y on a German keyboard
  kKeyX = 53,
  kKeyC = 54,
  kKeyV = 55,
  kKeyB = 56,
  kKeyN = 57,
  kKeyPeriod = 60,
  kKeyAltL = 64,
  kKeySpace = 65,
  kKeyLevel3 = 92,  // ISO_Level3_Shift on Xvfb's US layout
  kKeyLess = 94,    // beside the left Shift on a pc105 keyboard: < on a German one
  kKeyAltR = 108,   // AltGr (ISO_Level3_Shift) on a German keyboard
};

// Keys pressed in this order and let go in the reverse one (Shift+2 is
// {kKeyShiftL, kKey2}).
using Chord = std::vector<unsigned>;

// The chords of the keys labelled so on a US keyboard (what they type is
// the layout's): letters (a capital with Shift), the space bar, ' and "
// (Shift), ` and ~ (Shift). Any other label is a mistake of the test: no
// chord.
inline std::vector<Chord> UsKeys(std::string_view labels) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr unsigned kRowStarts[] = {24, 38, 52};
  std::vector<Chord> chords;
  for (const char label : labels) {
    const char lower = label >= 'A' && label <= 'Z' ? static_cast<char>(label - 'A' + 'a') : label;
    Chord chord;
    if (lower != label || label == '"' || label == '~') chord.push_back(kKeyShiftL);
    for (size_t row = 0; row < 3; ++row)
      if (const size_t at = kRows[row].find(lower); at != std::string_view::npos)
        chord.push_back(kRowStarts[row] + static_cast<unsigned>(at));
    if (label == ' ') chord.push_back(kKeySpace);
    if (label == '\'' || label == '"') chord.push_back(kKeyApostrophe);
    if (label == '`' || label == '~') chord.push_back(kKeyGrave);
    chords.push_back(chord);
  }
  return chords;
}

// A key symbol of the server's layout and the chord that types it.
struct KeyOfLayout {
  KeySym sym;
  Chord chord;
};

class TestKeyboard {
 public:
  TestKeyboard() = default;
  ~TestKeyboard() { Close(); }
  TestKeyboard(const TestKeyboard&) = delete;
  TestKeyboard& operator=(const TestKeyboard&) = delete;

  // False (and `error`) when Xlib, its XKB calls or XTEST cannot be had, or
  // the server cannot be reached.
  bool Open(const std::string& display, std::string* error) {
    if (!x_.Load() || !x_.LoadXTest()) {
      *error = "libX11 with XKB, or libXtst (xdotool's), cannot be loaded";
      return false;
    }
    name_ = display;
    dpy_ = x_.OpenDisplay(display.c_str());
    if (!dpy_) *error = "cannot open " + display;
    return dpy_ != nullptr;
  }
  void Close() {
    if (dpy_) x_.CloseDisplay(dpy_);
    dpy_ = nullptr;
  }

  // Types the chords as a keyboard does; the server has acted on them when
  // this returns.
  void Type(const std::vector<Chord>& chords) {
    for (const Chord& chord : chords) {
      for (unsigned key : chord) x_.FakeKeyEvent(dpy_, key, True, CurrentTime);
      for (auto key = chord.rbegin(); key != chord.rend(); ++key) x_.FakeKeyEvent(dpy_, *key, False, CurrentTime);
    }
    x_.Sync(dpy_, False);
  }

  // Loads the layout of the XKB symbols named (as "pc+de") on the evdev key
  // codes into the server, which compiles it. True once a plain window
  // reads `check` typed as `reads`: the layout typed with is the one of the
  // device the keys come from, and a load is tried again where it did not
  // reach that device at once.
  bool LoadLayout(const char* symbols, const std::vector<Chord>& check, const std::string& reads) {
    char keycodes[] = "evdev+aliases(qwertz)", types[] = "complete", compat[] = "complete";
    std::string symbolNames = symbols;
    XkbComponentNamesRec names{};
    names.keycodes = keycodes;
    names.types = types;
    names.compat = compat;
    names.symbols = symbolNames.data();
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      XkbDescPtr map = x_.GetKeyboardByName(dpy_, XkbUseCoreKbd, &names, XkbGBN_AllComponentsMask,
                                            XkbGBN_AllComponentsMask & ~XkbGBN_GeometryMask, True);
      if (!map) return false;
      x_.FreeKeyboard(map, XkbAllComponentsMask, True);
      x_.Sync(dpy_, False);
      if (PlainWindowReads(check) == reads) return true;
    }
    return false;
  }

  // What a plain window of another program reads from the chords typed
  // (Xlib's text: Latin-1), on a connection of its own, which takes the
  // server's layout as it is now.
  std::string PlainWindowReads(const std::vector<Chord>& chords) {
    ::Display* reader = x_.OpenDisplay(name_.c_str());
    if (!reader) return "(no connection)";
    const ::Window w = x_.CreateSimpleWindow(reader, DefaultRootWindow(reader), 0, 0, 50, 50, 0, 0, 0);
    x_.SelectInput(reader, w, KeyPressMask | StructureNotifyMask);
    x_.MapWindow(reader, w);
    std::string text;
    XEvent ev;
    if (Await(reader, w, MapNotify, &ev)) {
      x_.SetInputFocus(reader, w, RevertToParent, CurrentTime);
      x_.Sync(reader, False);
      Type(chords);
      size_t presses = 0;
      for (const Chord& chord : chords) presses += chord.size();
      for (size_t i = 0; i < presses && Await(reader, w, KeyPress, &ev); ++i) {
        char typed[8] = {};
        KeySym sym = 0;
        const int n = x_.LookupString(&ev.xkey, typed, sizeof typed, &sym, nullptr);
        if (n > 0) text.append(typed, static_cast<size_t>(n));
      }
    }
    x_.CloseDisplay(reader);  // and its window with it
    x_.Sync(dpy_, False);
    return text;
  }

  // Every key symbol of the server's layout now (the first group), each
  // with the chord of its lowest level: Shift for the second, AltGr (the
  // right Alt) for the third, both for the fourth. Read on a connection of
  // its own, which takes the layout as it is now.
  std::vector<KeyOfLayout> KeysOfLayout() {
    std::vector<KeyOfLayout> keys;
    ::Display* reader = x_.OpenDisplay(name_.c_str());
    if (!reader) return keys;
    const Chord levels[] = {{}, {kKeyShiftL}, {kKeyAltR}, {kKeyShiftL, kKeyAltR}};
    for (unsigned level = 0; level < 4; ++level)
      for (unsigned code = 8; code < 256; ++code) {
        const KeySym sym = x_.KeycodeToKeysym(reader, static_cast<KeyCode>(code), 0, level);
        if (sym == NoSymbol) continue;
        bool known = false;
        for (const KeyOfLayout& k : keys) known = known || k.sym == sym;
        if (known) continue;
        Chord chord = levels[level];
        chord.push_back(code);
        keys.push_back(KeyOfLayout{sym, chord});
      }
    x_.CloseDisplay(reader);
    return keys;
  }

  // The name of a key symbol ("dead_acute"); "" for none.
  std::string NameOf(KeySym sym) {
    const char* name = x_.KeysymToString(sym);
    return name ? name : "";
  }

  // The name of the window that has the server's input focus ("" for none
  // or one without a name): a top-level window of ours is named by its
  // title.
  std::string FocusName() {
    ::Window focus = 0;
    int revert = 0;
    x_.GetInputFocus(dpy_, &focus, &revert);
    if (focus == None || focus == PointerRoot) return "";
    char* name = nullptr;
    std::string result;
    if (x_.FetchName(dpy_, focus, &name) && name) {
      result = name;
      x_.Free(name);
    }
    return result;
  }

 private:
  // Waits for an event of the type on the window; false at the deadline.
  bool Await(::Display* d, ::Window w, int type, XEvent* ev) {
    const auto deadline = DisplayDeadline();
    while (!x_.CheckTypedWindowEvent(d, w, type, ev)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 50);
      x_.Sync(d, False);  // and what came is read
    }
    return true;
  }

  XlibCalls x_;
  ::Display* dpy_ = nullptr;
  std::string name_;
};

}  // namespace x11_test
