#include "display/selection_paste.h"

#include "display/clipboard_text.h"

namespace win::display {
namespace {

using Event = SelectionPasteLink::Event;
using Kind = SelectionPasteLink::Kind;

struct Received {
  Kind kind = Kind::Other;
  std::string bytes;
};

enum class Outcome { Ok, Refused, Failed };

// What is left of a wait of `waitMs` begun at `start`: the unsigned
// difference of the tick counts is the time passed, also across their wrap.
DWORD Left(SelectionPasteLink& link, DWORD start, DWORD waitMs) {
  const DWORD passed = link.Now() - start;
  return passed >= waitMs ? 0 : waitMs - passed;
}

// Waits for the awaited event until the wait begun at `start` is over; what
// came already is taken even then.
Event Await(SelectionPasteLink& link, SelectionPasteLink::Awaited awaited, DWORD start, DWORD waitMs) {
  DWORD left = Left(link, start, waitMs);
  for (;;) {
    const Event event = link.Wait(awaited, left);
    if (event != Event::Nothing) return event;
    left = Left(link, start, waitMs);
    if (left == 0) return Event::Nothing;
  }
}

bool ReadIncremental(SelectionPasteLink& link, DWORD start, DWORD waitMs, SelectionTransfer& transfer, Received* out) {
  for (;;) {
    if (Await(link, SelectionPasteLink::Awaited::Piece, start, waitMs) == Event::Nothing) return false;
    SelectionTransfer::Step step = SelectionTransfer::Step::Failed;
    Kind kind = Kind::Other;
    const bool read = link.Read(transfer.PieceWords(), [&](Kind k, const SelectionProperty& p) {
      kind = k;
      step = transfer.Piece(p);
    });
    if (!read || step == SelectionTransfer::Step::Failed) return false;
    if (step == SelectionTransfer::Step::Done) {  // the empty piece ends the transfer
      out->kind = kind;
      out->bytes = transfer.TakeBytes();
      return true;
    }
    // A transfer that keeps coming is not cut short; each piece has the
    // whole wait.
    start = link.Now();
  }
}

Outcome Request(SelectionPasteLink& link, SelectionPasteLink::Target target, DWORD start, DWORD waitMs, size_t maxBytes,
                Received* out) {
  link.Ask(target);
  const Event answer = Await(link, SelectionPasteLink::Awaited::Answer, start, waitMs);
  if (answer == Event::Nothing) return Outcome::Failed;
  if (answer != Event::Answered) return Outcome::Refused;
  SelectionTransfer transfer(maxBytes);
  SelectionTransfer::Step step = SelectionTransfer::Step::Refused;
  const bool read = link.Read(transfer.AnswerWords(), [&](Kind kind, const SelectionProperty& p) {
    out->kind = kind;
    step = transfer.Answer(p, kind == Kind::Incremental);
  });
  if (!read) return Outcome::Refused;
  // Deleting the answer's property asked an incremental owner for its
  // first piece.
  if (step == SelectionTransfer::Step::More)
    return ReadIncremental(link, start, waitMs, transfer, out) ? Outcome::Ok : Outcome::Failed;
  out->bytes = transfer.TakeBytes();
  return step == SelectionTransfer::Step::Done ? Outcome::Ok : Outcome::Refused;
}

}  // namespace

std::optional<std::string> PasteSelection(SelectionPasteLink& link, DWORD waitMs, size_t maxBytes) {
  const DWORD start = link.Now();
  for (const auto target : {SelectionPasteLink::Target::Utf8, SelectionPasteLink::Target::Latin1}) {
    Received got;
    const Outcome outcome = Request(link, target, start, waitMs, maxBytes, &got);
    if (outcome == Outcome::Failed) return std::nullopt;
    if (outcome == Outcome::Refused) continue;
    return got.kind == Kind::Utf8 ? ClipboardTextFromUtf8(got.bytes) : ClipboardTextFromLatin1(got.bytes);
  }
  return std::nullopt;
}

}  // namespace win::display
