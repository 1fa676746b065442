// fuzz-libs: zemra_layout zemra_text
//
// Input: a number field's range and typed text, as the clamp of a form's
// number field takes them: four bytes of the minimum and four of the
// maximum (each the bits of a float: NaN, the infinities and 2^25 and up
// among them), a byte whose bit 0 says the field is integral, and the text
// typed. What must hold: text that begins with a number within the finite
// bounds is sent unchanged; otherwise what is sent is a number written out
// in full, never "nan" or "inf", the typed number held to the bounds or,
// for text that is no number (no digit at all, a word, a number past a
// float), the minimum.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_check.h"
#include "layout/forms/form_controls.h"
#include "layout/forms/leading_number.h"

namespace {

float FloatAt(const std::uint8_t* bytes) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Whether the text, after blanks and a sign, starts as C's strtod reads a
// word or a number too large for a float ("nan", "inf", "1e999"): no
// number for the field either way.
bool ReadByStrtodOnlyAsNoNumber(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (*p == '+' || *p == '-') ++p;
  if ((*p | 0x20) == 'n' || (*p | 0x20) == 'i') return true;
  if (!((*p >= '0' && *p <= '9') || *p == '.')) return false;
  if (p[0] == '0' && (p[1] | 0x20) == 'x') return false;  // read here as the number 0
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  return errno == ERANGE && std::fabs(v) > 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A short input leaves the rest of its header 0.
  std::uint8_t header[9] = {};
  const std::size_t headerSize = std::min(size, sizeof header);
  std::memcpy(header, data, headerSize);
  const float minimum = FloatAt(header), maximum = FloatAt(header + 4);
  const bool integral = header[8] & 1;
  const std::string typed(reinterpret_cast<const char*>(data + headerSize), size - headerSize);

  const CString sent =
      FormNumberEdit::Clamp(CString(typed.data(), static_cast<int>(typed.size())), minimum, maximum, integral);
  const std::string out(sent.c_str(), static_cast<std::size_t>(sent.GetLength()));
  const std::string visible = typed.substr(0, typed.find('\0'));
  const bool noDigit = visible.find_first_of("0123456789") == std::string::npos;
  const bool noNumber = noDigit || ReadByStrtodOnlyAsNoNumber(visible);
  const std::optional<float> number = LeadingNumber(typed);
  check(!number || !noNumber);

  const bool lower = std::isfinite(minimum), upper = std::isfinite(maximum);
  float expected = number ? *number : lower ? minimum : 0.0f;
  if (lower && expected < minimum) expected = minimum;
  if (upper && expected > maximum) expected = maximum;
  if (number && *number == expected) {
    // A number inside the bounds: sent as typed.
    check(out == typed);
    return 0;
  }
  // Otherwise written out (which may read as the text typed: "0" for a
  // minimum below half a unit): a whole finite number, the one expected.
  check(!out.empty() && out.find_first_not_of("-0123456789.") == std::string::npos);
  char* end = nullptr;
  const double written = std::strtod(out.c_str(), &end);
  check(end == out.c_str() + out.size() && std::isfinite(written));
  if (integral) {
    check(written == std::nearbyint(static_cast<double>(expected)));
  } else {
    // Six decimals at most, rounded.
    check(std::fabs(written - static_cast<double>(expected)) <= 1e-6 * std::max(1.0, std::fabs(written)));
  }
  return 0;
}
