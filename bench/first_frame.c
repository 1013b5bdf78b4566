/* Starts a command and prints the milliseconds until the screen's centre pixel first
   shows a given colour (the first transition frame of the show's first picture). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* Each channel may differ by up to 48: a wanted 0x80 accepts 80 to 176. */
static int near(int a, int b) { return abs(a - b) <= 48; }

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: first_frame RRGGBB TIMEOUT_MS COMMAND [ARG...]\n");
    return 2;
  }
  const unsigned long want = strtoul(argv[1], NULL, 16);
  const double timeout = atof(argv[2]);
  Display* display = XOpenDisplay(NULL);
  if (!display) return 2;
  const Window root = DefaultRootWindow(display);
  const int x = DisplayWidth(display, 0) / 2, y = DisplayHeight(display, 0) / 2;

  /* Timing starts before the fork, so the command's own start-up is counted. */
  const double start = now_ms();
  const pid_t child = fork();
  if (child == 0) {
    /* execv does not search PATH, so COMMAND must be a path. The child sees argv[3] as its own
       name, and status 127 marks a failed exec. */
    execv(argv[3], argv + 3);
    _exit(127);
  }
  int found = 0;
  while (!found && now_ms() - start < timeout) {
    /* Reads a single pixel of the root window at the centre of screen 0, once every 2 ms. */
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image) {
      const unsigned long p = XGetPixel(image, 0, 0);
      found = near((p >> 16) & 255, (want >> 16) & 255) && near((p >> 8) & 255, (want >> 8) & 255) &&
              near(p & 255, want & 255);
      XDestroyImage(image);
    }
    if (!found) usleep(2000);
  }
  const double elapsed = now_ms() - start;
  /* The command is ended and reaped whether or not the colour appeared. */
  kill(child, SIGTERM);
  waitpid(child, NULL, 0);
  XCloseDisplay(display);
  /* On timeout nothing is printed and the status is 1. */
  if (!found) return 1;
  printf("%.1f\n", elapsed);
  return 0;
}
