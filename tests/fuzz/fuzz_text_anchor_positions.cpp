// fuzz-libs: zemra_pages
//
// Input: a text anchor's "Position=" value as a server sends it, which the
// text page reads to select the anchor's range. What must hold: a range
// read is an ordered range of offsets, and one not read is (0, 0); the
// numbers are those C's strtoll reads ("%ld %ld", else "0x%lx 0x%lx"),
// held within the largest offset instead of wrapping; the document's list
// of anchors reads the same numbers from the decimal form; and a range
// written back in either form reads as itself.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/objects/anchor_positions.h"
#include "pages/text/vtext.h"
#include "fuzz_check.h"

namespace {

struct Range {
  bool valid = false;
  LONG start = 0;
  LONG end = 0;
};

LONG Held(long long v) { return static_cast<LONG>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

// One number as strtoll reads it; false without one.
bool Number(const char*& p, int base, LONG& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(p, &end, base);
  if (end == p) return false;
  p = end;
  out = Held(v);
  return true;
}

bool Literal0x(const char*& p) {
  if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
  p += 2;
  return true;
}

// The range as the C library reads the two forms.
Range ByC(const char* text) {
  Range r;
  const char* p = text;
  auto ordered = [&] { return r.start >= 0 && r.end >= r.start; };
  if (Number(p, 10, r.start) && Number(p, 10, r.end) && ordered()) {
    r.valid = true;
    return r;
  }
  p = text;
  bool read = Literal0x(p) && Number(p, 16, r.start);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  read = read && Literal0x(p) && Number(p, 16, r.end);
  r.valid = read && ordered();
  if (!r.valid) r.start = r.end = 0;
  return r;
}

Range Parse(const CString& text) {
  Range r;
  r.start = r.end = 99;
  r.valid = VText::ParseAnchorPosition(text, r.start, r.end);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const Range got = Parse(text);
  if (got.valid) {
    check(got.start >= 0 && got.end >= got.start);
  } else {
    check(got.start == 0 && got.end == 0);
  }
  const Range c = ByC(text.c_str());
  check(got.valid == c.valid && got.start == c.start && got.end == c.end);

  // The anchor list orders the same anchors by the same numbers.
  const TextSpanKey key = TextSpanKey::Parse(text);
  LONG a = 0, b = 0;
  const char* p = text.c_str();
  if (got.valid && Number(p, 10, a) && Number(p, 10, b)) check(key.start == got.start && key.end == got.end);

  if (!got.valid) return 0;
  char written[64];
  std::snprintf(written, sizeof written, "%d %d", static_cast<int>(got.start), static_cast<int>(got.end));
  const Range decimal = Parse(written);
  check(decimal.valid && decimal.start == got.start && decimal.end == got.end);
  std::snprintf(written, sizeof written, "0x%08x 0x%08x", static_cast<unsigned>(got.start),
                static_cast<unsigned>(got.end));
  const Range hex = Parse(written);
  check(hex.valid && hex.start == got.start && hex.end == got.end);
  return 0;
}
