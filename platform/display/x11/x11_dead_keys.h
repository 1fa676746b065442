// What a dead key and the key pressed after it type. The program's text is
// Windows-1252, so a dead key combines only into what that code page holds:
// the letters the desktop's UTF-8 compose tables make of it (and the acute
// and c give ç, as the older tables and Windows' US-international layout
// have it); with any other key both keys type what they type alone. One
// table for every locale: the same keys give the same text (a password
// typed in one locale is typed alike in another), where the locales'
// compose tables differ or give letters the code page lacks.
#pragma once

#include <X11/X.h>

namespace win::display::x11 {

// What a press types (Windows-1252).
struct Typed {
  int character = 0;  // 0: nothing
  // Typed before `character`: a dead key's own, which the key did not
  // combine with. -1: none.
  int before = -1;
};

// Whether the key symbol is a dead key's (dead_acute, dead_circumflex...).
bool IsDeadKey(KeySym sym);
// What a dead key types on its own (followed by the space bar): ' for the
// acute, ^ for the circumflex, " for the diaeresis; -1 for a dead key whose
// accent Windows-1252 lacks.
int DeadKeyCharacter(KeySym sym);

// What the dead key `dead` and then the key `next` type, `next` typing
// `character` by itself (Windows-1252; 0 when it types nothing). A letter
// it combines with types the combined letter; the space bar the accent's
// own character; the same dead key again the spacing accent; another dead
// key, or any other key that types a character, the accent's own character
// and then that key's. A key that types a control character (Return,
// Backspace) or nothing only acts as itself.
Typed AfterDeadKey(KeySym dead, KeySym next, int character);

}  // namespace win::display::x11
