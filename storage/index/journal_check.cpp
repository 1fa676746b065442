#include "storage/index/journal_check.h"

#include <cstdint>

namespace journal_check {

namespace {

std::uint64_t load64LE(const BYTE* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint64_t rotl(std::uint64_t v, int n) { return (v << n) | (v >> (64 - n)); }

}  // namespace

DWORD bytewise(const BYTE* p, size_t n) {
  DWORD h = 2166136261u;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 16777619u;
  }
  return h;
}

DWORD wordwise(const BYTE* p, size_t n, DWORD seed) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  // The rotation carries each word's high bits down, where later products
  // spread them again.
  std::uint64_t h = 0xcbf29ce484222325ull ^ seed;
  for (; n >= 8; p += 8, n -= 8) h = (rotl(h, 27) ^ load64LE(p)) * kPrime;
  for (; n > 0; ++p, --n) h = (rotl(h, 27) ^ *p) * kPrime;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return static_cast<DWORD>(h ^ (h >> 32));
}

}  // namespace journal_check
