// Whether a descriptor is one of the handles the _l* file API opened, for
// the other sources of the file APIs. Internal to the platform layer.
#pragma once

#include "win/types.h"

namespace win::detail {

bool KnownFile(HFILE file);

}  // namespace win::detail
