#include "storage/index/btree_node.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include "core/services/le_numbers.h"
#include "storage/index/block_bytes.h"
#include "storage/index/index_entry.h"
#include "storage/index/node_seal.h"

int BTreeNode::compare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool BTreeNode::mayBeLongKeyText(std::string_view bytes) {
  // A new block's fill, this many bytes in a row, was never written.
  constexpr BYTE kUnused = 0xA1;
  constexpr int kUnusedRun = 4;
  int run = 0;
  for (const char c : bytes) {
    // A flags byte, a value's or a child number's high byte, a cleared byte.
    if (static_cast<BYTE>(c) < 0x20) return false;
    if ((run = static_cast<BYTE>(c) == kUnused ? run + 1 : 0) >= kUnusedRun) return false;
  }
  return true;
}

int BTreeNode::maxKeyLength(int blockSize) {
  int bands = blockSize / 256 + 1;
  // One leaf entry of k bytes fits an empty leaf while k + 7 < blockSize -
  // 8 - N (an inner node holding only its first entry takes it too).
  return std::min(static_cast<int>(kMaxKeyBytes), blockSize - 16 - bands);
}

WORD BTreeNode::type() const { return wordAt(p_, kTypeAt); }
WORD BTreeNode::next() const { return wordAt(p_, kNextAt); }
void BTreeNode::setNext(WORD block) { setWordAt(p_, kNextAt, block); }
int BTreeNode::count() const { return wordAt(p_, kCountAt); }
void BTreeNode::setCount(int n) { setWordAt(p_, kCountAt, static_cast<WORD>(n)); }

void BTreeNode::init(WORD type) {
  setWordAt(p_, kTypeAt, type);
  setWordAt(p_, kNextAt, 0);
  setWordAt(p_, kSpareAt, 0);
  setCount(0);
  rebuildBands();
}

int BTreeNode::keyEnd(int i) const {
  if (i <= 0) return 0;
  if (wide()) return (*ends_)[static_cast<size_t>(i)];
  return bandedEnd(i);
}

int BTreeNode::bandedEnd(int i) const {
  if (i <= 0) return 0;
  int bands = bandBytes();
  int passed = 0;
  while (passed < bands && p_[kBandsAt + passed] < i) ++passed;
  return 256 * passed + lengthByte(i);
}

int BTreeNode::entryOffset(int i) const { return kBandsAt + bandBytes() + keyEnd(i - 1) + fixedSize() * (i - 1); }

std::string_view BTreeNode::key(int i) const {
  int start = keyEnd(i - 1);
  int end = keyEnd(i);
  int at = kBandsAt + bandBytes() + start + fixedSize() * i;
  return std::string_view(reinterpret_cast<const char*>(p_ + at), static_cast<size_t>(end - start));
}

BYTE BTreeNode::flags(int i) const { return p_[entryOffset(i)]; }
BYTE BTreeNode::highFlags(int i) const { return p_[entryOffset(i) + 1]; }

DWORD BTreeNode::value(int i) const {
  const BYTE* q = p_ + entryOffset(i) + 2;
  return getLongLE(q);
}

void BTreeNode::setLeafEntry(int i, BYTE flags, BYTE highFlags, DWORD value) {
  BYTE* q = p_ + entryOffset(i);
  putByte(q, flags);
  putByte(q, highFlags);
  putLongLE(q, value);
}

WORD BTreeNode::child(int i) const { return wordAt(p_, entryOffset(i)); }

bool BTreeNode::fits(int keyLength) const {
  int n = count();
  if (n >= kMaxEntries) return false;
  int f = fixedSize();
  int free = size_ - kBandsAt - bandBytes() - keyEnd(n) - n * (f + 1);
  // A leaf this program sealed keeps room for its seal after its entries
  // (another program's splits as the format does, where this program's
  // insert fills it); a key that fills a leaf alone gets one of its own.
  const int seal = isLeaf() && n > 0 && NodeSeal::standsAt(p_, size_, entryOffset(n + 1)) ? NodeSeal::kBytes : 0;
  return keyLength + 1 + f + seal < free;
}

