// The X11 display: one X window per top-level window, showing its backing
// store; X events become raw input for the USER queue. The CLIPBOARD
// selection is the window system's clipboard (x11_clipboard.h).
// Our headers first: Xlib's macros (None, Bool, Status) would clash in them.
#include "display/clipboard.h"
#include "display/display.h"
#include "display/x11_module.h"
#include "gdi/region.h"
#include "user/display_link.h"
#include "user/geometry.h"
#include "user/input_queue.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "x11_clipboard.h"
#include "x11_compose.h"
#include "x11_cursors.h"
#include "x11_errors.h"
#include "x11_image.h"
#include "x11_keys.h"

namespace win::display {
namespace {

using user::InputKind;
using user::RawInput;

// A lost connection is told once, by the display that lost it; Xlib's own
// words about it would only repeat that.
int QuietAboutLostConnection(::Display*) { return 0; }

// What the X side of a top-level window looks like now.
struct XWin {
  ::Window xwin = 0;
  RECT rect{};  // screen rectangle last set or reported
  // Where the server puts the window: the root, or a window manager's
  // frame (whose own moves the manager reports to us as root positions).
  ::Window parent = 0;
  // The serial of our last request to move or size it: a report older than
  // that tells of a place the request undoes; the answer to it follows.
  unsigned long placedSerial = 0;
  bool mapped = false;
  bool viewable = false;  // the server has mapped it (a window manager may map it later)
  bool iconic = false;
  std::string title;
  bool sendAll = false;       // the whole store is to be sent at the next flush
  std::vector<RECT> exposed;  // areas the server asked for again
};

class X11Display final : public Display {
 public:
  explicit X11Display(::Display* dpy)
      : dpy_(dpy),
        errors_(dpy),
        screen_(DefaultScreen(dpy)),
        root_(RootWindow(dpy, screen_)),
        visual_(DefaultVisual(dpy, screen_)),
        depth_(DefaultDepth(dpy, screen_)),
        sender_(dpy, DefaultVisual(dpy, screen_), DefaultDepth(dpy, screen_)) {
    // Xlib ends the program from inside itself when the connection goes,
    // where nothing is cleaned up (files stay half written, and the
    // destructors that then run talk to the dead connection). The display
    // goes quiet instead; the message loop sees it lost and ends the
    // program the ordinary way.
    XSetIOErrorHandler(QuietAboutLostConnection);
    XSetIOErrorExitHandler(dpy_, &X11Display::ConnectionLost, this);
    wmProtocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    motifHints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
    wmScreenSelection_ = XInternAtom(dpy_, ("WM_S" + std::to_string(screen_)).c_str(), False);
    wmCheck_ = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(dpy_, True, &supported);  // repeats without releases
    ReadModifierMasks();
    composer_ = std::make_unique<x11::KeyComposer>(dpy_);
    gc_ = XCreateGC(dpy_, root_, 0, nullptr);
    // While a paste waits for another program, the display's own events are
    // still taken in and its windows still repainted.
    clipboard_ = std::make_shared<x11::X11Clipboard>(dpy_, root_, [this](XEvent& ev) {
      Handle(ev);
      SendExposed();
    });
    UseClipboard(std::make_unique<x11::X11ClipboardLink>(clipboard_));
  }

  ~X11Display() override {
    // On a lost connection these only free our side: Xlib sends nothing.
    clipboard_.reset();  // its window goes while the connection is open
    composer_.reset();   // and the input contexts before their windows
    for (auto& [wnd, x] : wins_) Destroy(x.xwin);
    for (auto& [name, c] : cursors_) XFreeCursor(dpy_, c);
    if (blank_) XFreeCursor(dpy_, blank_);
    XFreeGC(dpy_, gc_);
    sender_.Close();
    XCloseDisplay(dpy_);
  }

  bool IsHeadless() const override { return false; }
  SIZE ScreenSize() const override { return SIZE{DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)}; }

