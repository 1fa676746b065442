#include "text/definitions/translation_list.h"

#include "text/definitions/def_lexer.h"

TranslationListSource::~TranslationListSource() = default;

void TranslationList::Set(const CString& key, const CString& value) {
  CString upper = key;
  upper.MakeUpper();
  if (static_cast<size_t>(upper.GetLength()) > longestKey_) longestKey_ = upper.GetLength();
  table_.Insert(upper, value);
}

const CString* TranslationList::Lookup(std::string_view key) const {
  if (key.size() > longestKey_) return nullptr;
  CString upper{key};
  upper.MakeUpper();
  auto* n = table_.Find(upper.view());
  return n ? &n->value : nullptr;
}

bool TranslationList::Read(DefLexer& lexer) {
  return ReadNamedPairs(lexer, OpeningBrace::kSkipToBrace, name_,
                        [this](const CString& key, const CString& value) { Set(key, value); });
}
