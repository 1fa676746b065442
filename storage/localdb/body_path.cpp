#include "storage/localdb/body_path.h"

#include <algorithm>

#include "storage/localdb/data_item.h"

namespace localdb {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Hex { kNone, kValue, kRefused };

// A hexadecimal number after optional blanks, with or without "0x", as C's
// "%lx" reads one; but a signed number, or one wider than the 32 bits of
// the data space, is refused.
Hex ReadHex(std::string_view text, std::size_t& at, std::uint32_t& out) {
  std::size_t i = at;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) return Hex::kRefused;
  // The "0" of a "0x" counts as a digit, whatever follows it.
  bool digits = false;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    i += 2;
    digits = true;
  }
  std::uint64_t value = 0;
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i, digits = true) {
    value = value * 16 + static_cast<std::uint64_t>(HexDigit(text[i]));
    if (value > 0xFFFFFFFFull) return Hex::kRefused;
  }
  if (!digits) return Hex::kNone;
  at = i;
  out = static_cast<std::uint32_t>(value);
  return Hex::kValue;
}

}  // namespace

std::optional<BodyPath> ParseBodyPath(std::string_view value) {
  BodyPath path;
  const std::string_view rest = value.substr(std::min<std::size_t>(2, value.size()));
  if (value.substr(0, 2) == "LD") {
    std::size_t at = 0;
    if (ReadHex(rest, at, path.position) != Hex::kValue) return std::nullopt;
    std::uint32_t size = 0;
    const Hex sized = ReadHex(rest, at, size);
    if (sized == Hex::kRefused) return std::nullopt;
    if (path.position == DataItem::kNoPosition)
      path.size = 0;
    else if (sized == Hex::kValue)
      path.size = static_cast<std::int32_t>(std::min<std::uint32_t>(size, 0x7FFFFFFF));
    return path;
  }
  if (value.substr(0, 2) == "LF") {
    const std::size_t blank = rest.find_last_of(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view name = rest.substr(0, blank);
    const std::size_t first = name.find_first_not_of(' ');
    std::uint32_t size = 0;
    std::size_t at = 0;
    if (first == std::string_view::npos || ReadHex(rest.substr(blank + 1), at, size) != Hex::kValue)
      return std::nullopt;
    path.inFile = true;
    path.fileName = std::string(name.substr(first));
    path.size = static_cast<std::int32_t>(std::min<std::uint32_t>(size, 0x7FFFFFFF));
    return path;
  }
  return std::nullopt;
}

}  // namespace localdb