  void WindowChanged(HWND top) override {
    user::Window* w = user::FindWindow(top);
    if (!w) return;
    auto it = wins_.find(top);
    if (it == wins_.end()) it = Create(top, *w);
    XWin& x = it->second;
    RECT rect;
    GetWindowRect(top, &rect);
    const bool iconic = (w->style & WS_MINIMIZE) != 0;
    const bool show = w->visible();
    const int width = std::max<int>(1, rect.right - rect.left), height = std::max<int>(1, rect.bottom - rect.top);
    if (!iconic && (rect.left != x.rect.left || rect.top != x.rect.top || rect.right != x.rect.right ||
                    rect.bottom != x.rect.bottom)) {
      const bool sized =
          rect.right - rect.left != x.rect.right - x.rect.left || rect.bottom - rect.top != x.rect.bottom - x.rect.top;
      if (sized) SetSizeHints(x.xwin, rect, w->style);
      x.placedSerial = NextRequest(dpy_);
      XMoveResizeWindow(dpy_, x.xwin, rect.left, rect.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
      x.rect = rect;
      if (sized) x.sendAll = true;
    }
    if (w->text != x.title) {
      x.title = w->text;
      XStoreName(dpy_, x.xwin, x.title.c_str());
    }
    if (show && !x.mapped) {
      XMapWindow(dpy_, x.xwin);
      x.mapped = true;
      x.iconic = false;
      x.sendAll = true;
    } else if (!show && x.mapped) {
      XUnmapWindow(dpy_, x.xwin);
      x.mapped = false;
    }
    if (show && iconic && !x.iconic) {
      XIconifyWindow(dpy_, x.xwin, screen_);
      x.iconic = true;
    } else if (show && !iconic && x.iconic) {
      XMapRaised(dpy_, x.xwin);
      x.iconic = false;
      x.sendAll = true;
    }
    Restack();
  }

  void WindowDestroyed(HWND top) override {
    auto it = wins_.find(top);
    if (it == wins_.end()) return;
    if (focusWanted_ == top) focusWanted_ = nullptr;
    if (focused_ == it->second.xwin) focused_ = 0;
    if (asked_ == it->second.xwin) asked_ = 0;
    byX_.erase(it->second.xwin);
    composer_->WindowGone(it->second.xwin);
    Destroy(it->second.xwin);
    wins_.erase(it);
    XFlush(dpy_);
  }

  bool IsLatestPlace(HWND top, const RECT& rect) const override {
    auto it = wins_.find(top);
    if (it == wins_.end()) return true;
    const RECT& r = it->second.rect;
    return r.left == rect.left && r.top == rect.top && r.right == rect.right && r.bottom == rect.bottom;
  }

  void Flush() override {
    for (auto& [top, x] : wins_) {
      gdi::Surface* s = user::TopSurface(top);
      if (!s) continue;
      std::vector<RECT> rects = s->TakeDamage();
      if (!x.mapped || x.iconic) continue;  // sent whole when it shows again
      if (x.sendAll) {
        rects.assign(1, RECT{0, 0, s->width(), s->height()});
        x.sendAll = false;
      }
      sender_.Send(x.xwin, gc_, *s, rects);
    }
    XFlush(dpy_);
  }

  void FocusTopLevel(HWND top) override {
    focusWanted_ = top;
    GiveFocus();
  }

  // Only a window manager shows a minimized window again.
  bool CanMinimize(HWND) override { return WindowManagerPresent(); }

  void CursorChanged() override {
    ::Cursor c = CurrentCursor();
    for (auto& [top, x] : wins_) XDefineCursor(dpy_, x.xwin, c);
    XFlush(dpy_);
  }

  void Poll() override {
    while (!lost_ && XPending(dpy_)) {
      XEvent ev;
      XNextEvent(dpy_, &ev);
      Handle(ev);
    }
    if (!lost_) SendExposed();
  }

  void Wait(DWORD timeoutMs) override {
    // A lost connection reads as ready for ever: nothing to wait for.
    if (lost_) return;
    XFlush(dpy_);
    if (lost_) return;
    if (XPending(dpy_)) {
      Poll();
      return;
    }
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    const int timeout = timeoutMs == kForever ? -1 : static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF));
    poll(&fd, 1, timeout);
    Poll();
  }

