#include "text/definitions/string_hash_table.h"

#include "text/definitions/value_table.h"

std::uint32_t ElfHash(std::string_view key, std::uint32_t h) {
  for (char c : key) {
    h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    const std::uint32_t g = h & 0xF0000000u;
    if (g) h ^= (g >> 24) ^ g;
  }
  return h;
}

bool ValueTable::Add(const CString& name, const CString& value, BYTE flag) {
  if (static_cast<size_t>(name.GetLength()) > longestName_) longestName_ = name.GetLength();
  entries_.push_back(std::make_unique<ValueEntry>(ValueEntry{name, value, flag}));
  table_.Insert(name, entries_.back().get());
  return true;
}

const ValueEntry* ValueTable::Lookup(std::string_view name) const {
  if (name.size() > longestName_) return nullptr;
  auto* n = table_.Find(name);
  return n ? n->value : nullptr;
}

void ValueTable::ClearEntries() {
  table_.Clear();
  entries_.clear();
  longestName_ = 0;
}
