#include "x11_dead_keys.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstring>

namespace win::display::x11 {
namespace {

// A dead key's accent: what it types with the space bar and pressed twice
// (0: a character Windows-1252 lacks), and the characters it combines with,
// each beside what it gives (Windows-1252).
struct Accent {
  KeySym dead;
  unsigned char own;
  unsigned char twice;
  const char* with;
  const char* gives;
};

constexpr Accent kAccents[] = {
    {XK_dead_grave, '`', '`', "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},
    {XK_dead_acute, '\'', 0xB4, "AEIOUYaeiouyCc", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD\xC7\xE7"},
    {XK_dead_circumflex, '^', '^', "AEIOUaeiou.123", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB\xB7\xB9\xB2\xB3"},
    {XK_dead_tilde, '~', '~', "ANOano", "\xC3\xD1\xD5\xE3\xF1\xF5"},
    {XK_dead_macron, 0xAF, 0xAF, "", ""},
    {XK_dead_diaeresis, '"', 0xA8, "AEIOUYaeiouy", "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF"},
    {XK_dead_abovering, 0xB0, 0xB0, "Aa", "\xC5\xE5"},
    {XK_dead_cedilla, 0xB8, 0xB8, "Cc", "\xC7\xE7"},
    {XK_dead_caron, 0, 0, "SsZz", "\x8A\x9A\x8E\x9E"},
    {XK_dead_stroke, '/', '/', "Oo", "\xD8\xF8"},
    {XK_dead_belowcomma, ',', ',', "", ""},
    {XK_dead_currency, 0xA4, 0xA4, "ceflSy", "\xA2\x80\x83\xA3$\xA5"},
    {XK_dead_greek, 0xB5, 0xB5, "", ""},
    {XK_dead_hook, 0, 0, "f", "\x83"},
};

const Accent* AccentOf(KeySym dead) {
  for (const Accent& a : kAccents)
    if (a.dead == dead) return &a;
  return nullptr;
}

// The character it is typed as; -1 for none.
int TypedAs(unsigned char c) { return c ? c : -1; }

}  // namespace

bool IsDeadKey(KeySym sym) { return sym >= XK_dead_grave && sym <= 0xFE93; }

int DeadKeyCharacter(KeySym sym) {
  const Accent* a = AccentOf(sym);
  return a ? TypedAs(a->own) : -1;
}

Typed AfterDeadKey(KeySym dead, KeySym next, int character) {
  const Accent* accent = AccentOf(dead);
  const int own = accent ? TypedAs(accent->own) : -1;
  if (IsDeadKey(next)) {
    if (next == dead) return Typed{accent ? accent->twice : 0};
    return Typed{std::max(0, DeadKeyCharacter(next)), own};
  }
  if (character < 0x20 || character == 0x7F) return Typed{character};
  if (character == ' ') return Typed{own > 0 ? own : ' '};
  if (accent && character < 0x80) {
    if (const char* at = std::strchr(accent->with, character))
      return Typed{static_cast<unsigned char>(accent->gives[at - accent->with])};
  }
  return Typed{character, own};
}

}  // namespace win::display::x11
