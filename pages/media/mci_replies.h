// What the media objects read from the reply texts of the media control
// interface: a position, a play mode, a count, a capability and the size
// of a video's source. A reply that does not hold what is asked for gives
// nothing; a number that does not fit is not taken for another.
#pragma once

#include <optional>

#include "win/types.h"

// "status ... position": a position from 0 to 0x7FFFFFFF.
std::optional<LONG> ReadMciPosition(const char* reply);
// "status ... mode": playing, in English or German.
bool MciModeIsPlaying(const char* reply);
// "sysinfo ... quantity": a count from 0 to `most` (a larger one is cut).
long ReadMciCount(const char* reply, long most);
// "capability ...": true.
bool MciReplyIsTrue(const char* reply);
// "where ... source": the width and height of "left top width height",
// neither negative.
std::optional<SIZE> ReadMciSourceSize(const char* reply);
