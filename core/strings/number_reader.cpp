#include "core/strings/number_reader.h"

#include <cstdlib>

#include "chars/ascii.h"

namespace {

// Past every 32-bit magnitude: where reading digits stops growing.
constexpr std::uint64_t kBeyond32 = std::uint64_t{1} << 32;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

int Digit(char c, int base) {
  if (base == 16) return ascii::HexValue(static_cast<unsigned char>(c));
  return ascii::IsDigit(static_cast<unsigned char>(c)) ? c - '0' : -1;
}

}  // namespace

void NumberReader::SkipBlanks() {
  while (ascii::IsSpace(static_cast<unsigned char>(*p_))) ++p_;
}

bool NumberReader::Literal(const char* word) {
  const char* q = p_;
  for (; *word; ++word, ++q)
    if (Lower(*q) != Lower(*word)) return false;
  p_ = q;
  return true;
}

bool NumberReader::SignAndDigits(bool& negative, std::uint64_t& magnitude, int base) {
  const char* start = p_;
  SkipBlanks();
  negative = false;
  if (*p_ == '-' || *p_ == '+') negative = *p_++ == '-';
  if (base == 16 && p_[0] == '0' && (p_[1] == 'x' || p_[1] == 'X') && Digit(p_[2], 16) >= 0) p_ += 2;
  magnitude = 0;
  int digits = 0;
  for (int d; (d = Digit(*p_, base)) >= 0; ++p_, ++digits) {
    magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    if (magnitude > kBeyond32) magnitude = kBeyond32;
  }
  if (digits == 0) p_ = start;
  return digits > 0;
}

bool NumberReader::Integer(std::int32_t& out, int base) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!SignAndDigits(negative, magnitude, base)) return false;
  const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  out = static_cast<std::int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
  return true;
}

bool NumberReader::Unsigned32(std::uint32_t& out, int base) {
  const char* start = p_;
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!SignAndDigits(negative, magnitude, base)) return false;
  if (magnitude > UINT32_MAX) {
    p_ = start;
    return false;
  }
  out = negative ? 0u - static_cast<std::uint32_t>(magnitude) : static_cast<std::uint32_t>(magnitude);
  return true;
}

bool NumberReader::Float(float& out) {
  char* end = nullptr;
  const float v = std::strtof(p_, &end);
  if (end == p_) return false;
  p_ = end;
  out = v;
  return true;
}