  int InputDescriptor() const override { return lost_ ? -1 : ConnectionNumber(dpy_); }

  bool Lost() const override { return lost_; }

  void Sync() override {
    if (lost_) return;
    // The exposures of what the server processed are queued by the time
    // its answer comes; the second round trip waits for their pixels.
    XSync(dpy_, False);
    Poll();
    XSync(dpy_, False);
  }

  void Reset() override {
    composer_->Reset();
    for (auto& [wnd, x] : wins_) Destroy(x.xwin);
    wins_.clear();
    byX_.clear();
    focusWanted_ = nullptr;
    focused_ = 0;
    asked_ = 0;
    XSync(dpy_, True);  // and drop the events of the windows just gone
  }

 private:
  std::map<HWND, XWin>::iterator Create(HWND top, const user::Window& w) {
    XSetWindowAttributes a{};
    a.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
    a.background_pixmap = None;  // the store paints it; no flash of background
    a.bit_gravity = NorthWestGravity;
    a.cursor = CurrentCursor();
    RECT rect;
    GetWindowRect(top, &rect);
    const int width = std::max<int>(1, rect.right - rect.left), height = std::max<int>(1, rect.bottom - rect.top);
    ::Window xwin =
        XCreateWindow(dpy_, root_, rect.left, rect.top, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                      depth_, InputOutput, visual_, CWEventMask | CWBackPixmap | CWBitGravity | CWCursor, &a);
    XSetWMProtocols(dpy_, xwin, &wmDelete_, 1);
    // The window draws its own frame: no decorations from the window manager.
    const long motif[5] = {2 /* decorations given */, 0, 0 /* none */, 0, 0};
    XChangeProperty(dpy_, xwin, motifHints_, motifHints_, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    SetSizeHints(xwin, rect, w.style);
    XWMHints wm{};
    wm.flags = InputHint;
    wm.input = True;
    XSetWMHints(dpy_, xwin, &wm);
    if (w.owner) {
      auto owner = wins_.find(user::TopLevelOf(w.owner));
      if (owner != wins_.end()) XSetTransientForHint(dpy_, xwin, owner->second.xwin);
    }
    errors_.Made(xwin);
    XWin x;
    x.xwin = xwin;
    x.rect = rect;
    x.parent = root_;
    byX_[xwin] = top;
    return wins_.emplace(top, std::move(x)).first;
  }

  void Destroy(::Window xwin) {
    XDestroyWindow(dpy_, xwin);
    errors_.Gone(xwin);
  }

  // Tells the window manager the window's place and size as we set them,
  // and that a window without a sizing frame keeps its size.
  void SetSizeHints(::Window xwin, const RECT& rect, DWORD style) {
    const int width = std::max<int>(1, rect.right - rect.left), height = std::max<int>(1, rect.bottom - rect.top);
    XSizeHints hints{};
    hints.flags = USPosition | PSize;
    hints.x = rect.left;
    hints.y = rect.top;
    hints.width = width;
    hints.height = height;
    if (!(style & WS_THICKFRAME)) {
      hints.flags |= PMinSize | PMaxSize;
      hints.min_width = hints.max_width = width;
      hints.min_height = hints.max_height = height;
    }
    XSetWMNormalHints(dpy_, xwin, &hints);
  }

  // The input focus goes to the window the keyboard is for once the server
  // shows it (focus on a window not yet viewable is an error): when it is
  // mapped, or, inside a window manager's frame mapped later, when it is
  // first exposed.
  void GiveFocus() {
    auto it = wins_.find(focusWanted_);
    if (it == wins_.end()) return;
    XWin& x = it->second;
    if (!x.viewable || x.iconic || focused_ == x.xwin) return;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(dpy_, x.xwin, &a) || a.map_state != IsViewable) return;
    askedSerial_ = NextRequest(dpy_);
    {
      // A window manager may unmap it before the request comes.
      x11::RacingRequests racing(dpy_);
      XSetInputFocus(dpy_, x.xwin, RevertToParent, CurrentTime);
    }
    asked_ = x.xwin;
    focused_ = x.xwin;
  }

