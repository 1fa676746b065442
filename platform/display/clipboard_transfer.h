// What a paste takes in from the program that owns a selection: the
// property the owner writes its answer to, or, when the owner sends the
// text in pieces (an INCR answer), each piece until an empty one. Only
// 8-bit text read whole counts, and no more than a limit in all. Apart from
// the display, so that the reading can be checked without an X server.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace win::display {

// One read of a property (what XGetWindowProperty gives).
struct SelectionProperty {
  int format = 0;           // bits an item: 8, 16 or 32
  unsigned long count = 0;  // items read
  unsigned long after = 0;  // bytes left unread
  const unsigned char* data = nullptr;
};

class SelectionTransfer {
 public:
  enum class Step { Done, More, Refused, Failed };

  explicit SelectionTransfer(size_t maxBytes) : max_(maxBytes) {}

  // How many 32-bit words to read of the answer: the whole limit.
  long AnswerWords() const { return static_cast<long>(max_ / 4); }
  // The answer's property. Done with text read whole; More when it is
  // `incremental` (the pieces follow); Refused for anything else.
  Step Answer(const SelectionProperty& p, bool incremental) {
    bytes_.clear();
    if (incremental) return Step::More;
    if (p.after != 0 || p.format != 8) return Step::Refused;
    if (p.data) bytes_.assign(reinterpret_cast<const char*>(p.data), p.count);
    return Step::Done;
  }

  // How many words to read of the next piece: what is left of the limit
  // and one more, so that a piece past the limit shows.
  long PieceWords() const { return static_cast<long>((max_ - bytes_.size()) / 4 + 1); }
  // A piece of an incremental transfer: More after text, Done after the
  // empty piece that ends it; Failed for a piece not read whole, not of
  // 8-bit items, or past the limit.
  Step Piece(const SelectionProperty& p) {
    if (p.format != 8 || p.after != 0 || p.count > max_ - bytes_.size()) return Step::Failed;
    if (p.data) bytes_.append(reinterpret_cast<const char*>(p.data), p.count);
    return p.count == 0 ? Step::Done : Step::More;
  }

  const std::string& Bytes() const { return bytes_; }
  std::string TakeBytes() { return std::move(bytes_); }

 private:
  size_t max_;
  std::string bytes_;
};

}  // namespace win::display
