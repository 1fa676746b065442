// The X errors of a display: a request that only lost a race with another
// program goes untold (x11_error_races.h); any other refusal is printed
// with its request's code, a mistake of this program to be mended.
#pragma once

#include <X11/Xlib.h>

#include "x11_error_races.h"

namespace win::display::x11 {

class ErrorFilter {
 public:
  // Installs the process-wide handler; the filter takes the errors of `dpy`.
  explicit ErrorFilter(::Display* dpy);
  ~ErrorFilter();
  ErrorFilter(const ErrorFilter&) = delete;
  ErrorFilter& operator=(const ErrorFilter&) = delete;

  ::Display* display() const { return dpy_; }
  // A window of ours was made; it is gone: destroyed by us just now, or by
  // another program, as its DestroyNotify says.
  void Made(::Window window);
  void Gone(::Window window);

 private:
  friend class RacingRequests;
  static int Handle(::Display* dpy, XErrorEvent* e);

  ::Display* dpy_;
  ErrorRaces races_;
  int racingDepth_ = 0;
};

// The requests made while it lives race with another program (see
// ErrorRaces). Nothing happens for a display without a filter.
class RacingRequests {
 public:
  explicit RacingRequests(::Display* dpy);
  ~RacingRequests();
  RacingRequests(const RacingRequests&) = delete;
  RacingRequests& operator=(const RacingRequests&) = delete;

 private:
  ErrorFilter* filter_;
};

}  // namespace win::display::x11
