#include "index_walk.h"

#include "storage/index/btree.h"

namespace index_testing {

IndexFile::Failure walkAll(IndexFile& index, Walked& out, size_t most) {
  // A walk begins again only when the reader learnt more of the tree: a
  // few times at the most.
  for (int attempt = 0; attempt < 16; ++attempt) {
    out.clear();
    for (int rc = index.find("", BTree::kAtOrAfter); rc == 0 && out.size() < most; rc = index.next(true))
      out.emplace_back(index.key(), index.entry().value);
    if (index.failure() != IndexFile::Failure::kChanged) return index.failure();
  }
  return IndexFile::Failure::kChanged;
}

}  // namespace index_testing
