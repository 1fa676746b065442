// The device context's coordinate limit lives with the public headers, so
// that callers reckoning positions keep within the same bounds.
#pragma once

#include "win/coord_limit.h"
