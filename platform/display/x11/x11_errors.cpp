#include "x11_errors.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace win::display::x11 {
namespace {

// The filters of the displays open now (a test opens a second display
// before it lets go of the first). Never destroyed: a display kept in a
// static goes at exit after the statics made while it was made.
std::vector<ErrorFilter*>& Filters() {
  static auto* filters = new std::vector<ErrorFilter*>;
  return *filters;
}

ErrorFilter* FilterOf(::Display* dpy) {
  for (ErrorFilter* f : Filters())
    if (f->display() == dpy) return f;
  return nullptr;
}

}  // namespace

ErrorFilter::ErrorFilter(::Display* dpy) : dpy_(dpy) {
  Filters().push_back(this);
  XSetErrorHandler(&ErrorFilter::Handle);
}

ErrorFilter::~ErrorFilter() { std::erase(Filters(), this); }

void ErrorFilter::Made(::Window window) {
  races_.Forget(LastKnownRequestProcessed(dpy_));
  races_.Made(window);
}

void ErrorFilter::Gone(::Window window) { races_.Gone(window, NextRequest(dpy_)); }

int ErrorFilter::Handle(::Display* dpy, XErrorEvent* e) {
  const ErrorFilter* filter = FilterOf(dpy);
  if (filter && filter->races_.LostRace(*e)) return 0;
  // Xlib has one handler for every connection of the program: one that is
  // no display of ours (a test's own, looking on as another program does)
  // is told nothing of windows that went from under it.
  if (!filter && (e->error_code == BadWindow || e->error_code == BadDrawable)) return 0;
  char text[128];
  XGetErrorText(dpy, e->error_code, text, sizeof text);
  std::fprintf(stderr, "zemra: X error: %s (request %d.%d, resource 0x%lx)\n", text, e->request_code, e->minor_code,
               e->resourceid);
  return 0;
}

RacingRequests::RacingRequests(::Display* dpy) : filter_(FilterOf(dpy)) {
  if (filter_ && filter_->racingDepth_++ == 0) filter_->races_.BeginRacing(NextRequest(dpy));
}

RacingRequests::~RacingRequests() {
  if (!filter_ || --filter_->racingDepth_ > 0) return;
  filter_->races_.Forget(LastKnownRequestProcessed(filter_->dpy_));
  filter_->races_.EndRacing(NextRequest(filter_->dpy_));
}

}  // namespace win::display::x11
