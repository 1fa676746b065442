// A paste from the program that owns a selection, apart from the display
// that carries it: the owner is asked for UTF-8 text, and for ISO 8859-1
// text when it refuses that; its answer is read whole, or piece by piece
// when it sends the text incrementally. The waits are bounded, measured as
// differences of a 32-bit tick count, so that they end in time also when
// the count wraps. Apart from the display, so that the waits and the
// reading can be checked without an X server and with a clock of a test's.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "display/clipboard_transfer.h"
#include "win/types.h"

namespace win::display {

// What a paste asks of the display that carries it.
class SelectionPasteLink {
 public:
  virtual ~SelectionPasteLink() = default;

  enum class Target { Utf8, Latin1 };
  // Asks the owner to write the selection, converted to `target`, to the
  // paste's property, which is emptied first.
  virtual void Ask(Target target) = 0;

  enum class Awaited { Answer, Piece };
  enum class Event { Nothing, Answered, Refused, Piece };
  // Waits at most `ms` for the owner's answer to the last Ask (Answered, or
  // Refused when it wrote nothing) or for the next piece it wrote, taking
  // in the display's other events meanwhile; returns as soon as one
  // comes, Nothing when none did (also sooner than `ms`).
  virtual Event Wait(Awaited awaited, DWORD ms) = 0;

  enum class Kind { Utf8, Incremental, Other };
  // Reads the paste's property, at most `words` 32-bit words of it, and
  // deletes it (which asks an incremental owner for its next piece); hands
  // its kind and what was read to `take`. False when it cannot be read.
  virtual bool Read(long words, const std::function<void(Kind, const SelectionProperty&)>& take) = 0;

  // Milliseconds on a clock that wraps at 32 bits, as GetTickCount does.
  virtual DWORD Now() = 0;
};

// The text pasted, in the program's form (Windows-1252, CR LF), or nullopt
// when the owner gives none: it refuses both forms, gives more than
// `maxBytes`, or lets `waitMs` pass without its answer (from the start) or
// its next piece (from the piece before).
std::optional<std::string> PasteSelection(SelectionPasteLink& link, DWORD waitMs, size_t maxBytes);

}  // namespace win::display
