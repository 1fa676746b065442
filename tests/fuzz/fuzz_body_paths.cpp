// fuzz-libs: zemra_store
//
// Input: the "Path=" value of a local document's record, which names where
// its body lies. What must hold: a data locator reads the numbers C's "%lx"
// reads wherever those fit 32 bits unsigned, and is refused where they do
// not; a body never stored reads as empty; a file locator names a file and
// a size that is not negative; and what is read is written back (in the
// form the database writes) and read again to the same locator.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/localdb/body_path.h"
#include "storage/localdb/data_item.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const localdb::BodyPath& a, const localdb::BodyPath& b) {
  return a.inFile == b.inFile && a.position == b.position && a.size == b.size && a.fileName == b.fileName;
}

// The numbers C's "%lx %lx" reads from the locator, where the text has no
// sign for them to negate.
void CheckAgainstC(const std::string& value, const std::optional<localdb::BodyPath>& path) {
  if (value.find_first_of("-+") != std::string::npos || value.find('\0') != std::string::npos) return;
  unsigned long position = 0;
  unsigned long size = 0;
  const int fields = std::sscanf(value.c_str() + 2, "%lx %lx", &position, &size);
  const bool fits = fields >= 1 && position <= 0xFFFFFFFFul && (fields < 2 || size <= 0xFFFFFFFFul);
  check(fits == path.has_value());
  if (!path) return;
  check(path->position == position);
  if (position == DataItem::kNoPosition)
    check(path->size == 0);
  else if (fields == 1)
    check(path->size == -1);
  else
    check(path->size == static_cast<std::int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string value(reinterpret_cast<const char*>(data), size);
  const std::optional<localdb::BodyPath> path = localdb::ParseBodyPath(value);
  if (value.compare(0, 2, "LD") == 0) CheckAgainstC(value, path);
  if (!path) return 0;
  check(path->size >= -1);
  char text[40];
  std::string written;
  if (path->inFile) {
    check(value.compare(0, 2, "LF") == 0);
    check(!path->fileName.empty() && path->fileName[0] != ' ' && path->size >= 0);
    std::snprintf(text, sizeof text, " 0x%08x", static_cast<unsigned>(path->size));
    written = "LF" + path->fileName + text;
  } else if (path->size >= 0) {
    std::snprintf(text, sizeof text, "LD0x%08x 0x%08x", path->position, static_cast<unsigned>(path->size));
    written = text;
  } else {
    std::snprintf(text, sizeof text, "LD0x%08x", path->position);
    written = text;
  }
  const std::optional<localdb::BodyPath> again = localdb::ParseBodyPath(written);
  check(again && Same(*again, *path));
  return 0;
}
