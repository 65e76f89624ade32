/*
 * Builds a plain X window on SDL's own connection that carries a ready picture as its background,
 * so the X server can paint it without the program drawing. make() borrows the display from a
 * sibling SDL window, copies the picture into a server pixmap, and gives the window the properties
 * and event masks it needs while it is still unmapped. show() then maps it, and dropPicture()
 * gives up the pixmap once the background is no longer wanted. The object owns the window and
 * pixmap but not the connection, so it must be destroyed before SDL closes that. The Emscripten
 * build has stubs that make no window.
 */
#include "engine/sdl/x11_window.h"

#ifndef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace eng::sdl {

#ifdef __EMSCRIPTEN__

// Null is also how the X build reports that it can't make such a window, so a caller handles both
// builds with one check.
std::unique_ptr<EarlyXWindow> EarlyXWindow::make(SDL_Window*, const std::string&, int, int,
                                                 SDL_Surface*) {
    return nullptr;
}
EarlyXWindow::~EarlyXWindow() = default;
void EarlyXWindow::show() {}
void EarlyXWindow::dropPicture() {}

#else

namespace {

// The screen's visual and pixmap format hold XRGB8888 pixels as they are.
bool holdsPicture(Display* display, int screen) {
    Visual* visual = DefaultVisual(display, screen);
    // The masks must match because the pixels are copied with no colour conversion: 0x00ff8000 has
    // to mean red 0xff, green 0x80, blue 0 to the server too.
    if (DefaultDepth(display, screen) != 24 || visual->c_class != TrueColor ||
        visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 ||
        visual->blue_mask != 0xff)
        return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    // Depth 24 alone doesn't settle the layout: a server may pack such pixels into 3 bytes, while
    // the surface has 4 for each.
    for (int i = 0; i < count; ++i)
        found = found || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32);
    if (formats) XFree(formats);
    return found;
}

// What the window manager knows the game's windows by, as SDL names its own.
std::string className() {
    // The variable wins whenever it is set, even to an empty string.
    if (const char* named = std::getenv("SDL_VIDEO_X11_WMCLASS")) return named;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "SDL_App";
    // readlink() writes no terminator, hence the byte kept free above. A path of /opt/game/care
    // gives the class "care".
    path[n] = 0;
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Format 32 makes Xlib read an array of C longs, even where a long has 64 bits, so the value is
// passed as a long and not as a 32-bit integer.
void setCardinal(Display* display, Window window, const char* name, long value) {
    XChangeProperty(display, window, XInternAtom(display, name, False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&value), 1);
}

} // namespace

