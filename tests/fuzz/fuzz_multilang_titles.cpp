// fuzz-libs: zemra_core
//
// Input: a "LanguageOrder" setting, a line feed, then a text in several
// languages: given whole to AddParts ("en:Home | ge:Heim"), and taken line
// by line as the "Title=" values a server sends, which reach the chooser
// as they stand. What must hold: every part AddParts keeps has a code and
// a ":", the parts are sorted and each once, and each piece of the text is
// among them; the order read from the setting writes back as itself; the
// chooser's text comes from a part of the code it names, no part of an
// active language ranks before that code, and an any-language text wins
// over every language but the most preferred; the title lines written
// from the parts are one per part.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/containers/string_array.h"
#include "core/languages/languages.h"
#include "core/languages/multilang_string.h"
#include "core/strings/entities.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool HasCode(const CString& part) { return part.GetLength() >= 3 && part[2] == ':'; }

// What the chooser must have taken from `parts` under `languages`: the
// any-language text is the last "??" part's, or the first part without a
// code when no "??" part follows it.
void CheckChoice(Languages& languages, const SortedStringArray& parts, const CString& chosen) {
  check(chosen == languages.lastText());
  const CString code = languages.lastCode();
  int best = Languages::kUnranked;
  CString anyLanguage;
  for (int i = 0; i < parts.count(); ++i) {
    const CString& part = parts.at(i);
    if (!HasCode(part)) {
      if (anyLanguage.IsEmpty()) anyLanguage = part;
    } else if (part.Left(2) == "??") {
      anyLanguage = part.Mid(3);
    } else {
      best = std::min(best, languages.rank(part.Left(2)));
    }
  }
  if (code.IsEmpty()) {
    check(chosen.IsEmpty() && best == Languages::kUnranked && anyLanguage.IsEmpty());
  } else if (code == "??") {
    check(best > 0 && chosen == DecodeEntities(anyLanguage));
  } else {
    check(languages.rank(code) == best && (best == 0 || anyLanguage.IsEmpty()));
    bool found = false;
    for (int i = 0; i < parts.count() && !found; ++i)
      if (HasCode(parts.at(i)) && parts.at(i).Left(2) == code) found = DecodeEntities(parts.at(i).Mid(3)) == chosen;
    check(found);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string setting = input.substr(0, lineEnd).c_str();
  const std::string text = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1).c_str();

  Languages languages;
  const CString before = languages.orderString();
  if (parseLanguageOrder(setting.c_str(), &languages)) {
    const CString order = languages.orderString();
    check(!order.IsEmpty());
    Languages again;
    check(again.setOrder(order) && again.orderString() == order);
  } else {
    check(languages.orderString() == before);
  }

  MultiLangString title;
  title.AddParts(text.c_str());
  const SortedStringArray& parts = title.parts();
  for (int i = 0; i < parts.count(); ++i) {
    check(HasCode(parts.at(i)));
    if (i > 0) check(CompareMultibyte(parts.at(i - 1), parts.at(i)) < 0);
  }
  int pieces = 0;
  for (std::size_t from = 0; from <= text.size();) {
    std::size_t bar = text.find('|', from);
    if (bar == std::string::npos) bar = text.size();
    std::string piece = text.substr(from, bar - from);
    piece.erase(0, piece.find_first_not_of(' ') == std::string::npos ? piece.size() : piece.find_first_not_of(' '));
    if (piece.size() >= 3) {
      ++pieces;
      const CString part(piece[2] == ':' ? piece : "??:" + piece);
      bool held = false;
      for (int i = 0; i < parts.count() && !held; ++i) held = parts.at(i) == part;
      check(held);
    }
    from = bar + 1;
  }
  check(parts.count() <= pieces);
  CheckChoice(languages, parts, title.Text(&languages));

  const CString lines = title.TitleAttributes();
  int count = 0;
  for (int i = 0; i < lines.GetLength(); ++i) count += lines[i] == '\n';
  check(count == parts.count());

  // The server's titles: one part a line, as they stand.
  SortedStringArray titles;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    titles.Insert(CString(text.substr(from, end - from)));
    from = end + 1;
  }
  CString chosen;
  languages.choose(chosen, titles);
  CheckChoice(languages, titles, chosen);
  return 0;
}
