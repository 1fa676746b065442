// The framework's handle maps (the window, DC, GDI-object and menu objects
// of handles) serve the static objects of every source file that uses
// those classes until the end: each such file holds one HandleMapsGuard,
// made ahead of its own static objects and so destroyed after them. When
// the last guard goes, the temporary objects still held are freed, for a
// program may end before the idle time that would free them (right after a
// paint, or while its static objects go).
#pragma once

namespace zemra_mfc {

class HandleMapsGuard {
 public:
  HandleMapsGuard();
  ~HandleMapsGuard();
  HandleMapsGuard(const HandleMapsGuard&) = delete;
  HandleMapsGuard& operator=(const HandleMapsGuard&) = delete;
};

// This source file's share.
static HandleMapsGuard handleMapsGuard;

}  // namespace zemra_mfc
