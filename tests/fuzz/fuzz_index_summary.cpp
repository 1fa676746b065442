// fuzz-libs: zemra_store
//
// Input: the file kept beside an index with what its record keys hold, read
// beside a new index of its own. What must hold: no crash or hang; a summary
// written for the index then reads back as it was written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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
  if (written.write(index.path())) {
    const auto back = IndexSummary::read(index.path());
    check(back && back->anyRecord == written.anyRecord && back->furthestRecord == written.furthestRecord &&
          back->deletions == written.deletions);
  }
  IndexSummary::remove(index.path());
  return 0;
}
