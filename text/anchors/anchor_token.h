// The token items that the server's anchors put into a document's stream:
// an anchor begins or ends, an inline picture, a background picture. Each
// carries the anchor's link record (borrowed from the document's list).
#pragma once

#include "text/tokenizer/token_items.h"

class AnchorRecord;

class AnchorToken : public TokenItem {
 public:
  enum SubKind : LONG { kBegin = 0, kEnd = 1, kInline = 2, kBackground = 3 };

  AnchorToken(LONG at, LONG kind, AnchorRecord* anchor) : TokenItem(at), subKind(kind), record(anchor) {}
  int Kind() const override { return kAnchorItem; }

  LONG subKind;
  AnchorRecord* record;
};
