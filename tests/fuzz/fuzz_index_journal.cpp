// fuzz-libs: zemra_store
//
// Input: an index file and the journal left beside it. The first four bytes
// give the index's length (little-endian; what follows when they say more),
// the index comes next, and the rest is the journal. The journal is taken
// back, then the index is opened read-only and walked. What must hold: no
// crash or hang; taking a change back never lengthens the index; a journal
// taken back, or found to hold no change, is gone afterwards, and one that
// could not be taken back is left where it was, with the index untouched.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "scratch_file.h"
#include "storage/index/index_file.h"
#include "storage/index/index_journal.h"
#include "win/kernel.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

long long sizeOf(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::string bytesOf(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t indexBytes = data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  if (indexBytes > size - 4) indexBytes = size - 4;
  fuzz_support::ScratchFile index("index_journal", "bof", data + 4, indexBytes);
  fuzz_support::ScratchFile journal("index_journal", "bof.journal", data + 4 + indexBytes, size - 4 - indexBytes);
  if (!index.written() || !journal.written()) return 0;
  check(IndexJournal::pathFor(index.path()) == journal.path());
  const long long before = sizeOf(index.path());
  const std::string old = bytesOf(index.path());
  OFSTRUCT info;
  const HFILE handle = OpenFile(index.path(), &info, OF_READWRITE | OF_SHARE_DENY_WRITE);
  if (handle == HFILE_ERROR) return 0;
  const int recovered = IndexJournal::recover(index.path(), handle);
  _lclose(handle);
  check(recovered >= -1 && recovered <= 1);
  check(sizeOf(index.path()) <= before);
  check(recovered >= 0 || bytesOf(index.path()) == old);
  check((sizeOf(journal.path()) >= 0) == (recovered < 0));
  IndexFile file;
  if (file.open(index.path(), IndexFile::kReadOnly) != 0) return 0;
  // Each step moves on; a long file ends within its blocks' entries.
  if (file.find("", 2) == 0)
    for (int steps = 0; steps < 200000 && file.next(true) == 0; ++steps) {
    }
  return 0;
}
