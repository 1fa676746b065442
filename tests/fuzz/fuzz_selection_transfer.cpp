// fuzz-libs: zemra_platform
//
// Input: what another program writes when it answers a paste, read as an
// X server gives a property back. The first byte says whether the answer
// is incremental (INCR: pieces follow) and sets the limit of the transfer;
// then each property: a byte for its item size (8, 16 or 32 bits), two
// bytes of length, and its bytes. Each is read as the clipboard reads it,
// asking for as many words as the transfer says; the server gives at most
// that much and says how much is left. What must hold: a plain answer is
// taken whole when it is 8-bit text within the limit, else refused; an
// incremental one is the pieces in order up to the empty one that ends it,
// and fails at a piece that is not 8-bit or passes the limit; nothing held
// ever passes the limit.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/clipboard_transfer.h"
#include "fuzz_check.h"

namespace {

using win::display::SelectionProperty;
using win::display::SelectionTransfer;

struct Written {
  int format = 8;
  std::string bytes;
};

// The next property of the input; false at its end.
bool Next(const std::uint8_t*& p, const std::uint8_t* end, Written& out) {
  if (end - p < 3) return false;
  static const int kFormats[] = {8, 8, 16, 32};
  out.format = kFormats[p[0] % 4];
  const std::size_t length = p[1] | (p[2] << 8);
  p += 3;
  const std::size_t n = std::min<std::size_t>(length, static_cast<std::size_t>(end - p));
  out.bytes.assign(reinterpret_cast<const char*>(p), n);
  p += n;
  return true;
}

// XGetWindowProperty from offset 0 for `words` 32-bit words.
SelectionProperty Read(const Written& w, long words) {
  const std::size_t item = static_cast<std::size_t>(w.format / 8);
  const std::size_t asked = static_cast<std::size_t>(words) * 4;
  const std::size_t given = std::min(w.bytes.size(), asked) / item * item;
  SelectionProperty p;
  p.format = w.format;
  p.count = given / item;
  p.after = w.bytes.size() - given;
  p.data = reinterpret_cast<const unsigned char*>(w.bytes.data());
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool incremental = data[0] & 1;
  const std::size_t limit = (data[0] >> 1) * 5 + 1;
  const std::uint8_t* p = data + 1;
  const std::uint8_t* end = data + size;
  SelectionTransfer transfer(limit);

  Written answer;
  if (!Next(p, end, answer)) return 0;
  const SelectionTransfer::Step first = transfer.Answer(Read(answer, transfer.AnswerWords()), incremental);
  if (!incremental) {
    const bool whole = answer.format == 8 && answer.bytes.size() <= limit / 4 * 4;
    check(first == (whole ? SelectionTransfer::Step::Done : SelectionTransfer::Step::Refused));
    check(transfer.Bytes() == (whole ? answer.bytes : std::string()));
    return 0;
  }
  check(first == SelectionTransfer::Step::More && transfer.Bytes().empty());

  std::string expected;
  Written piece;
  while (Next(p, end, piece)) {
    const SelectionTransfer::Step step = transfer.Piece(Read(piece, transfer.PieceWords()));
    check(transfer.Bytes().size() <= limit);
    if (piece.format != 8 || piece.bytes.size() > limit - expected.size()) {
      check(step == SelectionTransfer::Step::Failed);
      return 0;
    }
    expected += piece.bytes;
    check(transfer.Bytes() == expected);
    check(step == (piece.bytes.empty() ? SelectionTransfer::Step::Done : SelectionTransfer::Step::More));
    if (piece.bytes.empty()) return 0;
  }
  return 0;
}
