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

// One segment, grown to the largest batch sent (at most kSegmentBytes).
// The server reads it after the request arrives: before the segment is
// written again the previous batch is waited for (one round trip, and only
// when a batch follows another).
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

  ~SharedImages() { Release(); }

  // Room for `bytes`, the previous batch done with. Null when no segment can
  // be had (the caller then sends plainly).
  char* Reserve(std::size_t bytes) {
    if (pending_) {
      XSync(dpy_, False);
      pending_ = false;
    }
    if (bytes <= size_) return static_cast<char*>(info_.shmaddr);
    Release();
    if (failed_) return nullptr;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return Fail();
    void* addr = shmat(id, nullptr, 0);
    if (addr == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return Fail();
    }
    info_ = XShmSegmentInfo{};
    info_.shmid = id;
    info_.shmaddr = static_cast<char*>(addr);
    info_.readOnly = True;
    // A server that cannot attach it (another machine after all, another
    // user) answers with an error: caught here, and the plain way is used.
    attachFailed_ = false;
    XErrorHandler previous = XSetErrorHandler(CatchAttach);
    XShmAttach(dpy_, &info_);
    XSync(dpy_, False);
    XSetErrorHandler(previous);
    shmctl(id, IPC_RMID, nullptr);  // freed when both sides let go
    if (attachFailed_) {
      shmdt(info_.shmaddr);
      info_ = XShmSegmentInfo{};
      return Fail();
    }
    size_ = bytes;
    return info_.shmaddr;
  }

  // Puts `w` x `h` pixels, 32 bits each, at `data` (inside the segment).
  void Put(Drawable target, GC gc, Visual* visual, int depth, char* data, const RECT& at) {
    const unsigned w = static_cast<unsigned>(at.right - at.left), h = static_cast<unsigned>(at.bottom - at.top);
    XImage* img = XShmCreateImage(dpy_, visual, static_cast<unsigned>(depth), ZPixmap, data, &info_, w, h);
    if (!img) return;
    img->byte_order = LSBFirst;
    XShmPutImage(dpy_, target, gc, img, 0, 0, at.left, at.top, w, h, False);
    img->data = nullptr;  // the segment's, not the image's
    XDestroyImage(img);
    pending_ = true;
  }

 private:
  explicit SharedImages(::Display* dpy) : dpy_(dpy) {}

  static int CatchAttach(::Display*, XErrorEvent*) {
    attachFailed_ = true;
    return 0;
  }

  char* Fail() {
    failed_ = true;
    return nullptr;
  }

  void Release() {
    if (!size_) return;
    XShmDetach(dpy_, &info_);
    XSync(dpy_, False);
    shmdt(info_.shmaddr);
    info_ = XShmSegmentInfo{};
    size_ = 0;
  }

  static inline bool attachFailed_ = false;
  ::Display* dpy_;
  XShmSegmentInfo info_{};
  std::size_t size_ = 0;
  bool pending_ = false;  // a batch the server may not have read yet
  bool failed_ = false;   // no segment can be had: stop trying
};

#else

class SharedImages {
 public:
  static SharedImages* Open(::Display*) { return nullptr; }
  char* Reserve(std::size_t) { return nullptr; }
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
  // than the store; overlapping ones go the plain way. The segment holds at
  // most kSegmentBytes: a larger batch goes in bands of rows, the segment
  // filled again once the server has read it, so that the memory shared
  // with the server does not grow to a second copy of the window.
  const bool fits = bytes <= std::size_t(s.width()) * std::size_t(s.height()) * 4u;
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
