#include "text/definitions/string_translator.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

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

// Where each stretch of the work text came from. An origin is the table
// entry (a value of the value table, or of a translation list) whose text
// was substituted there, inside the origin of the reference it replaced. A
// reference met inside the text of its own entry, directly or through
// others, is a cycle: it is left as an unresolved one, so that a value that
// names itself stops at the first round that meets it again instead of
// growing to the length cap. A translation without such a reference runs
// as it would without origins.
class Origins {
 public:
  static constexpr int kInput = 0;

  Origins() { Reset(); }
  // Only the input, for a new translation.
  void Reset() {
    nodes_.assign(1, Node{nullptr, -1});
    // Cleared, a table keeps its buckets: one grown large is dropped.
    if (index_.bucket_count() > kKeptBuckets)
      index_ = {};
    else
      index_.clear();
  }
  // The origin of a text of `entry` substituted inside `parent`. Most
  // translations make a few, looked up in turn; many are indexed.
  int Inside(int parent, const void* entry) {
    const int count = static_cast<int>(nodes_.size());
    if (count <= kLookedUpInTurn) {
      for (int n = count - 1; n > kInput; --n)
        if (nodes_[n].parent == parent && nodes_[n].entry == entry) return n;
      nodes_.push_back(Node{entry, parent});
      if (count == kLookedUpInTurn)
        for (int n = kInput + 1; n <= count; ++n) index_.try_emplace(Key{nodes_[n].parent, nodes_[n].entry}, n);
      return count;
    }
    const auto [it, added] = index_.try_emplace(Key{parent, entry}, count);
    if (added) nodes_.push_back(Node{entry, parent});
    return it->second;
  }
  // Whether `origin` lies inside a text of `entry`. A chain is at most
  // two origins a round long.
  bool Within(int origin, const void* entry) const {
    for (int n = origin; n > kInput; n = nodes_[n].parent)
      if (nodes_[n].entry == entry) return true;
    return false;
  }

 private:
  struct Node {
    const void* entry;
    int parent;
  };
  struct Key {
    int parent;
    const void* entry;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.entry) ^ (static_cast<size_t>(k.parent) * 0x9E3779B97F4A7C15ull);
    }
  };
  static constexpr int kLookedUpInTurn = 16;
  static constexpr size_t kKeptBuckets = 1024;
  std::vector<Node> nodes_;
  std::unordered_map<Key, int, KeyHash> index_;
};

// A work text with the origin of each stretch: stretches in text order,
// each ending where the next begins, the last at the end of the text.
struct TracedText {
  struct Stretch {
    size_t end;
    int origin;
  };
  std::string text;
  std::vector<Stretch> stretches;

  void Assign(std::string_view s) {
    text.assign(s);
    stretches.assign(1, Stretch{text.size(), Origins::kInput});
  }
  void Clear() {
    text.clear();
    stretches.clear();
  }
  void Append(std::string_view s, int origin) {
    if (s.empty()) return;
    text.append(s);
    if (!stretches.empty() && stretches.back().origin == origin)
      stretches.back().end = text.size();
    else
      stretches.push_back(Stretch{text.size(), origin});
  }
};

// Copies a traced text into another, with its origins, from positions that
// only grow, and tells which origin a reference of it lies in.
class TracedCopy {
 public:
  TracedCopy(const TracedText& in, TracedText& out) : in_(in), out_(out) { out_.Clear(); }

  // Copies in[from, to).
  void Copy(size_t from, size_t to) {
    while (from < to) {
      const TracedText::Stretch& s = StretchAt(from);
      const size_t end = std::min(to, s.end);
      out_.Append(std::string_view(in_.text).substr(from, end - from), s.origin);
      from = end;
    }
  }
  // Copies the rest of the text from `from`.
  void CopyRest(size_t from) { Copy(from, in_.text.size()); }
  void Write(std::string_view s, int origin) { out_.Append(s, origin); }
  // The origin of the byte at `at`.
  int OriginAt(size_t at) { return StretchAt(at).origin; }
  // Whether in[at, end) lies in one stretch that is inside `entry`.
  bool Cyclic(size_t at, size_t end, const void* entry, const Origins& origins) {
    const TracedText::Stretch& s = StretchAt(at);
    return end <= s.end && origins.Within(s.origin, entry);
  }

 private:
  const TracedText::Stretch& StretchAt(size_t at) {
    while (in_.stretches[next_].end <= at) ++next_;
    return in_.stretches[next_];
  }

  const TracedText& in_;
  TracedText& out_;
  size_t next_ = 0;
};