  // A window manager runs on the screen (ICCCM: it owns WM_S<screen>;
  // EWMH: it names its check window on the root).
  bool WindowManagerPresent() {
    if (XGetSelectionOwner(dpy_, wmScreenSelection_) != 0) return true;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy_, root_, wmCheck_, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
      found = type == XA_WINDOW && format == 32 && count == 1;
      XFree(data);
    }
    return found;
  }

  // Our Z order on the X side, for the windows that are mapped, topmost
  // first. A window manager holds our windows in frames of its own, so
  // they are no siblings any more and restacking them directly fails
  // (BadMatch): each window is then put below the one above it as ICCCM
  // asks, tried on the window and, when that fails, sent to the manager
  // as a request (XReconfigureWMWindow keeps that failure to itself). The
  // manager keeps a window that has an owner (a dialog, a box) above that
  // owner itself, by its transient-for hint: those are left to it, since
  // asking it to put an owner below its own dialog stacks them the wrong
  // way round (openbox).
  void Restack() {
    const bool managed = WindowManagerPresent();
    std::vector<::Window> order;
    for (HWND t : user::TopLevelWindows()) {
      auto it = wins_.find(t);
      if (it == wins_.end() || !it->second.mapped) continue;
      const user::Window* w = user::FindWindow(t);
      if (managed && w && w->owner) continue;
      order.push_back(it->second.xwin);
    }
    if (order != stacked_ && order.size() > 1) {
      if (managed) {
        for (size_t i = 1; i < order.size(); ++i) {
          XWindowChanges below{};
          below.sibling = order[i - 1];
          below.stack_mode = Below;
          XReconfigureWMWindow(dpy_, order[i], screen_, CWSibling | CWStackMode, &below);
        }
      } else {
        XRestackWindows(dpy_, order.data(), static_cast<int>(order.size()));
      }
    }
    stacked_ = order;
  }

  ::Cursor CurrentCursor() {
    const char* shape = CursorShapeName(GetCursor());
    if (!shape || user::CursorShowCount() < 0) return BlankCursor();
    auto it = cursors_.find(shape);
    if (it != cursors_.end()) return it->second;
    ::Cursor c = XCreateFontCursor(dpy_, x11::CursorFontShape(shape));
    cursors_[shape] = c;
    return c;
  }

  ::Cursor BlankCursor() {
    if (!blank_) {
      static const char bits[1] = {0};
      Pixmap p = XCreateBitmapFromData(dpy_, root_, bits, 1, 1);
      XColor black{};
      blank_ = XCreatePixmapCursor(dpy_, p, p, &black, &black, 0, 0);
      XFreePixmap(dpy_, p);
    }
    return blank_;
  }

  // Which modifier bits of an event's state stand for the keys we know as
  // Shift, Ctrl and Alt (Alt is a modifier of the server's own choosing).
  // A key no modifier stands for is not reported held. AltGr's bit is none
  // of them: it only picks the characters the other keys type.
  void ReadModifierMasks() {
    shiftMask_ = ctrlMask_ = altMask_ = 0;
    XModifierKeymap* map = XGetModifierMapping(dpy_);
    if (!map) return;
    for (int mod = 0; mod < 8; ++mod)
      for (int k = 0; k < map->max_keypermod; ++k) {
        const KeyCode code = map->modifiermap[mod * map->max_keypermod + k];
        if (!code) continue;
        const UINT vk = x11::VirtualKeyOf(XkbKeycodeToKeysym(dpy_, code, 0, 0));
        const unsigned bit = 1u << mod;
        if (vk == VK_SHIFT) shiftMask_ |= bit;
        if (vk == VK_CONTROL) ctrlMask_ |= bit;
        if (vk == VK_MENU) altMask_ |= bit;
      }
    XFreeModifiermap(map);
  }

  // What an event's state says was held as it happened.
  void NoteHeld(unsigned state, RawInput& in) const {
    const struct {
      unsigned mask;
      std::uint8_t bit;
    } held[] = {{shiftMask_, user::kHeldShift}, {ctrlMask_, user::kHeldCtrl},    {altMask_, user::kHeldAlt},
                {Button1Mask, user::kHeldLeft}, {Button3Mask, user::kHeldRight}, {Button2Mask, user::kHeldMiddle}};
    for (const auto& h : held) {
      if (!h.mask) continue;
      in.heldKnown |= h.bit;
      if (state & h.mask) in.held |= h.bit;
    }
  }

  HWND TopOf(::Window xwin) const {
    auto it = byX_.find(xwin);
    return it == byX_.end() ? nullptr : it->second;
  }

  // The pointer as an event saw it: on the root, and in the window.
  static void NotePointer(int rootX, int rootY, int x, int y, RawInput& in) {
    in.pt = POINT{rootX, rootY};
    in.inTop = POINT{x, y};
    in.inTopKnown = true;
  }

  // Called by Xlib once the connection is found gone, after which its
  // calls on it do nothing.
  static void ConnectionLost(::Display* dpy, void* self) {
    auto* display = static_cast<X11Display*>(self);
    if (display->lost_) return;
    display->lost_ = true;
    std::fprintf(stderr, "zemra: the connection to the X server %s was lost; the program ends\n", DisplayString(dpy));
  }

  void Handle(XEvent& ev) {
    // Events read before the connection went are of windows no one sees.
    if (lost_) return;
    if (clipboard_ && clipboard_->HandleEvent(ev)) return;
    if (ev.type == MappingNotify) {
      XRefreshKeyboardMapping(&ev.xmapping);
      if (ev.xmapping.request != MappingPointer) ReadModifierMasks();
      return;
    }
    const HWND top = TopOf(ev.xany.window);
    if (!top) return;
    XWin& x = wins_.at(top);
    RawInput in;
    in.top = top;
    switch (ev.type) {
      case Expose:
        x.exposed.push_back(
            RECT{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height});
        if (focusWanted_ == top && focused_ != x.xwin) GiveFocus();
        return;
      case ConfigureNotify: {
        if (ev.xconfigure.serial < x.placedSerial) return;  // our last move's answer follows
        const int border = ev.xconfigure.border_width;
        POINT origin{ev.xconfigure.x + border, ev.xconfigure.y + border};
        // A window manager's own report gives the place on the root (ICCCM);
        // the server's gives it in the parent, which is the root until a
        // manager frames the window. Inside a frame only the server knows
        // where that is.
        if (!ev.xconfigure.send_event && x.parent != root_) origin = RootOrigin(x.xwin);
        Placed(top, x, RECT{origin.x, origin.y, origin.x + ev.xconfigure.width, origin.y + ev.xconfigure.height});
        return;
      }
      case ReparentNotify:
        x.parent = ev.xreparent.parent;
        // Framed, the window stays where it was on the root, or the manager
        // says where it put it; given back to the root, it is where it was
        // left.
        if (x.parent == root_ && ev.xreparent.serial >= x.placedSerial)
          Placed(top, x,
                 RECT{ev.xreparent.x, ev.xreparent.y, ev.xreparent.x + (x.rect.right - x.rect.left),
                      ev.xreparent.y + (x.rect.bottom - x.rect.top)});
        return;
      case MapNotify:
        x.viewable = true;
        // Mapped while we thought it minimized: the window manager restored it.
        if (x.iconic) {
          x.iconic = false;
          x.mapped = true;
          x.sendAll = true;
          in.kind = InputKind::Command;
          in.command = SC_RESTORE;
          user::QueueInput(in);
        }
        if (focusWanted_ == top) GiveFocus();
        return;
      case UnmapNotify:
        x.viewable = false;
        if (focused_ == x.xwin) focused_ = 0;
        // Unmapped while we keep it shown: the window manager minimized it.
        if (x.mapped && !x.iconic) {
          x.iconic = true;
          in.kind = InputKind::Command;
          in.command = SC_MINIMIZE;
          user::QueueInput(in);
        }
        return;
      case FocusOut:
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab || ev.xfocus.detail == NotifyPointer) return;
        if (focused_ == x.xwin) focused_ = 0;
        return;
      case FocusIn: {
        if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
        // The focus is on the root and the pointer happens to be here: the
        // keys follow the pointer, nobody chose this window.
        if (ev.xfocus.detail == NotifyPointer) return;
        // Older than our last focus request: a state that request undid
        // (the owner a dialog gave the focus back to, and the box that
        // opened right after took it).
        if (ev.xfocus.serial < askedSerial_) return;
        focused_ = x.xwin;
        // The answer to our own request reports what the window system
        // did already; only a focus someone else gave (a window manager, on
        // a click) activates the window.
        const bool ours = x.xwin == asked_;
        asked_ = 0;
        if (ours) return;
        in.kind = InputKind::Activate;
        user::QueueInput(in);
        return;
      }
      case MotionNotify:
        in.kind = InputKind::MouseMove;
        NotePointer(ev.xmotion.x_root, ev.xmotion.y_root, ev.xmotion.x, ev.xmotion.y, in);
        NoteHeld(ev.xmotion.state, in);
        user::QueueInput(in);
        return;
      case ButtonPress:
      case ButtonRelease: {
        const unsigned b = ev.xbutton.button;
        if (b < 1 || b > 3) return;  // wheel steps: Windows 95 has no wheel
        in.kind = ev.type == ButtonPress ? InputKind::ButtonDown : InputKind::ButtonUp;
        in.button = b == 1 ? user::MouseButton::Left : b == 2 ? user::MouseButton::Middle : user::MouseButton::Right;
        NotePointer(ev.xbutton.x_root, ev.xbutton.y_root, ev.xbutton.x, ev.xbutton.y, in);
        NoteHeld(ev.xbutton.state, in);
        user::QueueInput(in);
        return;
      }
      case KeyPress:
      case KeyRelease: {
        // The key by what it bears unshifted; the character by everything
        // held (AltGr's level too), as the display's layout makes it and
        // the input method composes it. Every press goes to the input
        // method, also of keys Windows has no code for (the Compose key).
        const KeySym sym = XLookupKeysym(&ev.xkey, 0);
        const UINT vk = x11::VirtualKeyOf(sym);
        const x11::Typed typed = ev.type == KeyPress ? composer_->Press(ev.xkey) : x11::Typed{};
        if (!vk) return;
        in.kind = ev.type == KeyPress ? InputKind::KeyDown : InputKind::KeyUp;
        in.vk = vk;
        in.scan = ev.xkey.keycode >= 8 ? ev.xkey.keycode - 8 : 0;
        NoteHeld(ev.xkey.state, in);
        if (ev.type == KeyPress) {
          in.character = typed.character;
          in.before = typed.before;
        }
        user::QueueInput(in);
        return;
      }
      case DestroyNotify: {
        // Another program destroyed it (ours are forgotten before they go).
        if (ev.xdestroywindow.window != x.xwin) return;
        if (focusWanted_ == top) focusWanted_ = nullptr;
        if (focused_ == x.xwin) focused_ = 0;
        if (asked_ == x.xwin) asked_ = 0;
        byX_.erase(x.xwin);
        composer_->WindowGone(x.xwin);
        errors_.Gone(x.xwin);
        wins_.erase(top);
        in.kind = InputKind::Gone;
        user::QueueInput(in);
        return;
      }
      case ClientMessage:
        if (ev.xclient.message_type == wmProtocols_ && static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete_) {
          in.kind = InputKind::Close;
          user::QueueInput(in);
        }
        return;
      default: return;
    }
  }

  // Where the window's top-left corner is on the root now.
  POINT RootOrigin(::Window xwin) {
    int rx = 0, ry = 0;
    ::Window child;
    XTranslateCoordinates(dpy_, xwin, root_, 0, 0, &rx, &ry, &child);
    return POINT{rx, ry};
  }

  // The server put the window at `now`: the window system follows.
  void Placed(HWND top, XWin& x, const RECT& now) {
    if (now.left == x.rect.left && now.top == x.rect.top && now.right == x.rect.right && now.bottom == x.rect.bottom)
      return;
    if (now.right - now.left != x.rect.right - x.rect.left || now.bottom - now.top != x.rect.bottom - x.rect.top)
      x.sendAll = true;
    x.rect = now;
    RawInput in;
    in.kind = InputKind::Configure;
    in.top = top;
    in.rect = now;
    user::QueueInput(in);
  }

  void SendExposed() {
    bool sent = false;
    for (auto& [top, x] : wins_) {
      if (x.exposed.empty()) continue;
      // Exposures overlap (a window dragged across): each pixel once.
      if (gdi::Surface* s = user::TopSurface(top))
        sender_.Send(x.xwin, gc_, *s, gdi::Region::FromRects(x.exposed).Rects());
      x.exposed.clear();
      sent = true;
    }
    if (sent) XFlush(dpy_);
  }

  ::Display* dpy_;
  x11::ErrorFilter errors_;
  int screen_;
  ::Window root_;
  Visual* visual_;
  int depth_;
  x11::ImageSender sender_;
  GC gc_;
  Atom wmProtocols_ = 0, wmDelete_ = 0, motifHints_ = 0, wmScreenSelection_ = 0, wmCheck_ = 0;
  unsigned shiftMask_ = 0, ctrlMask_ = 0, altMask_ = 0;  // modifier bits of an event's state
  HWND focusWanted_ = nullptr;                           // the top-level window the keyboard is for
  ::Window focused_ = 0;                                 // the X window that has the input focus, as far as we know
  ::Window asked_ = 0;             // the window of our last focus request, until the server reports it
  unsigned long askedSerial_ = 0;  // that request's serial number
  std::map<HWND, XWin> wins_;
  std::map<::Window, HWND> byX_;
  std::vector<::Window> stacked_;
  std::map<std::string, ::Cursor> cursors_;
  ::Cursor blank_ = 0;
  std::shared_ptr<x11::X11Clipboard> clipboard_;
  std::unique_ptr<x11::KeyComposer> composer_;
  bool lost_ = false;  // the connection is gone (ConnectionLost)
};

