// fuzz-libs: zemra_platform
//
// Input: a paste from another program's selection, the display and its
// clock played by the input. Four bytes give the tick count at the start
// (any, near its wrap among them) and one the limit of the transfer; then
// each wait of the paste takes the next byte as what happens meanwhile:
//   0: nothing comes; the clock moves by the next byte times 16 ms (also
//      past the wait asked for, as on a loaded machine);
//   1: what the paste waits for comes: for an answer, a byte says refused
//      (bit 0) and the property's kind (bits 1-2: UTF-8, incremental,
//      other); for a piece, a kind byte; then the property as a byte for
//      its item size (8, 16, 32 bits), two bytes of length and its bytes;
//   2: another event wakes the wait, no time passes;
//   3: the clock jumps by the next four bytes (a machine suspended).
// When the input ends, nothing comes any more and every wait passes whole.
// What must hold: no wait reaches past the time left of the paste's wait
// (from the start for the answers, from the last piece read for the next
// one), so the paste ends a wait after the owner stops, wherever the tick
// count stands; a text pasted is what the owner sent (the pieces in order),
// converted as its kind says, within the limit.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "display/clipboard_text.h"
#include "display/selection_paste.h"
#include "fuzz_check.h"

namespace {

using win::display::SelectionPasteLink;
using win::display::SelectionProperty;

constexpr DWORD kWaitMs = 1500;

class PlayedDisplay final : public SelectionPasteLink {
 public:
  PlayedDisplay(const std::uint8_t* p, const std::uint8_t* end, DWORD start)
      : p_(p), end_(end), now_(start), quietSince_(start) {}

  void Ask(Target) override {
    check(++asks_ <= 2);
    sent_.clear();
    property_.reset();
    incremental_ = false;
  }

  Event Wait(Awaited awaited, DWORD ms) override {
    // The time left of the paste's wait, and not a millisecond more.
    const DWORD passed = now_ - quietSince_;
    check(passed >= kWaitMs ? ms == 0 : ms <= kWaitMs - passed);
    if (p_ == end_) {
      now_ += std::max<DWORD>(ms, 1);
      return Event::Nothing;
    }
    switch (*p_++ % 4) {
      case 0: now_ += Byte() * 16u; return Event::Nothing;
      case 1: return Comes(awaited);
      case 2: return Event::Nothing;
      default: {
        DWORD jump = 0;
        for (int i = 0; i < 4; ++i) jump |= static_cast<DWORD>(Byte()) << (8 * i);
        now_ += jump;
        return Event::Nothing;
      }
    }
  }

  bool Read(long words, const std::function<void(Kind, const SelectionProperty&)>& take) override {
    if (!property_) return false;
    const Property written = *std::exchange(property_, std::nullopt);
    const std::size_t item = static_cast<std::size_t>(written.format / 8);
    const std::size_t given =
        std::min(written.bytes.size(), static_cast<std::size_t>(std::max(words, 0L)) * 4) / item * item;
    SelectionProperty p;
    p.format = written.format;
    p.count = given / item;
    p.after = written.bytes.size() - given;
    p.data = reinterpret_cast<const unsigned char*>(written.bytes.data());
    take(written.kind, p);
    kind_ = written.kind;
    // The incremental answer's own property says only how much follows.
    if (!(written.kind == Kind::Incremental && !incremental_)) sent_ += written.bytes;
    // A piece read starts the wait for the next one.
    if (incremental_) quietSince_ = now_;
    if (written.kind == Kind::Incremental) incremental_ = true;
    return true;
  }

  DWORD Now() override { return now_; }

  const std::string& sent() const { return sent_; }
  Kind kind() const { return kind_; }

 private:
  struct Property {
    Kind kind = Kind::Other;
    int format = 8;
    std::string bytes;
  };

  std::uint8_t Byte() { return p_ == end_ ? 0 : *p_++; }

  Event Comes(Awaited awaited) {
    const std::uint8_t how = Byte();
    static const Kind kKinds[] = {Kind::Utf8, Kind::Incremental, Kind::Other, Kind::Other};
    static const int kFormats[] = {8, 8, 16, 32};
    Property written;
    written.kind = kKinds[(how >> 1) % 4];
    written.format = kFormats[Byte() % 4];
    const std::size_t length = Byte() | (Byte() << 8);
    const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(end_ - p_));
    written.bytes.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    if (awaited == Awaited::Answer && (how & 1)) return Event::Refused;
    property_ = std::move(written);
    return awaited == Awaited::Answer ? Event::Answered : Event::Piece;
  }

  const std::uint8_t* p_;
  const std::uint8_t* end_;
  DWORD now_;
  DWORD quietSince_;  // when the wait the paste is in began
  int asks_ = 0;
  bool incremental_ = false;  // the answer was incremental: pieces are read now
  std::optional<Property> property_;
  std::string sent_;  // the text read since the last ask
  Kind kind_ = Kind::Other;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A short input leaves the rest of its header 0.
  std::uint8_t header[5] = {};
  const std::size_t headerSize = std::min(size, sizeof header);
  std::copy(data, data + headerSize, header);
  DWORD start = 0;
  for (int i = 0; i < 4; ++i) start |= static_cast<DWORD>(header[i]) << (8 * i);
  const std::size_t limit = header[4] * 5u + 1;
  PlayedDisplay display(data + headerSize, data + size, start);
  const std::optional<std::string> pasted = win::display::PasteSelection(display, kWaitMs, limit);
  if (!pasted) return 0;
  check(display.sent().size() <= limit);
  const bool utf8 = display.kind() == SelectionPasteLink::Kind::Utf8;
  check(*pasted == (utf8 ? win::display::ClipboardTextFromUtf8(display.sent())
                         : win::display::ClipboardTextFromLatin1(display.sent())));
  return 0;
}
