#include "storage/index/chain_keys.h"

#include <cstring>

size_t ChainKeys::setOf(std::string_view key) {
  DWORD h = 2166136261u;
  for (char c : key) h = (h ^ static_cast<BYTE>(c)) * 16777619u;
  return static_cast<size_t>(h ^ (h >> 15)) & (kSets - 1);
}

bool ChainKeys::find(std::string_view key, DWORD& chain) {
  if (key.size() > kMaxKey) return false;
  const Entry* found = table_.find(setOf(key), [key](const Entry& e) { return e.holds(key); });
  if (found) chain = found->chain;
  return found != nullptr;
}

void ChainKeys::remember(std::string_view key, DWORD chain) {
  if (chain == 0 || key.size() > kMaxKey) return;
  Entry* e = table_.claim(setOf(key), [key](const Entry& entry) { return entry.holds(key); });
  if (!e) return;
  e->chain = chain;
  e->length = static_cast<BYTE>(key.size());
  std::memcpy(e->key, key.data(), key.size());
}

void ChainKeys::forget(std::string_view key) {
  if (key.size() > kMaxKey) return;
  if (Entry* e = table_.find(setOf(key), [key](const Entry& entry) { return entry.holds(key); })) e->chain = 0;
}
