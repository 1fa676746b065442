// Character classes of ASCII text, the same in every locale: the readers of
// files, commands and protocols ask these, never the C library's <cctype>,
// whose answers follow the locale and are undefined for negative chars.
// Every function takes a char or an int (EOF included); a byte above 0x7F
// is in no class.
#pragma once

namespace ascii {

// '0' to '9'.
constexpr bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// 'A' to 'Z' and 'a' to 'z'.
constexpr bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Space and tab: the blanks within a line.
constexpr bool IsBlank(int c) { return c == ' ' || c == '\t'; }
// Space, tab, line feed and carriage return: the white space of text
// formats that know no vertical tab or form feed.
constexpr bool IsBlankOrLineEnd(int c) { return IsBlank(c) || c == '\n' || c == '\r'; }
// Space, tab, line feed, vertical tab, form feed and carriage return: what
// isspace answers in the "C" locale.
constexpr bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// '0' to '9', 'A' to 'F' and 'a' to 'f'.
constexpr bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The value of a hexadecimal digit, -1 for any other character.
constexpr int HexValue(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace ascii
