// fuzz-libs: zemra_net
//
// Input: the text of a global object id, as a page link or the session
// gives it to be resolved ("0x0a000001 0x00000099"). What must hold: the
// two numbers read are those C's strtoull reads after each "0x", and a
// number that needs more than 32 bits is refused rather than wrapped; what
// is read, written in the session's form, reads as itself.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "net/requests/global_id.h"
#include "fuzz_check.h"

namespace {

// One number after a literal "0x", as strtoull reads it, within 32 bits (a
// negative one as its two's complement there).
bool Number(const char*& p, std::uint32_t& out) {
  if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
  p += 2;
  const char* q = p;
  while (*q == ' ' || (*q >= '\t' && *q <= '\r')) ++q;
  const bool negative = *q == '-';
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(p, &end, 16);
  if (end == p || errno == ERANGE) return false;
  const unsigned long long magnitude = negative ? 0ull - v : v;
  if (magnitude > UINT32_MAX) return false;
  p = end;
  out = static_cast<std::uint32_t>(v);
  return true;
}

std::optional<GlobalId> ByC(const char* text) {
  GlobalId g;
  const char* p = text;
  if (!Number(p, g.server)) return std::nullopt;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  if (!Number(p, g.id)) return std::nullopt;
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const std::optional<GlobalId> got = ReadGlobalId(text);
  const std::optional<GlobalId> c = ByC(text.c_str());
  check(got.has_value() == c.has_value());
  if (!got) return 0;
  check(got->server == c->server && got->id == c->id);
  char written[32];
  std::snprintf(written, sizeof written, "0x%08x 0x%08x", got->server, got->id);
  const std::optional<GlobalId> again = ReadGlobalId(written);
  check(again && again->server == got->server && again->id == got->id);
  return 0;
}
