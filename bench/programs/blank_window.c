/* A stand-in for a client that never draws, for display_bench: it opens the
   display named by DISPLAY, maps a window of one colour and sleeps until it
   is ended. Its arguments are ignored, so that it can stand in for any
   program the benchmark starts. */
#include <X11/Xlib.h>
#include <unistd.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) return 1;
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 800, 600, 0,
                                            BlackPixel(display, screen), WhitePixel(display, screen));
  XMapWindow(display, window);
  XFlush(display);
  for (;;) pause();
}
