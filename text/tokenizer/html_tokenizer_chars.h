// The character classes the tokenizer reads by, one table look-up each.
// Characters are bytes (0-255); every class is ASCII only.
#pragma once

#include <array>
#include <cstdint>

namespace html_tokenizer_chars {

// Single classes.
enum : std::uint8_t {
  kSpaceClass = 1 << 0,         // blank, tab, line feed, VT, FF, CR
  kBlankOrBreakClass = 1 << 1,  // blank, tab, line feed
  kAlnumClass = 1 << 2,
};

// The runs that only lengthen what is being read: each bit marks the bytes
// a state takes without doing anything else (appending them, or nothing).
enum : std::uint8_t {
  kWordBytes = 1 << 0,           // text: anything but blank, tab, LF, CR, "&", "<"
  kBlankBytes = 1 << 1,          // between words: blanks but the line feed
  kNameBytes = 1 << 2,           // tag names: letters and digits
  kAttributeNameBytes = 1 << 3,  // anything but blanks, "=", ">"
  kUnquotedBytes = 1 << 4,       // anything but blanks, ">"
  kSingleQuotedBytes = 1 << 5,   // anything but "'", ">", line feed
  kDoubleQuotedBytes = 1 << 6,   // anything but '"', ">", line feed
  kCommentBytes = 1 << 7,        // anything but "-", line feed
};

struct Tables {
  std::array<std::uint8_t, 256> classes{};
  std::array<std::uint8_t, 256> runs{};
};

constexpr Tables MakeTables() {
  Tables t;
  for (int c = 0; c < 256; ++c) {
    const bool space = c == ' ' || (c >= '\t' && c <= '\r');
    const bool blankOrBreak = c == ' ' || c == '\t' || c == '\n';
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    std::uint8_t cls = 0;
    if (space) cls |= kSpaceClass;
    if (blankOrBreak) cls |= kBlankOrBreakClass;
    if (alnum) cls |= kAlnumClass;
    t.classes[c] = cls;
    std::uint8_t run = 0;
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '&' && c != '<') run |= kWordBytes;
    if (space && c != '\n') run |= kBlankBytes;
    if (alnum) run |= kNameBytes;
    if (!space && c != '=' && c != '>') run |= kAttributeNameBytes;
    if (!space && c != '>') run |= kUnquotedBytes;
    if (c != '\'' && c != '>' && c != '\n') run |= kSingleQuotedBytes;
    if (c != '"' && c != '>' && c != '\n') run |= kDoubleQuotedBytes;
    if (c != '-' && c != '\n') run |= kCommentBytes;
    t.runs[c] = run;
  }
  return t;
}

inline constexpr Tables kTables = MakeTables();

inline bool Is(int c, std::uint8_t cls) { return (kTables.classes[static_cast<std::uint8_t>(c)] & cls) != 0; }
inline bool IsSpace(int c) { return Is(c, kSpaceClass); }
inline bool IsBlankOrBreak(int c) { return Is(c, kBlankOrBreakClass); }
inline bool IsAlnum(int c) { return Is(c, kAlnumClass); }

}  // namespace html_tokenizer_chars
