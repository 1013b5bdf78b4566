/* A window for the end-to-end tests to host a show in or to type into. Prints its id,
   then obeys lines on stdin: "resize W H", "destroy", "quit". Prints "key" for every key
   press it receives, "gone" once destroyed. */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  int width = argc > 1 ? atoi(argv[1]) : 320, height = argc > 2 ? atoi(argv[2]) : 240;
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0,
                                      WhitePixel(display, DefaultScreen(display)));
  XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
  XMapRaised(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  printf("0x%lx\n", window);
  fflush(stdout);
  struct pollfd fds[2] = {{0, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  char line[128];
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == KeyPress) puts("key");
      fflush(stdout);
    }
    if (poll(fds, 2, 100) < 0) return 1;
    if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
    if (!fgets(line, sizeof line, stdin) || strncmp(line, "quit", 4) == 0) break;
    if (sscanf(line, "resize %d %d", &width, &height) == 2) XResizeWindow(display, window, width, height);
    if (strncmp(line, "destroy", 7) == 0) {
      XDestroyWindow(display, window);
      puts("gone");
    }
    if (strncmp(line, "focus", 5) == 0) XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
