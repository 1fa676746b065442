// Which refused X requests only lost a race with another program. Those
// nobody can avoid, and they lose nothing (the events that follow tell the
// rest); every other refusal is a mistake of this program, to be told:
// - a request on a window of ours that the server refused as gone, made
//   before we knew it gone: another program (a window manager, xkill)
//   destroyed it first, or our own destroying of it came first;
// - the requests marked racing: those about another program's window, which
//   may go at any moment (the requestor of a paste), and the focus given to
//   a window a window manager may unmap first. Their BadWindow and
//   BadDrawable errors, and a focus request's BadMatch, lost the race.
// A request on a window after we knew it gone, and any other error, did
// not. Requests are known by their serial numbers.
#pragma once

#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace win::display::x11 {

class ErrorRaces {
 public:
  static constexpr unsigned char kSetInputFocus = 42;  // X_SetInputFocus; Xproto.h's BOOL clashes with ours

  // A window of ours was made.
  void Made(XID window) { windows_[window] = 0; }
  // It is gone (destroyed by us, or by another program as an event says):
  // our requests from serial `next` on know it.
  void Gone(XID window, unsigned long next) {
    auto it = windows_.find(window);
    if (it != windows_.end() && it->second == 0) it->second = next;
  }
  // The requests of serials from `first` on race, up to `end` (not
  // included) once it is told.
  void BeginRacing(unsigned long first) { openFrom_ = first; }
  void EndRacing(unsigned long end) {
    if (end > openFrom_) racing_.emplace_back(openFrom_, end);
    openFrom_ = 0;
  }
  // Every error of the requests up to serial `done` has come: forgets what
  // only those could be about.
  void Forget(unsigned long done) {
    std::erase_if(windows_, [&](const auto& w) { return w.second != 0 && w.second <= done + 1; });
    std::erase_if(racing_, [&](const auto& r) { return r.second <= done + 1; });
  }

  bool LostRace(const XErrorEvent& e) const {
    const bool gone = e.error_code == BadWindow || e.error_code == BadDrawable;
    const bool racing = (openFrom_ && e.serial >= openFrom_) ||
                        std::any_of(racing_.begin(), racing_.end(),
                                    [&](const auto& r) { return e.serial >= r.first && e.serial < r.second; });
    if (racing && (gone || (e.error_code == BadMatch && e.request_code == kSetInputFocus))) return true;
    const auto it = windows_.find(e.resourceid);
    return gone && it != windows_.end() && (it->second == 0 || e.serial < it->second);
  }

 private:
  std::map<XID, unsigned long> windows_;  // ours, each with the serial from which on we know it gone (0: not yet)
  std::vector<std::pair<unsigned long, unsigned long>> racing_;  // [first, end)
  unsigned long openFrom_ = 0;  // the first of the racing requests whose end is not told yet (0: none)
};

}  // namespace win::display::x11
