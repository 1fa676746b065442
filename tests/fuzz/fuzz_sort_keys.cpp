// fuzz-libs: zemra_core
//
// Input: a sort order (up to the first line feed), then the attribute
// records of a collection's members as a server sends them, parted by NUL
// bytes. Each member's sort questions are answered from its record (the
// first record of an id stands for every member of that id). What
// must hold: the members sorted keep each id once and stand in key order;
// for two members in a row, the key of every letter in descending order
// ("-" before it) is the reverse of the ascending one (for values of
// text); and sequence
// numbers order as the numbers C's strtoll reads (held within 32 bits).
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/records/attr_record.h"
#include "core/sort/sort_order.h"
#include "core/strings/entities.h"
#include "fuzz_check.h"

namespace {

class Member : public SortableObject {
 public:
  explicit Member(const std::string& record) : record_(CString(record)) {}
  CString sortAttribute(const char* key) override { return record_.getAttribute(key); }
  CString sortIdentifier() override {
    CString id = record_.getAttribute("ObjectID=");
    id.MakeLower();
    return id;
  }
  CString sortTitle() override { return DecodeEntities(record_.getAttribute("Title=")); }
  CString sortType() override { return record_.getAttribute("Type="); }
  CString sortScore() override { return record_.getAttribute("Score="); }
  int sortClassCode() override { return 4; }

 private:
  AttrRecord record_;
};

class Entry : public SortableMember {
 public:
  explicit Entry(Member* member) : member_(member) {}
  SortableObject* sortObject() const override { return member_; }

 private:
  Member* member_;
};

bool Less(const CString& a, const CString& b) { return !SortKeyLessOrEqual(b, a); }

long long Sequence(Member& m) {
  const long long n = std::strtoll(m.sortAttribute("Sequence=").c_str(), nullptr, 10);
  return n > INT32_MAX ? INT32_MAX : n < INT32_MIN ? INT32_MIN : n;
}

// A part value that a descending key reverses: one without 0x81, which
// Windows-1252 leaves unassigned and which shares the euro sign's place
// there.
bool Reversible(const CString& key) { return key.Find('\x81') < 0; }

void CheckPair(Member& a, Member& b) {
  for (const char letter : std::string("#ACEOIPSTtX")) {
    const CString up(letter);
    const CString down = "-" + up;
    const CString ka = BuildSortKey(a, up), kb = BuildSortKey(b, up);
    if (!Reversible(ka) || !Reversible(kb)) continue;
    if (Less(ka, kb)) check(Less(BuildSortKey(b, down), BuildSortKey(a, down)));
    if (Less(kb, ka)) check(Less(BuildSortKey(a, down), BuildSortKey(b, down)));
  }
  const long long na = Sequence(a), nb = Sequence(b);
  const CString ka = BuildSortKey(a, "#"), kb = BuildSortKey(b, "#");
  check(Less(ka, kb) == (na < nb) && Less(kb, ka) == (nb < na));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string order = input.substr(0, lineEnd);
  std::vector<std::unique_ptr<Member>> members;
  for (std::size_t from = lineEnd == std::string::npos ? input.size() : lineEnd + 1; from < input.size();) {
    std::size_t nul = input.find('\0', from);
    if (nul == std::string::npos) nul = input.size();
    members.push_back(std::make_unique<Member>(input.substr(from, nul - from)));
    from = nul + 1;
  }
  for (std::size_t i = 0; i + 1 < members.size(); ++i) CheckPair(*members[i], *members[i + 1]);

  // One object to an id, as the object cache gives them: a record whose id
  // came before stands for that object again.
  SetSortOrder(CString(order));
  List list;
  std::map<std::string, Member*> ids;
  for (const auto& m : members) {
    Member* object = ids.emplace(m->sortIdentifier().str(), m.get()).first->second;
    list.append(new Entry(object));
  }
  check(SortMembers(list));
  check(GetSortOrder() == CString(order));
  std::set<std::string> kept;
  const Entry* previous = nullptr;
  for (ListElement* e = list.first(); e; e = e->next()) {
    const auto* entry = static_cast<const Entry*>(e);
    check(kept.insert(entry->sortObject()->sortIdentifier().str()).second);
    if (previous) check(previous->lessOrEqual(*entry));
    previous = entry;
  }
  check(kept.size() == ids.size());
  list.clearAndDelete();
  return 0;
}
