// The X11 clipboard's paste from another program's selection, without an
// X server: against an owner the test plays on a clock of its own, the
// waits for the answer and for each piece end in their time wherever the
// 32-bit tick count stands, across its wrap too, and what the owner sends
// arrives whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/selection_paste.h"

namespace {

using namespace win::display;

constexpr DWORD kWait = 1500;
constexpr DWORD kNever = 0xFFFFFFFF;  // an owner's step that never comes

// What the owner does after each Ask, in order; then for an incremental
// answer each piece, the empty one last.
struct Reply {
  DWORD after = kNever;  // ms after the Ask
  bool refused = false;
  SelectionPasteLink::Kind kind = SelectionPasteLink::Kind::Utf8;
  std::string bytes;
};
struct Piece {
  DWORD after = kNever;  // ms after the previous piece was read (or the answer)
  std::string bytes;
};

class PlayedOwner final : public SelectionPasteLink {
 public:
  PlayedOwner(DWORD start, std::vector<Reply> replies, std::vector<Piece> pieces = {})
      : now_(start), replies_(std::move(replies)), pieces_(std::move(pieces)) {}

  void Ask(Target) override {
    ++asks_;
    due_ = asks_ <= replies_.size() ? Due(replies_[asks_ - 1].after) : std::nullopt;
    reading_ = nullptr;
  }

  Event Wait(Awaited awaited, DWORD ms) override {
    ++waits_;
    waited_ += ms;
    // A paste that waits on past its time is stopped here, told as a
    // refusal, so that the test fails rather than hangs.
    if (waited_ > 10 * kWait) {
      ADD_FAILURE() << "waited " << waited_ << " ms in all";
      return Event::Refused;
    }
    // Time passes up to the owner's step when that comes within `ms`.
    const bool comes = due_ && *due_ - now_ <= ms;
    now_ = comes ? *due_ : now_ + ms;
    if (!comes) return Event::Nothing;
    due_.reset();
    if (awaited == Awaited::Answer) {
      const Reply& reply = replies_[asks_ - 1];
      if (reply.refused) return Event::Refused;
      reading_ = &reply.bytes;
      kind_ = reply.kind;
      return Event::Answered;
    }
    reading_ = &pieces_[next_++].bytes;
    return Event::Piece;
  }

  bool Read(long words, const std::function<void(Kind, const SelectionProperty&)>& take) override {
    if (!reading_) return false;
    SelectionProperty p;
    p.format = 8;
    p.count = std::min<unsigned long>(reading_->size(), static_cast<unsigned long>(words) * 4);
    p.after = reading_->size() - p.count;
    p.data = reinterpret_cast<const unsigned char*>(reading_->data());
    take(kind_, p);
    reading_ = nullptr;
    // The answer or a piece read asks the owner for the next piece.
    if (next_ < pieces_.size()) due_ = Due(pieces_[next_].after);
    return true;
  }

  DWORD Now() override { return now_; }

  DWORD now_;
  int waits_ = 0;
  unsigned long long waited_ = 0;  // the waits asked for, in all

 private:
  std::optional<DWORD> Due(DWORD after) const {
    return after == kNever ? std::nullopt : std::optional<DWORD>(now_ + after);
  }

  std::vector<Reply> replies_;
  std::vector<Piece> pieces_;
  size_t asks_ = 0;
  size_t next_ = 0;
  std::optional<DWORD> due_;  // when the owner's next step comes
  const std::string* reading_ = nullptr;
  Kind kind_ = Kind::Other;
};

// Where the tick count stands when the paste starts: far from its wrap,
// and a little before it, so that the wait's end lies beyond it.
constexpr DWORD kStarts[] = {100000, kNever - 1599, kNever - 1000, kNever - 1, kNever, 0};

// An owner that never answers costs the wait, and not a millisecond more,
// wherever the count stands.
TEST(SelectionPaste, AnOwnerThatNeverAnswersCostsTheWaitAcrossTheTickCountsWrap) {
  for (const DWORD start : kStarts) {
    SCOPED_TRACE(start);
    PlayedOwner owner(start, {});
    EXPECT_EQ(PasteSelection(owner, kWait, 1024), std::nullopt);
    EXPECT_EQ(owner.now_ - start, kWait);
    EXPECT_EQ(owner.waited_, kWait);
  }
}

// The answer late in the wait arrives; refused UTF-8 text is asked for
// again as ISO 8859-1 within the same wait; text in pieces has the whole
// wait for each piece; a piece that stops coming ends the paste a wait
// after the last one.
TEST(SelectionPaste, AnswersAndPiecesArriveWithinTheirWaitsAcrossTheWrap) {
  using Kind = SelectionPasteLink::Kind;
  struct Case {
    const char* what;
    std::vector<Reply> replies;
    std::vector<Piece> pieces;
    std::optional<std::string> pasted;
    DWORD took;
  };
  const Case cases[] = {
      {"UTF-8 late in the wait", {{1499, false, Kind::Utf8, "caf\xc3\xa9\n"}}, {}, "caf\xe9\r\n", 1499},
      {"UTF-8 just too late", {{1501, false, Kind::Utf8, "late"}}, {}, std::nullopt, 1500},
      {"UTF-8 refused, then ISO 8859-1",
       {{200, true, Kind::Other, ""}, {1200, false, Kind::Other, "caf\xe9"}},
       {},
       "caf\xe9",
       1400},
      {"ISO 8859-1 after the wait",
       {{200, true, Kind::Other, ""}, {1301, false, Kind::Other, "x"}},
       {},
       std::nullopt,
       1500},
      {"pieces, each late in its wait",
       {{100, false, Kind::Incremental, ""}},
       {{1400, "ab"}, {1499, "cd"}, {1499, ""}},
       "abcd",
       100 + 1400 + 1499 + 1499},
      {"a piece that stops coming",
       {{100, false, Kind::Incremental, ""}},
       {{1400, "ab"}},
       std::nullopt,
       100 + 1400 + 1500},
  };
  for (const Case& c : cases)
    for (const DWORD start : kStarts) {
      SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(start));
      PlayedOwner owner(start, c.replies, c.pieces);
      EXPECT_EQ(PasteSelection(owner, kWait, 1024), c.pasted);
      EXPECT_EQ(owner.now_ - start, c.took);
    }
}

}  // namespace