int BTreeNode::lowerBound(std::string_view k, int from) const {
  int lo = from, hi = count() + 1;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (compareAt(mid, k) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

int BTreeNode::childIndex(std::string_view k) const {
  // The first entry from 2 on whose key is after `k`; the one before it.
  int lo = 2, hi = count() + 1;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    if (compareAt(mid, k) <= 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo - 1;
}

int BTreeNode::childIndexBefore(std::string_view k) const {
  // The first entry from 2 on whose key is not before `k`; the one before it.
  return std::max(1, lowerBound(k, 2) - 1);
}

void BTreeNode::insertEntry(int at, const BYTE* fixed, std::string_view k) {
  int n = count();
  int f = fixedSize();
  int len = static_cast<int>(k.size());
  int before = keyEnd(at - 1);
  int start = entryOffset(at);
  int end = entryOffset(n + 1);
  std::memmove(p_ + start + f + len, p_ + start, static_cast<size_t>(end - start));
  std::memcpy(p_ + start, fixed, static_cast<size_t>(f));
  if (len) std::memcpy(p_ + start + f, k.data(), static_cast<size_t>(len));
  // The key ends are kept once the length bytes no longer tell them.
  if (ends_ && (wide() || len > 255)) {
    if (!wide())
      for (int i = 0; i <= n; ++i) ends_->push_back(static_cast<WORD>(bandedEnd(i)));
    ends_->insert(ends_->begin() + at, static_cast<WORD>(before + len));
    for (size_t i = static_cast<size_t>(at) + 1; i < ends_->size(); ++i)
      (*ends_)[i] = static_cast<WORD>((*ends_)[i] + len);
  }
  // Length bytes of entries at..n move one place down and grow by the key.
  for (int i = n; i >= at; --i) p_[size_ - (i + 1)] = static_cast<BYTE>(p_[size_ - i] + len);
  p_[size_ - at] = static_cast<BYTE>(before + len);
  setCount(n + 1);
  rebuildBands();
  markWide();
}

void BTreeNode::keepFirst(int n) {
  if (wide()) {
    ends_->resize(static_cast<size_t>(n) + 1);
    // Keys all shorter than 256 bytes are told by the length bytes again.
    bool longKey = false;
    for (int i = 1; i <= n; ++i)
      longKey = longKey || (*ends_)[static_cast<size_t>(i)] - (*ends_)[static_cast<size_t>(i) - 1] > 255;
    if (!longKey) ends_->clear();
  }
  setCount(n);
  rebuildBands();
  markWide();
}

namespace {

// A mark's check of its keys: the count, L(1)..L(n) and every byte of each
// key as the mark reads them, 16 bits in the last three bytes of the band
// table with a parity byte, where the table ends before them. The format
// keeps the bytes after the table's end as they were, so another program's
// change that keeps the spare field leaves the check behind, no longer
// fitting but by a chance of 1 in 65,536 a placing (8 bits let a few
// histories in thousands through). The key bytes count because such a
// change can keep the count and every length byte: a key 256 letters
// shorter in the place of a long one, whose tail it leaves after it, or an
// entry it put after its reading of a long key and moved on again, left
// inside the key's tail. A table that reaches into them, a byte of them
// changed (the parity does not hold), and marks written before there was
// one leave no check: the nibble's check alone stands then, with the bytes
// after the entries (see decode). So do checks of an older kind (of the
// ends alone, or of the first and last eight bytes of each key), whose
// parities are not this one's (a parity of each kind would let one changed
// byte turn a check into one of another kind, which no reading fits).
constexpr int kEndsCheckBytes = 3;

// Where the check lies in the block, or 0 where the band table leaves no
// room for one before it.
int endsCheckAt(const BYTE* block, int blockSize) {
  const int bands = blockSize / 256 + 1;
  for (int i = 0; i + kEndsCheckBytes < bands; ++i)
    if (block[BTreeNode::kBandsAt + i] == BTreeNode::kBandEnd) return BTreeNode::kBandsAt + bands - kEndsCheckBytes;
  return 0;
}

BYTE parityOf(BYTE low, BYTE high) { return static_cast<BYTE>(~(low ^ high) ^ 0xC6); }

// In 512-byte blocks the band table's three bytes never leave room for
// that check, and another program's change that keeps the count and every
// length byte there (a key of the same banded length in a long key's
// place, its tail left after it) fits the nibble's check for certain. Where
// the table ends at its first byte, the two after it keep 8 bits of the
// check and a parity byte: such a change fits them by a chance of 1 in 256.
// The parity's high bit is set, which no stale band table entry of such a
// block has (it holds fewer than 128 entries but for inner nodes of short
// keys), so that marks written before there was one keep none.
int shortCheckAt(const BYTE* block, int blockSize) {
  return blockSize / 256 + 1 == 3 && block[BTreeNode::kBandsAt] == BTreeNode::kBandEnd ? BTreeNode::kBandsAt + 1 : 0;
}

BYTE shortCheckOf(WORD check) { return static_cast<BYTE>(check ^ check >> 8); }

BYTE shortParityOf(BYTE check) { return static_cast<BYTE>((check ^ 0x5B) | 0x80); }

// `ends`: L(0)..L(n); `keyOf(i)`: key i as they place it.
template <class Ends, class KeyOf>
WORD checkOf(const Ends& ends, const KeyOf& keyOf) {
  std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(ends.size());
  auto add = [&h](unsigned byte) { h = (h ^ (byte & 0xFF)) * 16777619u; };
  for (size_t i = 1; i < ends.size(); ++i) {
    add(static_cast<unsigned>(ends[i]));
    add(static_cast<unsigned>(ends[i]) >> 8);
    for (const char byte : keyOf(static_cast<int>(i))) add(static_cast<BYTE>(byte));
  }
  return static_cast<WORD>(h ^ h >> 16);
}

}  // namespace

void BTreeNode::markWide() {
  if (!ends_) return;
  const int extra = wide() ? (keyEnd(count()) - bandedEnd(count())) / 256 : 0;
  const int low = size_ <= kCheckedMarkBlocks ? markCheck() << 4 | extra : extra;
  const bool region = wordAt(p_, kSpareAt) >> 8 == kRegionMark;
  setWordAt(p_, kSpareAt, static_cast<WORD>(region ? kRegionMark << 8 | low : extra > 0 ? kWideMark << 8 | low : 0));
  // What the entries left behind goes, so that no reading by the mark can
  // take a key on into it. Without a mark, a NUL after the last entry does
  // as much where what follows could be read as the rest of a longer key
  // (a reader takes a long last key whole by the text after it): a key
  // this program wrote short in a leaf that once held a longer one, whose
  // tail is still there, would read as that key (and bound the part above
  // it so). A fresh block's fill is left as the format's writer leaves it.
  const int end = entryOffset(count() + 1);
  const int lengths = size_ - count();
  if (extra > 0 && size_ <= kCheckedMarkBlocks) {
    if (end < lengths) std::memset(p_ + end, 0, static_cast<size_t>(lengths - end));
  } else if (count() > 0 && end + 256 <= lengths &&
             mayBeLongKeyText(std::string_view(reinterpret_cast<const char*>(p_ + end), 256))) {
    p_[end] = 0;
  }
  if (const int at = extra > 0 ? endsCheckAt(p_, size_) : 0) {
    setWordAt(p_, at, checkOf(*ends_, [this](int i) { return key(i); }));
    p_[at + 2] = parityOf(p_[at], p_[at + 1]);
  } else if (const int shortAt = extra > 0 ? shortCheckAt(p_, size_) : 0) {
    p_[shortAt] = shortCheckOf(checkOf(*ends_, [this](int i) { return key(i); }));
    p_[shortAt + 1] = shortParityOf(p_[shortAt]);
  }
}

int BTreeNode::markCheck() const {
  unsigned sum = static_cast<unsigned>(count());
  for (int i = 1; i <= count(); ++i) sum = sum * 31 + static_cast<unsigned>(bandedEnd(i));
  return static_cast<int>(sum % 15) + 1;
}

void BTreeNode::markRegion() {
  setWordAt(p_, kSpareAt, static_cast<WORD>(kRegionMark << 8));
  markWide();
}

bool BTreeNode::markFits(const BYTE* block, int blockSize) {
  const int low = wordAt(block, kSpareAt) & 0xFF;
  if (blockSize > kCheckedMarkBlocks || low >> 4 == 0) return true;
  if (wordAt(block, kCountAt) > kMaxEntries) return false;
  // Only read here: the node's bytes are not changed.
  const BTreeNode node(const_cast<BYTE*>(block), blockSize);
  return low >> 4 == node.markCheck();
}

bool BTreeNode::markedRegion(const BYTE* block, int blockSize) {
  const WORD spare = wordAt(block, kSpareAt);
  // Always written with its check, where the block has room for one.
  const bool checked = blockSize > kCheckedMarkBlocks || (spare & 0xF0) != 0;
  return spare >> 8 == kRegionMark && checked && markFits(block, blockSize);
}

int BTreeNode::markedExtra(const BYTE* block, int blockSize) {
  const WORD spare = wordAt(block, kSpareAt);
  if (spare >> 8 != kWideMark && spare >> 8 != kRegionMark) return 0;
  if (!markFits(block, blockSize)) return 0;
  return blockSize > kCheckedMarkBlocks ? spare & 0xFF : spare & 0x0F;
}

int BTreeNode::compareAt(int i, std::string_view k) const { return compare(key(i), k); }

void BTreeNode::rebuildBands() {
  int n = count();
  int bands = bandBytes();
  int used = 0;
  for (int i = 2; i <= n && used < bands; ++i)
    if (lengthByte(i - 1) > lengthByte(i)) p_[kBandsAt + used++] = static_cast<BYTE>(i - 1);
  if (used < bands) p_[kBandsAt + used] = kBandEnd;
}

namespace {

// The layouts a node's bytes allow: each entry's key as long as the length
// bytes say, or 256 or 512 bytes longer, as far as the block and the key
// limit allow. A layout holds when the entries it makes lie within the
// block, its keys are in order, an inner node's first key is empty and its
// children lie within the file, and a leaf's flags and chain ids are ones
// the format writes. Keys longer than the length bytes tell are taken only
// where they are texts (no byte below a space, as an entry's fixed part
// holds), and no more of them than needed.
class Layouts {
 public:
  Layouts(const BYTE* block, int blockSize, bool leaf, int count, int bands, WORD lastBlock,
          const BTreeNode::Bounds* bounds)
      : p_(block), size_(blockSize), leaf_(leaf), n_(count), bands_(bands), lastBlock_(lastBlock), bounds_(bounds) {}

  // Whether the layout of key ends `ends` (L(0) .. L(n)) holds; `texts` asks
  // that no key hold a NUL.
  bool holds(const std::vector<int>& ends, bool texts) const {
    for (int i = 1; i <= n_; ++i)
      if (!entryHolds(ends, i, texts)) return false;
    return true;
  }

  // Whether a whole layout is the one sought (of key ends L(0)..L(n)).
  using Accept = std::function<bool(const std::vector<int>&)>;

  // A layout with `extra` multiples of 256 added to key lengths that holds
  // (with `texts`, whose long keys are texts) and that `accept` takes, where
  // given; false when none does, or the search grew too long.
  bool find(const std::vector<int>& lengths, int extra, bool texts, std::vector<int>& ends, bool plausible = false,
            const Accept* accept = nullptr) {
    ends.assign(static_cast<size_t>(n_) + 1, 0);
    steps_ = 0;
    texts_ = texts;
    plausible_ = plausible;
    accept_ = accept;
    return place(lengths, 1, extra, ends);
  }

  // Whether no leaf entry of the layout has a fixed part of six text bytes:
  // where the band table reads a long key short, the entries after it are
  // read from inside its text, and a flag byte, a kind and a value as
  // written hold a byte below a printable one.
  bool plausible(const std::vector<int>& ends) const {
    if (!leaf_) return true;
    for (int i = 1; i <= n_; ++i)
      if (!fixedPartPlausible(ends, i)) return false;
    return true;
  }

  // Whether separators may read as the empty key from here on.
  void allowEmptySeparators() { emptySeparators_ = true; }

  int fixed() const { return leaf_ ? BTreeNode::kLeafFixed : BTreeNode::kInnerFixed; }
  // Where the fixed part of entry i begins when L(i - 1) is `before`.
  int entryStart(int before, int i) const { return BTreeNode::kBandsAt + bands_ + before + fixed() * (i - 1); }
  // Key i of the layout of key ends `ends`, which lies within the block.
  std::string_view keyOf(const std::vector<int>& ends, int i) const {
    const int at = entryStart(ends[static_cast<size_t>(i) - 1], i) + fixed();
    return std::string_view(reinterpret_cast<const char*>(p_ + at),
                            static_cast<size_t>(ends[static_cast<size_t>(i)] - ends[static_cast<size_t>(i) - 1]));
  }

 private:
  static constexpr long kMostSteps = 100000;

  bool fixedPartPlausible(const std::vector<int>& ends, int i) const {
    const int start = entryStart(ends[static_cast<size_t>(i) - 1], i);
    for (int b = 0; b < fixed(); ++b)
      if (p_[start + b] < 0x20) return true;
    return false;
  }

  bool entryHolds(const std::vector<int>& ends, int i, bool texts) const {
    const int length = ends[static_cast<size_t>(i)] - ends[static_cast<size_t>(i) - 1];
    if (length < 0 || length > BTreeNode::maxKeyLength(size_)) return false;
    const int start = entryStart(ends[static_cast<size_t>(i) - 1], i);
    // The entries and the length bytes of all n of them fit the block.
    if (entryStart(ends[static_cast<size_t>(i)], i + 1) + (n_ - i) * fixed() + n_ > size_) return false;
    const std::string_view key = keyOf(ends, i);
    // A key longer than the band table tells is taken to be a text, not a
    // run of other bytes read past its end: of a fresh block, or of an
    // entry a split left after the last one (an inner node's child number
    // holds no NUL where it is above 255).
    if (texts && length > 255 && !BTreeNode::mayBeLongKeyText(key)) return false;
    if (leaf_) {
      const BYTE flags = p_[start];
      // A deleted entry has its chain and its two other flags cleared; a
      // chain's id names a slot of a chain block.
      if ((flags & IndexEntry::kDeleted) && (flags & 0x0E)) return false;
      if (!(flags & IndexEntry::kDeleted) && (flags & IndexEntry::kChained)) {
        const DWORD id = static_cast<DWORD>(p_[start + 2]) | static_cast<DWORD>(p_[start + 3]) << 8 |
                         static_cast<DWORD>(p_[start + 4]) << 16 | static_cast<DWORD>(p_[start + 5]) << 24;
        const DWORD slot = id >> 16;
        if ((id & 0xFFFF) == 0 || slot < 1 || slot > static_cast<DWORD>((size_ - 4) / 6 - 1)) return false;
      }
      // Keys in order. Twins of a key may stand side by side, live or not:
      // the format's insert puts a new entry before the first of its key
      // when that one was deleted, even where a live one follows it, which
      // its look-up did not reach.
      if (i >= 2 && BTreeNode::compare(keyOf(ends, i - 1), key) > 0) return false;
      // No key is empty: one that reads so is one of 256 or 512 bytes the
      // band table cannot tell, unless nothing else reads.
      if (length == 0 && !emptySeparators_) return false;
    } else {
      const WORD child = static_cast<WORD>(p_[start] | p_[start + 1] << 8);
      if (child == 0 || child > lastBlock_) return false;
      if (i == 1 && length != 0) return false;
      // A separator read as the empty key would bound the first child's
      // keys to the empty one: one of 256 or 512 bytes read short.
      if (i >= 2 && length == 0 && !emptySeparators_) return false;
      if (i >= 3 && BTreeNode::compare(keyOf(ends, i - 1), key) > 0) return false;
    }
    if (bounds_ && (leaf_ || i >= 2)) {
      if ((i == (leaf_ ? 1 : 2)) && BTreeNode::compare(key, bounds_->low) < 0) return false;
      if (bounds_->bounded && BTreeNode::compare(key, bounds_->high) > 0) return false;
    }
    return true;
  }

  bool place(const std::vector<int>& lengths, int i, int extra, std::vector<int>& ends) {
    if (++steps_ > kMostSteps) return false;
    if (i > n_) return extra == 0 && (!accept_ || (*accept_)(ends));
    for (int more = 0; more <= std::min(extra, 2); ++more) {
      ends[static_cast<size_t>(i)] = ends[static_cast<size_t>(i) - 1] + lengths[static_cast<size_t>(i)] + 256 * more;
      if (!entryHolds(ends, i, texts_) || (plausible_ && leaf_ && !fixedPartPlausible(ends, i))) continue;
      if (place(lengths, i + 1, extra - more, ends)) return true;
    }
    return false;
  }

  const BYTE* p_;
  int size_;
  bool leaf_;
  int n_;
  int bands_;
  WORD lastBlock_;
  const BTreeNode::Bounds* bounds_;
  long steps_ = 0;
  bool texts_ = true;
  bool plausible_ = false;
  const Accept* accept_ = nullptr;
  bool emptySeparators_ = false;
};

}  // namespace

bool BTreeNode::decode(const BYTE* block, int blockSize, KeyEnds& ends, WORD lastBlock, const Bounds* bounds) {
  ends.clear();
  WORD type = wordAt(block, kTypeAt);
  if (type != kInner && type != kLeaf) return false;
  int n = wordAt(block, kCountAt);
  if (n > kMaxEntries || (type == kInner && n == 0)) return false;
  BTreeNode node(const_cast<BYTE*>(block), blockSize);
  int bands = node.bandBytes();
  if (n == 0) return true;
  // The band table must be the one the length bytes call for.
  int used = 0;
  for (int i = 2; i <= n; ++i) {
    if (node.lengthByte(i - 1) <= node.lengthByte(i)) continue;
    if (used >= bands || block[kBandsAt + used] != i - 1) return false;
    ++used;
  }
  if (used < bands && block[kBandsAt + used] != kBandEnd) return false;
  std::vector<int> banded(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) banded[static_cast<size_t>(i)] = node.bandedEnd(i);
  std::vector<int> lengths(static_cast<size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i)
    lengths[static_cast<size_t>(i)] = banded[static_cast<size_t>(i)] - banded[static_cast<size_t>(i) - 1];
  Layouts layouts(block, blockSize, type == kLeaf, n, bands, lastBlock, bounds);
  std::vector<int> found;
  auto take = [&] {
    for (int e : found) ends.push_back(static_cast<WORD>(e));
    return true;
  };
  // A node this program wrote with long keys says how many multiples of
  // 256 the band table leaves out. Another program may have changed it
  // since, keeping the spare field: where no such layout of text keys
  // holds, it is read as any other node.
  const int marked = markedExtra(block, blockSize);
  // A mark with a check is written with the bytes after the node's entries
  // cleared: a reading by it that leaves other bytes right after its last
  // entry reads a key on into bytes an old entry left (the mark's check
  // fitting another program's change by chance). Where the mark keeps a
  // check of its key ends, a reading by it must end its keys there. Where
  // the table leaves room for that check and none is there, the mark was
  // written while the table reached there and the table changed since
  // (another program's change made room, leaving its old bytes), or a byte
  // of the check changed: every byte after the reading's entries must be
  // as the mark left them, cleared (one zero byte may be an old entry's).
  const bool checkedMark =
      marked > 0 && blockSize <= kCheckedMarkBlocks && ((wordAt(block, kSpareAt) >> 4) & 0x0F) != 0;
  const int checkAt = marked > 0 ? endsCheckAt(block, blockSize) : 0;
  const bool endsChecked = checkAt > 0 && block[checkAt + 2] == parityOf(block[checkAt], block[checkAt + 1]);
  const int shortAt = marked > 0 && checkAt == 0 ? shortCheckAt(block, blockSize) : 0;
  const bool shortChecked = shortAt > 0 && block[shortAt + 1] == shortParityOf(block[shortAt]);
  const bool checkMissing = checkedMark && (checkAt > 0 ? !endsChecked : shortAt > 0 && !shortChecked);
  // The entries end where the count puts them, whichever keys are long.
  auto clearedAfter = [&](int extra) {
    if (!checkedMark) return true;
    const int end = layouts.entryStart(banded[static_cast<size_t>(n)] + 256 * extra, n + 1);
    if (!checkMissing) return end >= blockSize - n || block[end] == 0;
    // The seal this program's writer leaves after the entries is theirs.
    const int from = NodeSeal::standsAt(block, blockSize, end) ? end + NodeSeal::kBytes : end;
    for (int at = from; at < blockSize - n; ++at)
      if (block[at] != 0) return false;
    return true;
  };
  // A reading by the mark: its placings are tried until one ends its keys
  // where the check says.
  const Layouts::Accept endsFit = [&](const std::vector<int>& e) {
    const WORD check = checkOf(e, [&](int i) { return layouts.keyOf(e, i); });
    return endsChecked ? check == wordAt(block, checkAt) : shortCheckOf(check) == block[shortAt];
  };
  auto byMark = [&](int extra, bool texts, bool plausible) {
    return clearedAfter(extra) &&
           layouts.find(lengths, extra, texts, found, plausible, endsChecked || shortChecked ? &endsFit : nullptr);
  };
  // The bytes a layout may take beyond the band table's: up to the length
  // bytes.
  const int room = blockSize - layouts.entryStart(banded[static_cast<size_t>(n)], n + 1) - n;
  const Layouts unbounded(block, blockSize, type == kLeaf, n, bands, lastBlock, nullptr);
  auto bandHoldsWithoutBounds = [&] { return unbounded.holds(banded, false); };
  auto plausibleWithoutBounds = [&] {
    Layouts any = unbounded;
    std::vector<int> placed;
    if (bandHoldsWithoutBounds() && any.plausible(banded)) return true;
    for (int extra = 1; extra <= room / 256; ++extra)
      if (any.find(lengths, extra, true, placed, true)) return true;
    return false;
  };
  // Separators read as the empty key only where nothing else reads: keys
  // that are empty.
  for (const bool emptySeparators : {false, true}) {
    if (emptySeparators) layouts.allowEmptySeparators();
    // The mark tells how many keys are long, not which: the placing whose
    // leaf entries after a long key are not read from inside its text
    // first.
    if (marked > 0 && byMark(marked, true, true)) return take();
    // A mark whose count no longer gives the ends its check keeps (a byte of
    // the spare field changed) is read by the count that does.
    for (int extra = 1; endsChecked && extra <= room / 256; ++extra)
      if (extra != marked && byMark(extra, true, true)) return take();
    // Otherwise as the band table gives it, whenever that reading is well
    // formed, as any reader of the format reads it: so is every node of keys
    // shorter than 256 bytes, and one whose long key is its last (read short
    // then). Only where it is not are keys of 256 bytes or more looked for:
    // as few as make the node well formed, texts each (bytes of fixed parts
    // or of a fresh block read as a key are not). What the
    // block holds after the last entry never counts (a split leaves the old
    // entries there): no layout is tried that reaches further than the one
    // taken.
    const bool bandHolds = layouts.holds(banded, false);
    if (bandHolds && layouts.plausible(banded)) return true;
    if (marked > 0 && byMark(marked, false, true)) return take();
    // An inner node the band table reads well but for its bounds may end
    // with a long separator read short, or with one the bytes a split left
    // after the entries (text too) would read on. Read on, it is taken only
    // where it is then the separator above, read whole there: any other
    // reading on would be chosen by bytes no entry holds, and the format's
    // own search goes by the short one.
    if (bounds && type == kInner && bandHoldsWithoutBounds()) {
      const Layouts::Accept isLow = [&](const std::vector<int>& e) { return layouts.keyOf(e, n) == bounds->low; };
      if (n == 2)
        for (int extra = 1; extra <= room / 256; ++extra)
          if (layouts.find(lengths, extra, true, found, true, &isLow)) return take();
      return false;
    }
    // A reading whose leaf entries after a long key come from inside its
    // text gives way to one of longer keys whose entries do not: the band
    // table's, then the fewest longer keys; where none is, the band
    // table's reading stands, else the fewest longer keys that hold.
    for (int extra = 1; extra <= room / 256; ++extra)
      if (layouts.find(lengths, extra, true, found, true)) return take();
    // Bounds choose among plausible readings only: where one holds without
    // them, a reading of entries from inside a long key's text does not win
    // by meeting them (another program's key past its leaf's bound is no
    // reason to read the leaf from the wrong bytes).
    if (bounds && type == kLeaf && plausibleWithoutBounds()) return false;
    // A mark whose every placing reads an entry from inside a long key's
    // text is most likely one another program's change left behind (its
    // check can fit by chance): it counts only after every plausible
    // reading.
    if (marked > 0 && (byMark(marked, true, false) || byMark(marked, false, false))) return take();
    if (bandHolds) return true;
    for (int extra = 1; extra <= room / 256; ++extra)
      if (layouts.find(lengths, extra, true, found)) return take();
  }
  return false;
}

bool BTreeNode::check(const BYTE* block, int blockSize) {
  KeyEnds ends;
  return decode(block, blockSize, ends);
}
