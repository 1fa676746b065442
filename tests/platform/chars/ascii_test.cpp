// The ASCII classes against the C library in the "C" locale, for every
// value a char or getc can give: the readers that replaced their own copies
// of these tests rely on the answers staying what isspace, isdigit and
// isxdigit said there.
#include "chars/ascii.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace {

TEST(Ascii, ClassesMatchTheCLocaleForEveryByteAndEof) {
  for (int c = EOF; c <= 255; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(ascii::IsDigit(c), std::isdigit(c) != 0);
    EXPECT_EQ(ascii::IsLetter(c), std::isalpha(c) != 0);
    EXPECT_EQ(ascii::IsSpace(c), std::isspace(c) != 0);
    EXPECT_EQ(ascii::IsBlank(c), std::isblank(c) != 0);
    EXPECT_EQ(ascii::IsHexDigit(c), std::isxdigit(c) != 0);
    EXPECT_EQ(ascii::HexValue(c) >= 0, std::isxdigit(c) != 0);
  }
}

TEST(Ascii, NegativeCharsAreInNoClass) {
  for (int c = -128; c < 0; ++c) {
    const char ch = static_cast<char>(c);
    EXPECT_FALSE(ascii::IsSpace(ch) || ascii::IsDigit(ch) || ascii::IsLetter(ch) || ascii::IsHexDigit(ch)) << c;
    EXPECT_EQ(ascii::HexValue(ch), -1) << c;
  }
}

TEST(Ascii, LineEndsAreBlankOnlyInTheWiderClass) {
  struct Case {
    char c;
    bool blank, blankOrLineEnd, space;
  };
  const Case cases[] = {
      {' ', true, true, true},    {'\t', true, true, true},   {'\n', false, true, true},   {'\r', false, true, true},
      {'\v', false, false, true}, {'\f', false, false, true}, {'\0', false, false, false}, {'x', false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.c));
    EXPECT_EQ(ascii::IsBlank(k.c), k.blank);
    EXPECT_EQ(ascii::IsBlankOrLineEnd(k.c), k.blankOrLineEnd);
    EXPECT_EQ(ascii::IsSpace(k.c), k.space);
  }
}

TEST(Ascii, HexValues) {
  EXPECT_EQ(ascii::HexValue('0'), 0);
  EXPECT_EQ(ascii::HexValue('9'), 9);
  EXPECT_EQ(ascii::HexValue('a'), 10);
  EXPECT_EQ(ascii::HexValue('F'), 15);
  EXPECT_EQ(ascii::HexValue('g'), -1);
  EXPECT_EQ(ascii::HexValue('G'), -1);
}

}  // namespace
