// fuzz-libs: zemra_core
//
// Input: the file name a server suggests for a generic document's content
// (the first word of its arguments). What must hold: a name kept lies in
// the content folder, as the file system reads it (no NUL cuts it short);
// what follows the folder is the last component of the suggestion as the
// file system reads it (up to a NUL), which holds no separator nor drive
// colon and is not made of dots alone; and the name kept, suggested again,
// is kept as it is.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/objects/content_transfer.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = ContentTempDirectory().str();
  const std::string suggested(reinterpret_cast<const char*>(data), size);
  const CString kept = SafeServerFileName(CString(suggested));
  if (kept.IsEmpty()) return 0;
  const std::string path = kept.str();
  check(std::strlen(path.c_str()) == path.size());
  check(path.compare(0, folder.size(), folder) == 0);
  const std::string name = path.substr(folder.size());
  check(!name.empty() && name.find_first_of("/\\:") == std::string::npos);
  check(name.find_first_not_of('.') != std::string::npos);
  const std::string read = suggested.c_str();
  check(read.size() >= name.size() && read.compare(read.size() - name.size(), name.size(), name) == 0);
  check(SafeServerFileName(CString(name)) == kept);
  return 0;
}
