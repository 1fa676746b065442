// Our headers first: Xlib's macros (None, Bool, Status) would clash in them.
#include "display/clipboard_text.h"
#include "display/clipboard_transfer.h"
#include "win/kernel.h"

#include "x11_clipboard.h"
#include "x11_errors.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <vector>

namespace win::display::x11 {

X11Clipboard::X11Clipboard(::Display* dpy, ::Window root, std::function<void(XEvent&)> others)
    : dpy_(dpy), others_(std::move(others)) {
  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  // Never mapped: it only owns the selection and receives answers.
  window_ = XCreateWindow(dpy_, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &a);
  clipboard_ = XInternAtom(dpy_, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
  text_ = XInternAtom(dpy_, "TEXT", False);
  plainUtf8_ = XInternAtom(dpy_, "text/plain;charset=utf-8", False);
  incr_ = XInternAtom(dpy_, "INCR", False);
  property_ = XInternAtom(dpy_, "ZEMRA_CLIPBOARD", False);
}

X11Clipboard::~X11Clipboard() {
  if (window_) XDestroyWindow(dpy_, window_);
}

size_t X11Clipboard::MaxPropertyBytes() const {
  long units = XExtendedMaxRequestSize(dpy_);
  if (units <= 0) units = XMaxRequestSize(dpy_);
  // Room for the request's own header.
  const size_t bytes = units > 64 ? static_cast<size_t>(units - 64) * 4 : 0;
  return std::min(bytes, kMaxBytes);
}

void X11Clipboard::SetText(const std::string& text) {
  copied_ = text;
  XSetSelectionOwner(dpy_, clipboard_, window_, CurrentTime);
  owned_ = XGetSelectionOwner(dpy_, clipboard_) == window_;
  XFlush(dpy_);
}

std::optional<std::string> X11Clipboard::GetText() {
  const ::Window owner = XGetSelectionOwner(dpy_, clipboard_);
  if (owner == None || owner == window_) return std::nullopt;
  owned_ = false;
  return PasteSelection(*this, kWaitMs, kMaxBytes);
}

void X11Clipboard::Ask(Target target) {
  XDeleteProperty(dpy_, window_, property_);
  XConvertSelection(dpy_, clipboard_, target == Target::Utf8 ? utf8_ : XA_STRING, property_, window_, CurrentTime);
  XFlush(dpy_);
}

X11Clipboard::Event X11Clipboard::AwaitedEvent(const XEvent& ev, Awaited awaited) const {
  if (ev.xany.window != window_) return Event::Nothing;
  if (awaited == Awaited::Answer && ev.type == SelectionNotify && ev.xselection.selection == clipboard_)
    return ev.xselection.property == None ? Event::Refused : Event::Answered;
  if (awaited == Awaited::Piece && ev.type == PropertyNotify && ev.xproperty.atom == property_ &&
      ev.xproperty.state == PropertyNewValue)
    return Event::Piece;
  return Event::Nothing;
}

X11Clipboard::Event X11Clipboard::Wait(Awaited awaited, DWORD ms) {
  for (bool slept = false;; slept = true) {
    while (XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      if (const Event event = AwaitedEvent(ev, awaited); event != Event::Nothing) return event;
      if (!HandleEvent(ev) && others_) others_(ev);
    }
    if (slept || ms == 0) return Event::Nothing;
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<DWORD>(ms, 0x7FFFFFFF)));
  }
}

bool X11Clipboard::Read(long words, const std::function<void(Kind, const SelectionProperty&)>& take) {
  Atom type = 0;
  SelectionProperty p;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, window_, property_, 0, words, True, AnyPropertyType, &type, &p.format, &p.count,
                         &p.after, &data) != Success)
    return false;
  p.data = data;
  take(type == incr_ ? Kind::Incremental : type == utf8_ || type == plainUtf8_ ? Kind::Utf8 : Kind::Other, p);
  if (data) XFree(data);
  return true;
}

DWORD X11Clipboard::Now() { return GetTickCount(); }

bool X11Clipboard::HandleEvent(XEvent& ev) {
  switch (ev.type) {
    case SelectionRequest:
      if (ev.xselectionrequest.owner != window_) return false;
      Answer(ev.xselectionrequest);
      return true;
    case SelectionClear:
      if (ev.xselectionclear.window != window_) return false;
      if (ev.xselectionclear.selection == clipboard_) owned_ = false;
      return true;
    default:
      // Answers and property changes outside a paste are stale.
      return ev.xany.window == window_;
  }
}

void X11Clipboard::Answer(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = dpy_;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  reply.property = None;
  // The requestor may be gone by the time these come: nobody is left to
  // answer, which is no mistake of ours.
  RacingRequests racing(dpy_);
  // Clients of the oldest conventions name no property: the target then.
  const Atom property = req.property == None ? req.target : req.property;
  if (req.selection == clipboard_ && owned_) {
    if (req.target == targets_) {
      const Atom offered[] = {targets_, utf8_, plainUtf8_, XA_STRING, text_};
      XChangeProperty(dpy_, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), static_cast<int>(std::size(offered)));
      reply.property = property;
    } else if (req.target == utf8_ || req.target == plainUtf8_ || req.target == XA_STRING || req.target == text_) {
      const bool utf8 = req.target == utf8_ || req.target == plainUtf8_;
      const std::string data = utf8 ? ClipboardTextToUtf8(copied_) : ClipboardTextToLatin1(copied_);
      // Text too large for one property is refused rather than sent in
      // pieces: the Windows programs this serves copy far less.
      if (data.size() <= MaxPropertyBytes()) {
        XChangeProperty(dpy_, req.requestor, property, utf8 ? req.target : XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
        reply.property = property;
      }
    }
  }
  XEvent out{};
  out.xselection = reply;
  XSendEvent(dpy_, req.requestor, False, NoEventMask, &out);
  XFlush(dpy_);
}

}  // namespace win::display::x11
