#include "pages/media/mci_replies.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/strings/str_helpers.h"
#include "mfc/cstring.h"

namespace {

constexpr long kLastPosition = 0x7FFFFFFF;

// A decimal number at `p` (blanks before it skipped) within [low, high];
// `p` moves behind it.
std::optional<long> ReadNumber(const char*& p, long low, long high) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || v < low || v > high) return std::nullopt;
  p = end;
  return v;
}

bool UpperIs(const char* reply, const char* upper) { return StrUpper(CString(reply ? reply : "")) == upper; }

}  // namespace

std::optional<LONG> ReadMciPosition(const char* reply) {
  if (!reply) return std::nullopt;
  const std::optional<long> v = ReadNumber(reply, 0, kLastPosition);
  if (!v) return std::nullopt;
  return static_cast<LONG>(*v);
}

bool MciModeIsPlaying(const char* reply) { return UpperIs(reply, "PLAYING") || UpperIs(reply, "WIEDERGABE"); }

long ReadMciCount(const char* reply, long most) {
  if (!reply) return 0;
  const std::optional<long> v = ReadNumber(reply, LONG_MIN, LONG_MAX);
  if (!v || *v < 0) return 0;
  return *v < most ? *v : most;
}

bool MciReplyIsTrue(const char* reply) { return UpperIs(reply, "TRUE"); }

std::optional<SIZE> ReadMciSourceSize(const char* reply) {
  if (!reply) return std::nullopt;
  long numbers[4] = {};
  for (long& n : numbers) {
    const std::optional<long> v = ReadNumber(reply, INT_MIN, INT_MAX);
    if (!v) return std::nullopt;
    n = *v;
  }
  if (numbers[2] < 0 || numbers[3] < 0) return std::nullopt;
  return SIZE{static_cast<LONG>(numbers[2]), static_cast<LONG>(numbers[3])};
}
