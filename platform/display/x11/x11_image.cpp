#include "x11_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if ZEMRA_X11_SHM
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace win::display::x11 {
namespace {

// Scales an 8-bit channel into a mask's bits.
unsigned long Channel(std::uint32_t value8, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long max = mask >> shift;
  return ((value8 * max + 127) / 255) << shift;
}

// The part of `r` inside `s`; empty (right <= left) when none.
RECT Clip(const gdi::Surface& s, const RECT& r) {
  return RECT{std::max<LONG>(0, r.left), std::max<LONG>(0, r.top), std::min<LONG>(s.width(), r.right),
              std::min<LONG>(s.height(), r.bottom)};
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The most memory shared with the server at once: a window's worth would
// be a second copy of its pixels for as long as it lives.
constexpr std::size_t kSegmentBytes = 256u << 10;

}  // namespace

#if ZEMRA_X11_SHM

// A shared memory segment attached on both sides.
struct Segment {
  XShmSegmentInfo info{};
  std::size_t size = 0;
};

// The segment kept for small batches (at most kSegmentBytes), and a segment
// of its own for a batch larger than that (a whole window drawn again),
// let go of as soon as its requests are sent. The server reads a segment
// after the request arrives: the kept one is written again only once the
// server has answered after its last batch (one round trip, and only when a
// batch follows another); a batch's own segment is never written again, so
// its bands go without a wait between them.
class SharedImages {
 public:
  // Null when the server is not local or has no MIT-SHM.
  static SharedImages* Open(::Display* dpy) {
    const char* name = DisplayString(dpy);
    // Only a server on this machine can see our memory: ":N" or "unix:N".
    if (!name || !(name[0] == ':' || std::strncmp(name, "unix:", 5) == 0)) return nullptr;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    if (!XShmQueryVersion(dpy, &major, &minor, &pixmaps)) return nullptr;
    return new SharedImages(dpy);
  }

  ~SharedImages() { Detach(kept_); }

  // Room for `bytes` in the kept segment, the previous batch done with.
  // Null when no segment can be had (the caller then sends plainly).
  char* Reserve(std::size_t bytes) {
    WaitForKept();
    if (bytes <= kept_.size) return kept_.info.shmaddr;
    Detach(kept_);
    if (!Attach(bytes, kept_, true)) return nullptr;
    return kept_.info.shmaddr;
  }

  // Sends `parts` of `s` (`bytes` in all) through a segment of their own:
  // no wait between the pieces, and no second copy of the window kept once
  // the server has read them. False when no such segment can be had.
  bool SendOnce(Drawable target, GC gc, Visual* visual, int depth, const gdi::Surface& s,
                const std::vector<RECT>& parts, std::size_t bytes) {
    Segment once;
    if (!Attach(bytes, once, false)) return false;
    char* at = once.info.shmaddr;
    for (const RECT& r : parts) {
      const std::size_t rowBytes = std::size_t(r.right - r.left) * 4u;
      for (LONG y = r.top; y < r.bottom; ++y)
        std::memcpy(at + std::size_t(y - r.top) * rowBytes, s.Row(y) + r.left, rowBytes);
      Put(target, gc, visual, depth, once.info, at, r);
      at += rowBytes * std::size_t(r.bottom - r.top);
    }
    Detach(once);
    return true;
  }

  // Puts `w` x `h` pixels, 32 bits each, at `data` (inside `segment`).
  void Put(Drawable target, GC gc, Visual* visual, int depth, XShmSegmentInfo& segment, char* data, const RECT& at) {
    const unsigned w = static_cast<unsigned>(at.right - at.left), h = static_cast<unsigned>(at.bottom - at.top);
    XImage* img = XShmCreateImage(dpy_, visual, static_cast<unsigned>(depth), ZPixmap, data, &segment, w, h);
    if (!img) return;
    img->byte_order = LSBFirst;
    XShmPutImage(dpy_, target, gc, img, 0, 0, at.left, at.top, w, h, False);
    img->data = nullptr;  // the segment's, not the image's
    XDestroyImage(img);
  }
  void Put(Drawable target, GC gc, Visual* visual, int depth, char* data, const RECT& at) {
    Put(target, gc, visual, depth, kept_.info, data, at);
    pending_ = true;
  }

  // Lets go of `segment`. The server handles the detach after the puts
  // sent before it, and reads through a mapping of its own: ours can go at
  // once, without waiting.
  void Detach(Segment& segment) {
    if (!segment.size) return;
    XShmDetach(dpy_, &segment.info);
    shmdt(segment.info.shmaddr);
    segment = Segment{};
  }

 private:
  explicit SharedImages(::Display* dpy) : dpy_(dpy) {}

  void WaitForKept() {
    if (!pending_) return;
    XSync(dpy_, False);
    pending_ = false;
  }

  static int CatchAttach(::Display*, XErrorEvent*) {
    attachFailed_ = true;
    return 0;
  }

  // A segment of `bytes` attached on both sides. Where the kept segment's
  // size cannot be had, or the server cannot attach ours, shared memory is
  // given up; a batch's own (larger) segment refused by the system is not a
  // reason to.
  bool Attach(std::size_t bytes, Segment& segment, bool kept) {
    if (failed_) return false;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return kept ? Fail() : false;
    void* addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return kept ? Fail() : false;
    }
    segment.info = XShmSegmentInfo{};
    segment.info.shmid = id;
    segment.info.shmaddr = static_cast<char*>(addr);
    segment.info.readOnly = True;
    // A server that cannot attach it (another machine after all, another
    // user) answers with an error: caught here, and the plain way is used.
    attachFailed_ = false;
    XErrorHandler previous = XSetErrorHandler(CatchAttach);
    XShmAttach(dpy_, &segment.info);
    XSync(dpy_, False);
    pending_ = false;  // the server has read whatever came before too
    XSetErrorHandler(previous);
    shmctl(id, IPC_RMID, nullptr);  // freed when both sides let go
    if (attachFailed_) {
      shmdt(segment.info.shmaddr);
      segment = Segment{};
      return Fail();
    }
    segment.size = bytes;
    return true;
  }

  bool Fail() {
    failed_ = true;
    return false;
  }

  static inline bool attachFailed_ = false;
  ::Display* dpy_;
  Segment kept_;
  bool pending_ = false;  // a batch in the kept segment the server may not have read yet
  bool failed_ = false;   // no segment can be had: stop trying
};

#else

class SharedImages {
 public:
  static SharedImages* Open(::Display*) { return nullptr; }
  char* Reserve(std::size_t) { return nullptr; }
  bool SendOnce(Drawable, GC, Visual*, int, const gdi::Surface&, const std::vector<RECT>&, std::size_t) {
    return false;
  }
  void Put(Drawable, GC, Visual*, int, char*, const RECT&) {}
};

#endif

ImageSender::ImageSender(::Display* dpy, Visual* visual, int depth)
    : dpy_(dpy),
      visual_(visual),
      depth_(depth),
      redMask_(visual->red_mask),
      greenMask_(visual->green_mask),
      blueMask_(visual->blue_mask) {
  if (Direct()) shared_ = SharedImages::Open(dpy);
}

ImageSender::~ImageSender() { Close(); }

void ImageSender::Close() {
  delete shared_;
  shared_ = nullptr;
}

bool ImageSender::Direct() const {
  return (depth_ == 24 || depth_ == 32) && redMask_ == 0xFF0000 && greenMask_ == 0xFF00 && blueMask_ == 0xFF;
}

void ImageSender::Send(Drawable target, GC gc, const gdi::Surface& s, const std::vector<RECT>& rects) {
  std::vector<RECT> parts;
  parts.reserve(rects.size());
  std::size_t bytes = 0;
  for (const RECT& r : rects) {
    const RECT c = Clip(s, r);
    if (Empty(c)) continue;
    parts.push_back(c);
    bytes += std::size_t(c.right - c.left) * std::size_t(c.bottom - c.top) * 4u;
  }
  if (parts.empty()) return;
  // Rectangles that do not overlap, inside the store, need no more room
  // than the store; overlapping ones go the plain way.
  const bool fits = bytes <= std::size_t(s.width()) * std::size_t(s.height()) * 4u;
  if (shared_ && fits && bytes > kSegmentBytes && shared_->SendOnce(target, gc, visual_, depth_, s, parts, bytes))
    return;
  // The kept segment holds at most kSegmentBytes: a larger batch that could
  // not have a segment of its own goes in bands of rows, the segment filled
  // again once the server has read it.
  const std::size_t room = std::min(bytes, kSegmentBytes);
  char* base = shared_ && fits ? shared_->Reserve(room) : nullptr;
  if (!base) {
    for (const RECT& r : parts) Put(target, gc, s, r);
    return;
  }
  std::size_t offset = 0;
  for (const RECT& r : parts) {
    const std::size_t rowBytes = std::size_t(r.right - r.left) * 4u;
    const LONG bandRows = static_cast<LONG>(std::min<std::size_t>(room / rowBytes, std::size_t(r.bottom - r.top)));
    if (bandRows == 0) {  // a row wider than the segment
      Put(target, gc, s, r);
      continue;
    }
    for (LONG top = r.top; top < r.bottom; top += bandRows) {
      const RECT band{r.left, top, r.right, std::min(r.bottom, top + bandRows)};
      const std::size_t need = rowBytes * std::size_t(band.bottom - band.top);
      if (offset + need > room) {
        base = shared_->Reserve(room);  // waits for the server to have read the last batch
        offset = 0;
        if (!base) {
          Put(target, gc, s, RECT{r.left, top, r.right, r.bottom});
          break;
        }
      }
      char* at = base + offset;
      for (LONG y = band.top; y < band.bottom; ++y)
        std::memcpy(at + std::size_t(y - band.top) * rowBytes, s.Row(y) + band.left, rowBytes);
      shared_->Put(target, gc, visual_, depth_, at, band);
      offset += need;
    }
  }
}

void ImageSender::Put(Drawable target, GC gc, const gdi::Surface& s, const RECT& r) {
  const int x0 = r.left, y0 = r.top;
  const unsigned w = static_cast<unsigned>(r.right - r.left), h = static_cast<unsigned>(r.bottom - r.top);
  if (Direct()) {
    // The store's rows as they are: 32 bits a pixel, blue first in memory.
    XImage* img = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               const_cast<char*>(reinterpret_cast<const char*>(s.pixels())),
                               static_cast<unsigned>(s.width()), static_cast<unsigned>(s.height()), 32, s.width() * 4);
    if (!img) return;
    img->byte_order = LSBFirst;
    img->bitmap_bit_order = LSBFirst;
    XPutImage(dpy_, target, gc, img, x0, y0, x0, y0, w, h);
    img->data = nullptr;  // the store's pixels are not ours to free
    XDestroyImage(img);
    return;
  }
  // Any other true-colour visual: each pixel converted to its masks.
  XImage* img = XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr, w, h, 32, 0);
  if (!img) return;
  std::vector<char> data(static_cast<size_t>(img->bytes_per_line) * h);
  img->data = data.data();
  for (unsigned y = 0; y < h; ++y) {
    const std::uint32_t* row = s.Row(y0 + static_cast<int>(y)) + x0;
    for (unsigned x = 0; x < w; ++x) {
      const std::uint32_t p = row[x];
      const unsigned long pixel =
          Channel((p >> 16) & 0xFF, redMask_) | Channel((p >> 8) & 0xFF, greenMask_) | Channel(p & 0xFF, blueMask_);
      XPutPixel(img, static_cast<int>(x), static_cast<int>(y), pixel);
    }
  }
  XPutImage(dpy_, target, gc, img, 0, 0, x0, y0, w, h);
  img->data = nullptr;
  XDestroyImage(img);
}

}  // namespace win::display::x11