std::unique_ptr<EarlyXWindow> EarlyXWindow::make(SDL_Window* sibling, const std::string& title,
                                                 int x, int y, SDL_Surface* picture) {
    SDL_SysWMinfo wm;
    // SDL_GetWindowWMInfo() reads the version to learn which layout of the struct the caller has,
    // so it is filled in first.
    SDL_VERSION(&wm.version);
    if (!picture || picture->format->format != SDL_PIXELFORMAT_XRGB8888 ||
        !SDL_GetWindowWMInfo(sibling, &wm) || wm.subsystem != SDL_SYSWM_X11)
        return nullptr;
    Display* display = wm.info.x11.display;
    XWindowAttributes beside;
    if (!XGetWindowAttributes(display, wm.info.x11.window, &beside)) return nullptr;
    // A display can have several screens; the sibling's is used for the visual, the root and the
    // new window alike.
    const int screen = XScreenNumberOfScreen(beside.screen);
    if (!holdsPicture(display, screen)) return nullptr;
    const unsigned w = unsigned(picture->w), h = unsigned(picture->h);

    // The picture as the window's background: the server paints it whenever the window shows,
    // at its mapping too, whatever the window manager does and when.
    Window root = RootWindow(display, screen);
    Pixmap pixmap = XCreatePixmap(display, root, w, h, 24);
    // The image wraps the surface's pixels without copying them; the pitch gives the bytes from
    // one row to the next, padding included.
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, 0,
                                 static_cast<char*>(picture->pixels), w, h, 32, picture->pitch);
    if (!image) {
        XFreePixmap(display, pixmap);
        return nullptr;
    }
    image->byte_order = LSBFirst; // the surface's pixels are native words
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    // This copies the pixels out, so the surface isn't needed after make() returns.
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, w, h);
    XFreeGC(display, gc);
    // XDestroyImage() frees the data it points to as well, which here would free memory the
    // surface still owns.
    image->data = nullptr; // the surface's
    XDestroyImage(image);

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = pixmap;
    attributes.border_pixel = 0;
    Window window = XCreateWindow(display, root, x, y, w, h, 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWBackPixmap | CWBorderPixel, &attributes);

    // As SDL's own windows: placed where asked, input focus, a class, the title (UTF-8 too),
    // an ordinary window, not composited, and the window manager's close button and pings.
    XSizeHints* size = XAllocSizeHints();
    // The flag marks the position as chosen by the user; without it a window manager may place the
    // window by its own rules.
    size->x = x, size->y = y, size->flags = USPosition;
    XWMHints* hints = XAllocWMHints();
    hints->input = True, hints->flags = InputHint;
    XClassHint* klass = XAllocClassHint();
    std::string name = className();
    // Both fields point into `name`, which must therefore live until XSetWMProperties() has stored
    // them. XFree() on the class hint releases the struct and not these strings.
    klass->res_name = klass->res_class = name.data();
    XSetWMProperties(display, window, nullptr, nullptr, nullptr, 0, size, hints, klass);
    XFree(size), XFree(hints), XFree(klass);
    XStoreName(display, window, title.c_str());
    // The length is in bytes, not characters: a title of "é" counts 2.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.c_str()), int(title.size()));
    setCardinal(display, window, "_NET_WM_PID", long(getpid()));
    Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char*>(&normal), 1);
    if (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, SDL_TRUE))
        setCardinal(display, window, "_NET_WM_BYPASS_COMPOSITOR", 1);
    // With WM_DELETE_WINDOW listed, the close button sends a message that the event loop can
    // handle; otherwise a window manager may cut the whole connection.
    std::vector<Atom> protocols = {XInternAtom(display, "WM_DELETE_WINDOW", False),
                                   XInternAtom(display, "WM_TAKE_FOCUS", False)};
    if (SDL_GetHintBoolean(SDL_HINT_VIDEO_X11_NET_WM_PING, SDL_TRUE))
        protocols.push_back(XInternAtom(display, "_NET_WM_PING", False));
    XSetWMProtocols(display, window, protocols.data(), int(protocols.size()));

    // The events SDL asks of its own windows arrive on its connection, as theirs do.
    XSelectInput(display, window,
                 FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | PropertyChangeMask | StructureNotifyMask |
                     KeymapStateMask);
    // Touches, as SDL asks for them: it has found touch devices only where the server speaks
    // the input extension's touch events.
    if (SDL_GetNumTouchDevices() > 0) {
        unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
        // Each event is one bit in the mask: XI_TouchBegin, number 18, sets bit 2 of byte 2.
        for (int event : {XI_TouchBegin, XI_TouchUpdate, XI_TouchEnd, XI_Motion})
            XISetMask(mask, event);
        XIEventMask touches{XIAllMasterDevices, int(sizeof mask), mask};
        XISelectEvents(display, window, &touches, 1);
    }
    XFlush(display);
    // From here the object owns the window, not yet mapped, and the pixmap.
    return std::unique_ptr<EarlyXWindow>(new EarlyXWindow(display, window, pixmap));
}

EarlyXWindow::~EarlyXWindow() {
    auto* display = static_cast<Display*>(display_);
    XDestroyWindow(display, window_);
    // Zero after dropPicture(), which has already freed it.
    if (pixmap_) XFreePixmap(display, pixmap_);
    XFlush(display);
}

void EarlyXWindow::show() {
    auto* display = static_cast<Display*>(display_);
    XMapRaised(display, window_);
    // Xlib buffers requests, and nothing here waits for a reply, so without the flush the window
    // could stay hidden until some later call sends them.
    XFlush(display);
}

void EarlyXWindow::dropPicture() {
    // Makes a second call harmless.
    if (!pixmap_) return;
    auto* display = static_cast<Display*>(display_);
    // With no background the server leaves the window's pixels alone on later exposures, instead
    // of painting the old picture over what has been drawn since.
    XSetWindowBackgroundPixmap(display, window_, None);
    XFreePixmap(display, pixmap_);
    // Keeps the destructor from freeing the pixmap again.
    pixmap_ = 0;
    XFlush(display);
}

#endif

} // namespace eng::sdl
