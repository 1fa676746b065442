// Walking an index from its first key as a caller does: a walk told to
// begin again (failure kChanged: another program changed the file, or the
// reader learnt more of the tree than it knew when it gave its first keys)
// begins again.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "storage/index/index_file.h"

namespace index_testing {

// Every live value from the first key on, as the cursor gives them, at
// most `most` of them. Returns the failure that ended the last walk.
using Walked = std::vector<std::pair<std::string, DWORD>>;
IndexFile::Failure walkAll(IndexFile& index, Walked& out, size_t most);

}  // namespace index_testing
