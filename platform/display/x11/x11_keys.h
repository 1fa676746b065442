// Key symbols of X11 as Windows virtual-key codes and as the program's
// characters.
#pragma once

#include <X11/Xlib.h>

#include <string_view>

#include "win/types.h"

namespace win::display::x11 {

// The virtual-key code of a key symbol (as XLookupKeysym gives it for
// column 0), or 0 for a key Windows has no code for. The keys of the
// layout's own characters and its dead keys are VK_OEM_8. The keys that
// choose another level or group of the layout (AltGr, ISO_Level3_Shift,
// Mode_switch) have none: they are no Alt, and what they make the other
// keys type is a character like any other.
UINT VirtualKeyOf(KeySym sym);

// The Windows-1252 character a key symbol stands for, or -1 when it stands
// for none that the code page has.
int CharacterOf(KeySym sym);

// The Windows-1252 character of a text in UTF-8 that holds one character
// (what an input method composed), or -1 when it holds another number of
// them or one the code page lacks.
int CharacterOfUtf8(std::string_view text);

}  // namespace win::display::x11
