#include "layout/forms/leading_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// As C's isspace in the "C" locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::optional<float> LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t mantissa = i;
  // Where the first digit that is not 0 stands against the decimal point,
  // to tell a number too large from one too small when the reading says
  // only that it is out of range.
  long long firstSignificant = 0;
  bool significant = false;
  size_t digits = 0;
  long long beforePoint = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
    if (text[i] != '0' && !significant) significant = true;
    if (significant) ++beforePoint;
  }
  long long zerosAfterPoint = 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) {
      if (text[i] != '0' && !significant) {
        significant = true;
        firstSignificant = -(zerosAfterPoint + 1);
      }
      if (!significant) ++zerosAfterPoint;
    }
  }
  if (digits == 0) return std::nullopt;
  if (beforePoint > 0) firstSignificant = beforePoint - 1;
  size_t end = i;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
    if (j < text.size() && isDigit(text[j])) {
      // Held below a bound far past any float's exponent: it cannot overflow.
      for (; j < text.size() && isDigit(text[j]); ++j) exponent = std::min(exponent * 10 + (text[j] - '0'), 1LL << 40);
      if (exponentNegative) exponent = -exponent;
      end = j;
    }
  }
  if (!significant) return negative ? -0.0f : 0.0f;
  // The sign is read above: from_chars takes no '+'.
  double value = 0;
  const auto read = std::from_chars(text.data() + mantissa, text.data() + end, value);
  if (read.ec == std::errc::result_out_of_range) {
    // Out of a double's range: beyond a float's when large, zero when small.
    if (firstSignificant + exponent > 0) return std::nullopt;
    value = 0;
  } else if (read.ec != std::errc() || read.ptr != text.data() + end) {
    return std::nullopt;
  }
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return std::nullopt;
  const float v = static_cast<float>(value);
  return negative ? -v : v;
}
