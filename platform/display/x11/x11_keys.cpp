#include "x11_keys.h"

// The typographic symbols too (quotes, dashes, the dagger): Windows-1252 has them.
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>

#include <string>

#include "user/dialogs/text_codec.h"
#include "win/user.h"
#include "x11_dead_keys.h"

namespace win::display::x11 {
namespace {

struct KeyMap {
  KeySym sym;
  UINT vk;
};

constexpr KeyMap kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Pause, VK_PAUSE},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Escape, VK_ESCAPE},
    {XK_Delete, VK_DELETE},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Begin, VK_CLEAR},
    {XK_Select, VK_SELECT},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Help, VK_HELP},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_KP_Tab, VK_TAB},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Begin, VK_CLEAR},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_semicolon, VK_OEM_1},
    {XK_colon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_less, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_underscore, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_greater, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_question, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_asciitilde, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_braceleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bar, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_braceright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
    {XK_quotedbl, VK_OEM_7},
};

// Key symbols older than Unicode for the characters of Windows-1252 beyond
// Latin-1 (the euro, the typographic quotes and dashes, the letters of
// 8859-15); the others the program's text has no place for anyway.
struct SymbolCharacter {
  KeySym sym;
  char16_t ch;
};
constexpr SymbolCharacter kOldSymbols[] = {
    {XK_EuroSign, 0x20AC},
    {XK_singlelowquotemark, 0x201A},
    {XK_function, 0x0192},
    {XK_doublelowquotemark, 0x201E},
    {XK_ellipsis, 0x2026},
    {XK_dagger, 0x2020},
    {XK_doubledagger, 0x2021},
    {XK_permille, 0x2030},
    {XK_Scaron, 0x0160},
    {XK_OE, 0x0152},
    {XK_Zcaron, 0x017D},
    {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019},
    {XK_leftdoublequotemark, 0x201C},
    {XK_rightdoublequotemark, 0x201D},
    {XK_enfilledcircbullet, 0x2022},
    {XK_endash, 0x2013},
    {XK_emdash, 0x2014},
    {XK_trademark, 0x2122},
    {XK_scaron, 0x0161},
    {XK_oe, 0x0153},
    {XK_zcaron, 0x017E},
    {XK_Ydiaeresis, 0x0178},
};

// The Unicode character of a key symbol; 0 for none (or one beyond the
// Basic Multilingual Plane, which Windows-1252 lacks anyway).
char16_t UnicodeOf(KeySym sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<char16_t>(sym);
  constexpr KeySym kUnicodeSymbols = 0x01000000;  // such a symbol is the character plus this
  if (sym >= kUnicodeSymbols + 0xA0 && sym <= kUnicodeSymbols + 0xFFFF)
    return static_cast<char16_t>(sym - kUnicodeSymbols);
  for (const SymbolCharacter& s : kOldSymbols)
    if (s.sym == sym) return s.ch;
  return 0;
}

// The Windows-1252 character of a Unicode one, or -1 when the code page
// lacks it.
int AnsiOf(char16_t ch) {
  if (!ch) return -1;
  const std::string ansi = user::Utf16ToAnsi(std::u16string_view(&ch, 1));
  if (ansi.size() != 1 || (ansi[0] == '?' && ch != u'?')) return -1;
  return static_cast<unsigned char>(ansi[0]);
}

}  // namespace

int CharacterOf(KeySym sym) { return AnsiOf(UnicodeOf(sym)); }

int CharacterOfUtf8(std::string_view text) {
  const std::u16string wide = user::Utf8ToUtf16(text);
  return wide.size() == 1 ? AnsiOf(wide[0]) : -1;
}

UINT VirtualKeyOf(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<UINT>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<UINT>('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<UINT>('0' + (sym - XK_0));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (sym - XK_KP_0));
  if (sym >= XK_F1 && sym <= XK_F12) return static_cast<UINT>(VK_F1 + (sym - XK_F1));
  for (const KeyMap& k : kKeys)
    if (k.sym == sym) return k.vk;
  // A key of the layout's own characters, or a dead key (whose other levels
  // may be plain characters: AltGr on Spanish accents types brackets).
  if (CharacterOf(sym) > 0 || IsDeadKey(sym)) return 0xDF;  // VK_OEM_8
  return 0;
}

}  // namespace win::display::x11
