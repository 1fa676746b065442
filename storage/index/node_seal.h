// A seal this program's writer leaves in a leaf it writes, right after the
// last entry, where the block has room: the count, the spare field, the
// next link, the last entry's length byte and the sum of all length bytes
// as written, and a hash of the entries as the node then read. The format
// keeps no check of a node, and a changed byte of its count, spare field or
// length bytes mostly leaves another well-formed leaf (fewer keys, a key
// read shorter or longer, a long key read by the band table): only what the
// writer said of the node tells that from a change a writer made.
//
// A writer of the format changes a leaf's count only by an insert, whose
// move of the entries writes over the seal, or by a split, which links the
// leaf to a new node; it changes no length byte without the count; a
// change of an entry in place (a delete, a value) changes the entries'
// bytes, whatever it does with the spare field. So a seal of the node's
// next link that fits the node's entries as they were, but with another
// count, spare field or length byte than the node has now, tells a changed
// byte. Readers that know nothing of it never read a node's bytes after its
// last entry; its first byte is a NUL, so no long key is read on into it.
#pragma once

#include "storage/index/btree_node.h"
#include "win/types.h"

class NodeSeal {
 public:
  static constexpr int kBytes = 14;

  // Writes the seal of a leaf read with `ends` (L(0)..L(n); none or empty:
  // as its band table tells them) after its last entry, where it has room.
  static void put(BYTE* block, int blockSize, const BTreeNode::KeyEnds* ends);
  // Whether a seal's bytes stand at `at` (not whether it fits the node).
  static bool standsAt(const BYTE* block, int blockSize, int at);

  enum class Says { kNothing, kWhole, kChanged };
  // What the seals in a leaf say of it: kChanged where one fits the node as
  // it was written and its count, spare field or a length byte differ from
  // the node's now; kWhole where one stands as the node is now; kNothing
  // where none is (another program's leaf, or one it changed since).
  static Says of(const BYTE* block, int blockSize, WORD lastBlock);
};
