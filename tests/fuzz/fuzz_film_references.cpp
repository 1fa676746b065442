// fuzz-libs: zemra_pages
//
// Input: the reference a user-defined movie object is made with (a style or
// a page script gives it): a file name, an object id or "//host/path". What
// must hold: a text taken for an object id names, as the client's reading
// of ids reads it, the same non-zero id C's strtoul reads, within 32 bits;
// every id the client writes ("0x%08x", or decimal) is taken, but for 0;
// and "//" and a path always is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/records/object_id.h"
#include "pages/media/vkx_movie.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* reference = text.c_str();
  const bool object = VKxMovie::IsObjectReference(reference);
  if (std::strncmp(reference, "//", 2) == 0) check(object);
  if (object && std::strncmp(reference, "//", 2) != 0) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(reference, &end, 0);
    check(*end == '\0' && v != 0 && v <= UINT32_MAX);
    // The id that is fetched is the id read here ("0x" texts are fetched
    // by their id; other numbers name no server object).
    if (std::strncmp(reference, "0x", 2) == 0)
      check(static_cast<std::uint32_t>(ObjectId::Parse(reference)) == static_cast<std::uint32_t>(v));
  }

  // The ids the client writes, from the input's first bytes.
  std::uint32_t id = 0;
  std::memcpy(&id, data, size < sizeof id ? size : sizeof id);
  const CString hex = ObjectId(static_cast<LONG>(id)).Format();
  check(VKxMovie::IsObjectReference(hex.c_str()) == (id != 0));
  const std::string decimal = std::to_string(id);
  check(VKxMovie::IsObjectReference(decimal.c_str()) == (id != 0));
  return 0;
}