// Why the display named cannot be opened: Xlib says only that it failed.
// A name with a screen number the server lacks (":44.5") is told apart
// from a server that is not there, by asking the server without it.
std::string WhyNotOpened(const std::string& name) {
  const size_t colon = name.rfind(':');
  const size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
  const std::string screen = dot == std::string::npos ? "" : name.substr(dot + 1);
  const bool numbered = colon != std::string::npos && !screen.empty() && screen.size() <= 9 &&
                        std::all_of(screen.begin(), screen.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (numbered) {
    const std::string server = name.substr(0, dot);
    if (::Display* dpy = XOpenDisplay(server.c_str())) {
      const int count = ScreenCount(dpy);
      XCloseDisplay(dpy);
      const int wanted = std::stoi(screen);
      const std::string last = server + "." + std::to_string(count - 1);
      if (wanted >= count)
        return "the X server " + server + " runs, but has no screen " + std::to_string(wanted) +
               (count == 1 ? ": its only screen is " + last : ": its screens are " + server + ".0 to " + last);
    }
  }
  return "the X server " + name + " cannot be reached";
}

std::unique_ptr<Display> Open(const char* name, std::string* error) {
  ::Display* dpy = XOpenDisplay(name);
  if (!dpy) {
    *error = WhyNotOpened(name ? name : XDisplayName(nullptr));
    return nullptr;
  }
  const int screen = DefaultScreen(dpy);
  if (DefaultVisual(dpy, screen)->c_class != TrueColor) {
    // Palette visuals would need colour allocation; we draw in true colour.
    *error = "the X display has no true-colour visual";
    XCloseDisplay(dpy);
    return nullptr;
  }
  return std::make_unique<X11Display>(dpy);
}

constexpr X11Module kModule{&Open};

}  // namespace
}  // namespace win::display

extern "C" __attribute__((visibility("default"))) const win::display::X11Module* ZemraX11Module() {
  return &win::display::kModule;
}
