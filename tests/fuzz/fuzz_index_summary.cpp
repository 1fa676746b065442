// fuzz-libs: zemra_store
//
// Input: the file kept beside an index with what its record keys hold, read
// beside a new index of its own (with the ids of its deleted objects, or,
// as older programs kept it, without). What must hold: no crash or hang; a
// summary written for the index then reads back as it was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scratch_file.h"
#include "storage/index/index_file.h"
#include "storage/localdb/index_summary.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t none = 0;
  fuzz_support::ScratchFile index("index_summary", "idx", &none, 0);
  if (!index.written() || IndexFile::create(index.path()) != 0) return 0;
  const std::string path = IndexSummary::pathFor(index.path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  (void)IndexSummary::read(index.path());
  IndexSummary written;
  written.anyRecord = size > 0 && (data[0] & 1) != 0;
  written.furthestRecord = size > 4 ? data[4] : 0;
  written.deletions = size > 0 && (data[0] & 2) != 0;
  // The deleted objects, when known: ascending ids taken from the input.
  written.deletedKnown = size > 0 && (data[0] & 4) != 0;
  if (written.deletedKnown && written.deletions) {
    std::uint32_t id = 0;
    for (size_t i = 5; i < size && i < 64; ++i) written.deleted.push_back(id += data[i] + 1u);
  }
  if (written.write(index.path())) {
    const auto back = IndexSummary::read(index.path());
    check(back && back->anyRecord == written.anyRecord && back->furthestRecord == written.furthestRecord &&
          back->deletions == written.deletions && back->deletedKnown == written.deletedKnown &&
          back->deleted == written.deleted);
  }
  IndexSummary::remove(index.path());
  return 0;
}
