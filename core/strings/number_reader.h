// A small reader of the number forms that server records write positions
// and ids in: decimal or hexadecimal integers after optional blanks and a
// sign, as C's scanf reads them, and literal words between them. Numbers
// never overflow: a record comes from a server.
#pragma once

#include <cstdint>

class NumberReader {
 public:
  explicit NumberReader(const char* text) : p_(text ? text : "") {}

  void SkipBlanks();
  // The word, ASCII case ignored; false, and nothing consumed, otherwise.
  bool Literal(const char* word);
  // A decimal (base 10) or hexadecimal (base 16, an optional "0x" before the
  // digits) integer; beyond the 32-bit signed range it stops at its bounds.
  // False, and nothing consumed, without a digit.
  bool Integer(std::int32_t& out, int base);
  // The same within 32 bits unsigned, a sign negating modulo 2^32 as C's
  // strtoul does; false, and nothing consumed, for a number that needs more.
  bool Unsigned32(std::uint32_t& out, int base);
  bool Float(float& out);
  const char* rest() const { return p_; }

 private:
  // The sign and the magnitude, which stops just past 2^32.
  bool SignAndDigits(bool& negative, std::uint64_t& magnitude, int base);

  const char* p_;
};
