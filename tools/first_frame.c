// Cold start of a window from outside: starts a program on an X display and prints the
// milliseconds from its exec to the first picture drawn into one of its windows, as the X
// server sees it: a Damage event, at least MIN_SIDE pixels a side, on a new top-level window of
// the program's that then stays, not the server's own exposure of it as it is mapped (the
// empty screen's colour, within EXPOSE_MS of the mapping). Then it ends the program. With -v
// it prints each window created, mapped and destroyed and every damage, each with its time
// since exec; -o FILE keeps what the program prints; -p FILE saves the window's pixels at that
// moment.
//
//   cc -O2 -o /tmp/first_frame tools/first_frame.c -lX11 -lXdamage -lXfixes   (libxdamage-dev)
//   DISPLAY=:72 /tmp/first_frame [-v] [-t MS] [-o FILE] [-p FILE.ppm] -- build/carcare ...
//
// Prints one number (ms) on success; exit 1 if no picture came before the time-out.
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

enum { MIN_SIDE = 64, GRACE_MS = 200, EXPOSE_MS = 10 };

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The window's pixels as a binary PPM (taken just after the first picture arrived, so a
// second picture may already have replaced it).
static void save(Display* d, Window w, const char* path) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return;
    XImage* im = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    FILE* f = im ? fopen(path, "wb") : NULL;
    if (f) {
        fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                unsigned long p = XGetPixel(im, x, y);
                unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                        (unsigned char)p};
                fwrite(rgb, 1, 3, f);
            }
        fclose(f);
    }
    if (im) XDestroyImage(im);
}

// A window may be gone by the time it is looked at (a stand-in destroyed): not fatal.
static int ignoreError(Display* d, XErrorEvent* e) {
    (void)d, (void)e;
    return 0;
}

// Whether the area shows only `colour`: as the server maps a window it exposes it with what
// was on the screen there (an empty screen's colour), which is no picture of the program's.
static int only(Display* d, Window w, const XRectangle* area, unsigned long colour) {
    XImage* im = XGetImage(d, w, area->x, area->y, area->width, area->height, AllPlanes, ZPixmap);
    if (!im) return 1;
    int same = 1;
    for (int y = 0; same && y < area->height; ++y)
        for (int x = 0; x < area->width; ++x)
            if (XGetPixel(im, x, y) != colour) {
                same = 0;
                break;
            }
    XDestroyImage(im);
    return same;
}

// Whether the window says it belongs to the process (SDL sets _NET_WM_PID); a window that does
// not say is taken as the program's.
static int ownedBy(Display* d, Window w, pid_t pid) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    Atom atom = XInternAtom(d, "_NET_WM_PID", False);
    if (XGetWindowProperty(d, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data || count == 0) {
        if (data) XFree(data);
        return 1;
    }
    unsigned long owner = *(unsigned long*)data;
    XFree(data);
    return owner == (unsigned long)pid;
}

int main(int argc, char** argv) {
    int verbose = 0, timeoutMs = 10000, i = 1;
    const char* output = "/dev/null";
    const char* picture = NULL;
    for (; i < argc; ++i) {
        if (!strcmp(argv[i], "-v"))
            verbose = 1;
        else if (!strcmp(argv[i], "-t") && i + 1 < argc)
            timeoutMs = atoi(argv[++i]);
        else if (!strcmp(argv[i], "-o") && i + 1 < argc)
            output = argv[++i];
        else if (!strcmp(argv[i], "-p") && i + 1 < argc)
            picture = argv[++i];
        else if (!strcmp(argv[i], "--")) {
            ++i;
            break;
        } else
            break;
    }
    if (i >= argc) {
        fprintf(stderr,
                "usage: first_frame [-v] [-t MS] [-o FILE] [-p FILE.ppm] -- PROGRAM [ARG...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fprintf(stderr, "first_frame: the X server has no Damage extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreError);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    // The empty screen's colour, read before the program starts.
    unsigned long screen = 0;
    XImage* corner = XGetImage(d, root, 0, 0, 1, 1, AllPlanes, ZPixmap);
    if (corner) screen = XGetPixel(corner, 0, 0), XDestroyImage(corner);
    XSync(d, False);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child;
    double start = nowMs();
    if (posix_spawnp(&child, argv[i], &files, NULL, argv + i, environ) != 0) {
        perror("first_frame: spawn");
        return 2;
    }

    if (verbose) printf("exec at %.3f ms of the monotonic clock\n", start);
    // A picture counts once its window has lived GRACE_MS longer: a window that is destroyed
    // (as SDL does when it makes a window OpenGL's) showed nothing worth counting.
    double first = -1, mappedAt = 0;
    Window shown = 0, mapped = 0;
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            double t = nowMs() - start;
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                if (verbose)
                    printf("%8.1f create 0x%lx %dx%d\n", t, e.xcreatewindow.window,
                           e.xcreatewindow.width, e.xcreatewindow.height);
                XDamageCreate(d, e.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (e.type == MapNotify && e.xmap.event == root) {
                if (verbose) printf("%8.1f map 0x%lx\n", t, e.xmap.window);
                mapped = e.xmap.window, mappedAt = t;
            } else if (e.type == DestroyNotify) {
                if (verbose) printf("%8.1f destroy 0x%lx\n", t, e.xdestroywindow.window);
                if (first >= 0 && e.xdestroywindow.window == shown) first = -1;
            } else if (e.type == damageEvent + XDamageNotify) {
                XDamageNotifyEvent* n = (XDamageNotifyEvent*)&e;
                if (verbose)
                    printf("%8.1f damage 0x%lx %dx%d+%d+%d\n", t, n->drawable, n->area.width,
                           n->area.height, n->area.x, n->area.y);
                // Within EXPOSE_MS of the mapping, a damage that shows the screen as it was is
                // the server's exposure; the program's own picture may come as soon.
                int big = n->area.width >= MIN_SIDE && n->area.height >= MIN_SIDE;
                int exposed = big && n->drawable == mapped && t < mappedAt + EXPOSE_MS &&
                              only(d, n->drawable, &n->area, screen);
                if (first < 0 && !exposed && big && ownedBy(d, n->drawable, child)) {
                    first = t;
                    shown = n->drawable;
                    if (picture) save(d, n->drawable, picture);
                }
            }
        }
        double now = nowMs() - start;
        if (first >= 0 && now >= first + GRACE_MS) break;
        if (now >= timeoutMs) break;
        double wait = first >= 0 ? first + GRACE_MS - now : timeoutMs - now;
        poll(&p, 1, (int)wait + 1);
    }
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    if (first < 0) {
        fprintf(stderr, "first_frame: no picture within %d ms\n", timeoutMs);
        return 1;
    }
    printf(verbose ? "first picture %.1f ms\n" : "%.1f\n", first);
    return 0;
}
