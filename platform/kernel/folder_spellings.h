// The names of a folder by their spelling without regard to case, for the
// path layer: a name not spelled as on disk would otherwise cost reading
// the whole folder each time. A folder's names are kept while the kernel
// reports no change in it (a change made by any process is reported before
// the call that made it returns), so that kept names never hide a file made
// or removed since; folders the kernel cannot watch are read every time.
#pragma once

#include <string>

namespace win {

// The first name in byte order in folder `dir` that equals `wanted` without
// regard to case; "" when there is none or the folder cannot be read.
std::string FolderSpelling(const std::string& dir, const std::string& wanted);

}  // namespace win
