// The number a number field's text begins with, read as a user writes one:
// blanks, an optional sign, decimal digits with an optional point, and an
// exponent when digits follow its "e". Words ("nan", "inf") and hexadecimal
// forms, which C's "%f" would also take, are no number here, and neither
// is one past the range of a float.
#pragma once

#include <optional>
#include <string_view>

std::optional<float> LeadingNumber(std::string_view text);