// What a translation works in, kept from one to the next: every event of
// a page has its action parameters translated.
struct Scratch {
  TracedText work;
  TracedText next;
  Origins origins;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

struct PassResult {
  bool changed = false;
  bool metMarker = false;
  bool allowed = true;
};

// A pass stops substituting once its output passes the length cap; the rest
// is copied as it stands (and cleaned up at the end).
bool Full(const std::string& out) { return out.size() >= StringTranslator::kMaxLength; }

PassResult ValuePass(const TracedText& traced, TracedText& out, const ValueTable& values, Origins& origins) {
  PassResult r;
  const std::string_view in = traced.text;
  TracedCopy copy(traced, out);
  NameReader names(in);
  ValueMarkers markers(in);
  size_t pos = 0;
  while (!Full(out.text)) {
    const size_t at = markers.From(pos, true);
    if (at == std::string_view::npos) break;
    copy.Copy(pos, at);
    const char marker = in[at];
    r.metMarker = true;
    r.allowed = marker != kOnceMark;
    const Name name = names.Read(at + 1);
    const ValueEntry* entry = name.found ? values.Lookup(name.text) : nullptr;
    if (name.found && marker == kTestMark) {
      copy.Write(entry ? "1" : "0", copy.OriginAt(at));
      pos = name.end;
    } else if (entry && !copy.Cyclic(at, name.end, entry, origins)) {
      copy.Write(entry->value.view(), origins.Inside(copy.OriginAt(at), entry));
      pos = name.end;
      r.changed = marker == kValueMark;
    } else {
      copy.Copy(at, at + 1);
      pos = at + 1;
    }
  }
  copy.CopyRest(pos);
  return r;
}

bool ListPass(const TracedText& traced, TracedText& out, const TranslationListSource& lists, Origins& origins) {
  bool changed = false;
  const std::string_view in = traced.text;
  TracedCopy copy(traced, out);
  // List names and keys are read apart, each from positions that only grow.
  NameReader listNames(in);
  NameReader keys(in);
  NextOf marks(in, kListMark);
  size_t pos = 0;
  while (!Full(out.text)) {
    const size_t at = marks.From(pos);
    if (at == std::string_view::npos) break;
    copy.Copy(pos, at);
    pos = at + 1;
    const Name list = listNames.Read(at + 1);
    const TranslationList* table = list.found && !list.parenthesised ? lists.FindList(list.text) : nullptr;
    const Name key = table ? keys.Read(list.end) : Name();
    const CString* value = key.found ? table->Lookup(key.text) : nullptr;
    if (!value || copy.Cyclic(at, key.end, value, origins)) {
      copy.Copy(at, at + 1);
      continue;
    }
    copy.Write(value->view(), origins.Inside(copy.OriginAt(at), value));
    pos = key.end;
    changed = true;
  }
  copy.CopyRest(pos);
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
  // A text without markers is its own translation (most parameters are).
  if (input.view().find_first_of("$^?@") == std::string_view::npos) {
    out = input;
    return input.IsEmpty() ? -1 : out.GetLength();
  }
  if (!values) values = values_;
  if (!lists) lists = lists_;
  Scratch& scratch = TheScratch();
  TracedText* work = &scratch.work;
  TracedText* next = &scratch.next;
  Origins& origins = scratch.origins;
  work->Assign(input.view());
  origins.Reset();
  bool allowed = true;
  for (int round = 0; !work->text.empty() && round < kMaxRounds; ++round) {
    bool changed = false;
    if (mode != kLists && values) {
      const PassResult r = ValuePass(*work, *next, *values, origins);
      if (r.metMarker) allowed = r.allowed;
      changed = r.changed;
      std::swap(work, next);
    }
    if (lists && (mode == kLists || (mode == kBoth && allowed))) {
      if (ListPass(*work, *next, *lists, origins)) changed = true;
      std::swap(work, next);
    }
    if (!changed || work->text.size() > kMaxLength) break;
  }
  std::string& text = work->text;
  if (text.empty()) {
    out.Empty();
    return 0;
  }
  if (final && (allowed || text[0] == kOnceMark)) text = CleanUp(text);
  out = CString(std::move(text));
  return out.GetLength();
}

int StringTranslator::ReadLine(std::istream& in, CString& out, const ValueTable* values,
                               const TranslationListSource* lists, Mode mode, bool final) {
  if (!ReadDefinitionLine(in, line_)) return -1;
  return Translate(CString(line_), out, values, lists, mode, final);
}
