/* Stand-ins for a client, for display_bench: each opens the display named
   by DISPLAY and maps a window of one colour. blank_window then never draws
   in it; hung_window (built with DRAW_AND_HANG) draws a second colour in it,
   as a first page would, and never reads the display again, as a client
   that hangs after start-up. Both sleep until they are ended. Their
   arguments are ignored, so that they can stand in for any program the
   benchmark starts. */
#include <X11/Xlib.h>
#include <unistd.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 800, 600, 0,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  XMapWindow(display, window);
#ifdef DRAW_AND_HANG
  /* Without a window manager the window is viewable once the server has
     taken the map: what is drawn after it stays. */
  XSync(display, False);
  const GC gc = XCreateGC(display, window, 0, NULL);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XFillRectangle(display, window, gc, 0, 0, 400, 300);
#endif
  XFlush(display);
  for (;;) pause();
}
