// Sending rectangles of a backing store (0x00RRGGBB pixels) to an X window.
// With a local server that has MIT-SHM the pixels go through a shared
// memory segment and only the requests cross the connection.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "gdi/surface.h"

namespace win::display::x11 {

class SharedImages;  // the MIT-SHM segment, when there is one

class ImageSender {
 public:
  ImageSender(::Display* dpy, Visual* visual, int depth);
  ~ImageSender();
  ImageSender(const ImageSender&) = delete;
  ImageSender& operator=(const ImageSender&) = delete;

  // Lets go of the shared segment; before the connection closes.
  void Close();

  // Copies `rects` (surface coordinates, clipped here; they should not
  // overlap) of `s` to the same places in `target`.
  void Send(Drawable target, GC gc, const gdi::Surface& s, const std::vector<RECT>& rects);

 private:
  bool Direct() const;  // the visual takes our pixels as they are
  void Put(Drawable target, GC gc, const gdi::Surface& s, const RECT& r);

  ::Display* dpy_;
  Visual* visual_;
  int depth_;
  unsigned long redMask_, greenMask_, blueMask_;
  SharedImages* shared_ = nullptr;  // owned; null: plain XPutImage
};

}  // namespace win::display::x11
