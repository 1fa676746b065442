// How the library reports a failure: a task-modal warning box without an
// owner, captioned with the library's file name.
#pragma once

#include <cstdint>

namespace pixolt {

// Shows "<operation>: <reason>".
void Report(const char* operation, const char* reason);

// Shows that a picture of `width` x `height` pixels is beyond the pictures'
// budget: "<operation>: Bild zu groß (<width> x <height> Pixel)!".
void ReportTooLarge(const char* operation, std::int64_t width, std::int64_t height);

}  // namespace pixolt
