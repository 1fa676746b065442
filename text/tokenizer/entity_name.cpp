#include "text/tokenizer/entity_name.h"

#include <algorithm>

#include "text/tokenizer/markup_tables.h"

void EntityName::Clear() {
  head_.clear();
  length_ = 0;
  digitsEnded_ = false;
  anyDigit_ = false;
  value_ = 0;
}

void EntityName::Add(char c) {
  if (head_.size() < kKeep) head_.push_back(c);
  ++length_;
  if (length_ == 1 || head_.empty() || head_[0] != '#' || digitsEnded_) return;
  if (c >= '0' && c <= '9') {
    anyDigit_ = true;
    // Held no higher than 256: any number past a byte is unknown alike,
    // however many digits follow.
    value_ = std::min(value_ * 10 + static_cast<unsigned>(c - '0'), 256u);
  } else {
    digitsEnded_ = true;
  }
}

int EntityName::Decode() const {
  if (length_ == 0) return -1;
  if (head_[0] == '#') return anyDigit_ && value_ != 0 && value_ < 256 ? static_cast<int>(value_) : -1;
  if (length_ > head_.size()) return -1;
  return FindMarkupEntity(head_);
}

int DecodeEntityName(std::string_view name) {
  EntityName e;
  for (char c : name) e.Add(c);
  return e.Decode();
}
