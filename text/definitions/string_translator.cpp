#include "text/definitions/string_translator.h"

#include "text/definitions/def_lexer.h"
#include "text/definitions/translation_list.h"
#include "text/definitions/value_table.h"

namespace {

constexpr char kListMark = '@';
constexpr char kValueMark = '$';
constexpr char kOnceMark = '^';
constexpr char kTestMark = '?';

bool IsNameBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')'; }

// A reference name after a marker (or after a list name) at `at`: the text
// in parentheses when "(" follows at once, else the next run of name
// characters, blanks and stray parentheses before it skipped. `end` is where
// the reference ends.
struct Name {
  bool found = false;
  bool parenthesised = false;
  std::string_view text;
  size_t end = 0;
};

// The next place of one character at or after a position. A pass asks from
// positions that only grow, and an answer stays right for every position up
// to it, so a text full of markers is searched once, not once per marker.
class NextOf {
 public:
  NextOf(std::string_view s, char c) : s_(s), c_(c) {}
  size_t From(size_t from) {
    if (from < searchedFrom_ || from > found_) {
      found_ = s_.find(c_, from);
      searchedFrom_ = from;
    }
    return found_;
  }

 private:
  std::string_view s_;
  char c_;
  size_t searchedFrom_ = std::string_view::npos;
  size_t found_ = 0;
};

// Reads names from one text. An unresolved reference moves on by one byte,
// so the names of neighbouring markers overlap (a run of markers, or many
// "$(" before one ")" or none): the end of the last run and the next ")"
// are remembered, which keeps a pass linear in the text.
class NameReader {
 public:
  explicit NameReader(std::string_view s) : s_(s), close_(s, ')') {}

  Name Read(size_t at) {
    Name name;
    if (at < s_.size() && s_[at] == '(') {
      const size_t close = close_.From(at + 1);
      name.found = true;
      name.parenthesised = true;
      if (close == std::string_view::npos) {
        name.text = s_.substr(at + 1);
        name.end = s_.size();
      } else {
        name.text = s_.substr(at + 1, close - at - 1);
        name.end = close + 1;
      }
      return name;
    }
    size_t p = at;
    while (p < s_.size() && IsNameBreak(s_[p])) ++p;
    const size_t e = RunEnd(p);
    if (e > p) {
      name.found = true;
      name.text = s_.substr(p, e - p);
      name.end = e;
    }
    return name;
  }

 private:
  // Where the run of name characters from `p` ends.
  size_t RunEnd(size_t p) {
    if (p < runStart_ || p > runEnd_) {
      size_t e = p;
      while (e < s_.size() && !IsNameBreak(s_[e])) ++e;
      runStart_ = p;
      runEnd_ = e;
    }
    return runEnd_;
  }

  std::string_view s_;
  NextOf close_;
  size_t runStart_ = std::string_view::npos;
  size_t runEnd_ = 0;
};

// The value pass looks for "$" first, only then for "^", only then for "?".
class ValueMarkers {
 public:
  explicit ValueMarkers(std::string_view s) : value_(s, kValueMark), once_(s, kOnceMark), test_(s, kTestMark) {}
  size_t From(size_t from, bool withTest) {
    size_t at = value_.From(from);
    if (at == std::string_view::npos) at = once_.From(from);
    if (at == std::string_view::npos && withTest) at = test_.From(from);
    return at;
  }

 private:
  NextOf value_;
  NextOf once_;
  NextOf test_;
};

struct PassResult {
  bool changed = false;
  bool metMarker = false;
  bool allowed = true;
};

// A pass stops substituting once its output passes the length cap; the rest
// is copied as it stands (and cleaned up at the end).
bool Full(const std::string& out) { return out.size() >= StringTranslator::kMaxLength; }

PassResult ValuePass(std::string_view in, std::string& out, const ValueTable& values) {
  PassResult r;
  out.clear();
  NameReader names(in);
  ValueMarkers markers(in);
  size_t pos = 0;
  while (!Full(out)) {
    const size_t at = markers.From(pos, true);
    if (at == std::string_view::npos) break;
    out.append(in.substr(pos, at - pos));
    const char marker = in[at];
    r.metMarker = true;
    r.allowed = marker != kOnceMark;
    const Name name = names.Read(at + 1);
    if (!name.found) {
      out.push_back(marker);
      pos = at + 1;
      continue;
    }
    const ValueEntry* entry = values.Lookup(name.text);
    if (marker == kTestMark) {
      out.push_back(entry ? '1' : '0');
      pos = name.end;
    } else if (entry) {
      out.append(entry->value.view());
      pos = name.end;
      r.changed = marker == kValueMark;
    } else {
      out.push_back(marker);
      pos = at + 1;
    }
  }
  out.append(in.substr(pos));
  return r;
}

bool ListPass(std::string_view in, std::string& out, const TranslationListSource& lists) {
  bool changed = false;
  out.clear();
  // List names and keys are read apart, each from positions that only grow.
  NameReader listNames(in);
  NameReader keys(in);
  NextOf marks(in, kListMark);
  size_t pos = 0;
  while (!Full(out)) {
    const size_t at = marks.From(pos);
    if (at == std::string_view::npos) break;
    out.append(in.substr(pos, at - pos));
    pos = at + 1;
    const Name list = listNames.Read(at + 1);
    const TranslationList* table = list.found && !list.parenthesised ? lists.FindList(list.text) : nullptr;
    if (!table) {
      out.push_back(kListMark);
      continue;
    }
    const Name key = keys.Read(list.end);
    const CString* value = key.found ? table->Lookup(key.text) : nullptr;
    if (!value) {
      out.push_back(kListMark);
      continue;
    }
    out.append(value->view());
    pos = key.end;
    changed = true;
  }
  out.append(in.substr(pos));
  return changed;
}

// Drops unresolved value references, and of unresolved list references
// keeps the key.
std::string CleanUp(std::string_view in) {
  std::string phase1;
  NameReader valueNames(in);
  ValueMarkers markers(in);
  size_t pos = 0;
  for (;;) {
    const size_t at = markers.From(pos, false);
    if (at == std::string_view::npos) break;
    phase1.append(in.substr(pos, at - pos));
    const Name name = valueNames.Read(at + 1);
    if (!name.found) {
      phase1.push_back(in[at]);
      pos = at + 1;
    } else {
      pos = name.end;
    }
  }
  phase1.append(in.substr(pos));

  std::string_view s = phase1;
  std::string out;
  NameReader listNames(s);
  NameReader keys(s);
  NextOf marks(s, kListMark);
  pos = 0;
  for (;;) {
    const size_t at = marks.From(pos);
    if (at == std::string_view::npos) break;
    out.append(s.substr(pos, at - pos));
    // Only "@LIST(key)" is taken for a reference here: any other "@" may be
    // part of a value (an address), which must reach the action whole.
    const Name list = listNames.Read(at + 1);
    const Name key = list.found && !list.parenthesised ? keys.Read(list.end) : Name();
    if (!key.parenthesised) {
      out.push_back(kListMark);
      pos = at + 1;
      continue;
    }
    out.append(key.text);
    pos = key.end;
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace

StringTranslator& StringTranslator::Instance() {
  static StringTranslator translator;
  return translator;
}

int StringTranslator::Translate(const CString& input, CString& out, const ValueTable* values,
                                const TranslationListSource* lists, Mode mode, bool final) {
  if (!values) values = values_;
  if (!lists) lists = lists_;
  std::string work = input.str();
  std::string next;
  bool allowed = true;
  for (int round = 0; !work.empty() && round < kMaxRounds; ++round) {
    bool changed = false;
    if (mode != kLists && values) {
      const PassResult r = ValuePass(work, next, *values);
      if (r.metMarker) allowed = r.allowed;
      changed = r.changed;
      work.swap(next);
    }
    if (lists && (mode == kLists || (mode == kBoth && allowed))) {
      if (ListPass(work, next, *lists)) changed = true;
      work.swap(next);
    }
    if (!changed || work.size() > kMaxLength) break;
  }
  if (work.empty()) {
    out.Empty();
    return input.IsEmpty() ? -1 : 0;
  }
  if (final && (allowed || work[0] == kOnceMark)) work = CleanUp(work);
  out = CString(std::move(work));
  return out.GetLength();
}

int StringTranslator::ReadLine(std::istream& in, CString& out, const ValueTable* values,
                               const TranslationListSource* lists, Mode mode, bool final) {
  if (!ReadDefinitionLine(in, line_)) return -1;
  return Translate(CString(line_), out, values, lists, mode, final);
}
