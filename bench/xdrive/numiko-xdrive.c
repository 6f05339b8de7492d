/*
 * Drives a program's window as a child does, through the X server's test
 * extension (XTest): real pointer moves, presses and releases in the display
 * the program runs in, and measures how long the window's pixels on the X
 * screen take to change after each move of a stroke. Used by the probes of
 * the real program (bench/window_probe.sh, bench/memory_probe.sh).
 *
 *   numiko-xdrive window NAME [SECONDS]         waits for a top-level window
 *                                               whose name holds NAME; prints
 *                                               "x y width height" on the screen
 *   numiko-xdrive raise NAME                    brings it to the top, at (0, 0)
 *   numiko-xdrive tap NAME X Y                  a press and release at (X, Y)
 *   numiko-xdrive settle NAME MS SECONDS        waits until the window's pixels
 *                                               change, then until they stay the
 *                                               same for MS ms (at most SECONDS
 *                                               in all); prints how long it took
 *   numiko-xdrive strokes NAME MS STEP X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]
 *                                               strokes from (X0, Y0) to
 *                                               (X1, Y1): a press, a move of
 *                                               STEP pixels every MS ms, a
 *                                               release; prints the latency
 *                                               of each move in ms ("miss"
 *                                               when nothing changed within
 *                                               0.25 s), then a summary line
 *
 * Coordinates are window pixels (y down). The latency of a move runs from
 * the moment the server has taken the move to the first reading of a small
 * square under the new pointer position that differs from its reading just
 * before the move.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void pause_for(double seconds)
{
    if (seconds <= 0) return;
    struct timespec t;
    t.tv_sec = (time_t)seconds;
    t.tv_nsec = (long)((seconds - (double)t.tv_sec) * 1e9);
    nanosleep(&t, NULL);
}

static int named(Display* dpy, Window w, const char* name)
{
    /* The raw bytes of the window's name, whatever its encoding (SDL sets it
     * as UTF-8, which XFetchName does not hand out). */
    XTextProperty title;
    int found = 0;
    if (XGetWMName(dpy, w, &title) && title.value) {
        char buffer[256];
        const size_t n = title.nitems < sizeof buffer - 1 ? title.nitems : sizeof buffer - 1;
        memcpy(buffer, title.value, n);
        buffer[n] = 0;
        found = strstr(buffer, name) != NULL;
        XFree(title.value);
    }
    return found;
}

/* The first mapped top-level window (or its child, for programs whose frame
 * has none) whose name holds `name`. */
static Window find_window(Display* dpy, const char* name)
{
    Window root = DefaultRootWindow(dpy), parent, *children = NULL, found = 0;
    unsigned int n = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable) continue;
        if (named(dpy, children[i], name)) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

static int window_origin(Display* dpy, Window w, int* x, int* y, int* width, int* height)
{
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(dpy, w, &a)) return 0;
    if (!XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, x, y, &child)) return 0;
    *width = a.width;
    *height = a.height;
    return 1;
}

static Window await_window(Display* dpy, const char* name, double seconds)
{
    double until = now() + seconds;
    for (;;) {
        Window w = find_window(dpy, name);
        if (w) return w;
        if (now() > until) return 0;
        pause_for(0.05);
    }
}

static void move_to(Display* dpy, int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
    XSync(dpy, False);
}

static void button(Display* dpy, int down)
{
    XTestFakeButtonEvent(dpy, 1, down ? True : False, CurrentTime);
    XSync(dpy, False);
}

/* A square of the screen around (x, y), 2 * kReach + 1 pixels a side. */
enum { kReach = 2, kSide = 2 * kReach + 1 };

static int read_square(Display* dpy, int x, int y, unsigned long* out)
{
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x - kReach, y - kReach, kSide, kSide, AllPlanes, ZPixmap);
    if (!image) return 0;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) out[j * kSide + i] = XGetPixel(image, i, j);
    XDestroyImage(image);
    return 1;
}

/* A hash of the window's pixels (every other row). */
static int window_hash(Display* dpy, Window w, unsigned long long* hash)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, w, &a)) return 0;
    XImage* image = XGetImage(dpy, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long long h = 1469598103934665603ull;
    for (int y = 0; y < a.height; y += 2) {
        const unsigned char* row = (const unsigned char*)image->data + (size_t)y * (size_t)image->bytes_per_line;
        for (int i = 0; i < image->bytes_per_line; ++i) h = (h ^ row[i]) * 1099511628211ull;
    }
    XDestroyImage(image);
    *hash = h;
    return 1;
}

static int settle(Display* dpy, Window w, double quiet, double seconds)
{
    const double started = now(), until = started + seconds;
    unsigned long long first = 0, last = 0, h = 0;
    if (!window_hash(dpy, w, &first)) return 1;
    /* First a change (the screen answering the input), then stillness. */
    int changed = 0;
    double since = now();
    last = first;
    while (now() < until) {
        pause_for(0.05);
        if (!window_hash(dpy, w, &h)) break;
        if (h != last) {
            changed = 1;
            last = h;
            since = now();
        } else if (changed && now() - since >= quiet) {
            break;
        }
    }
    printf("%.2f\n", now() - started);
    return 0;
}

static int compare_ms(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int strokes(Display* dpy, Window w, int argc, char** argv)
{
    const double interval = atof(argv[0]) / 1000.0;
    const double step = atof(argv[1]);
    const double kGiveUp = 0.25;
    int ox, oy, width, height;
    if (interval <= 0 || step <= 0 || !window_origin(dpy, w, &ox, &oy, &width, &height)) return 2;
    const int screenW = DisplayWidth(dpy, DefaultScreen(dpy)), screenH = DisplayHeight(dpy, DefaultScreen(dpy));
    double* latencies = NULL;
    size_t count = 0, capacity = 0, misses = 0;
    const double started = now();
    for (int s = 2; s + 3 < argc; s += 4) {
        const double x0 = atof(argv[s]), y0 = atof(argv[s + 1]), x1 = atof(argv[s + 2]), y1 = atof(argv[s + 3]);
        const int moves = (int)ceil(hypot(x1 - x0, y1 - y0) / step);
        move_to(dpy, ox + (int)lround(x0), oy + (int)lround(y0));
        pause_for(interval);
        button(dpy, 1);
        pause_for(interval);
        for (int k = 1; k <= moves; ++k) {
            const double f = (double)k / moves;
            const int x = ox + (int)lround(x0 + (x1 - x0) * f), y = oy + (int)lround(y0 + (y1 - y0) * f);
            unsigned long before[kSide * kSide], after[kSide * kSide];
            const int measured = x - kReach >= 0 && y - kReach >= 0 && x + kReach < screenW && y + kReach < screenH &&
                                 read_square(dpy, x, y, before);
            move_to(dpy, x, y);
            const double moved = now();
            double latency = -1;
            while (measured && now() - moved < kGiveUp) {
                if (!read_square(dpy, x, y, after)) break;
                if (memcmp(before, after, sizeof before) != 0) {
                    latency = now() - moved;
                    break;
                }
                pause_for(0.0002);
            }
            if (latency < 0) {
                ++misses;
                printf("miss\n");
            } else {
                if (count == capacity) {
                    capacity = capacity ? 2 * capacity : 256;
                    latencies = realloc(latencies, capacity * sizeof *latencies);
                    if (!latencies) return 2;
                }
                latencies[count++] = latency * 1000.0;
                printf("%.2f\n", latency * 1000.0);
            }
            pause_for(moved + interval - now());
        }
        button(dpy, 0);
        pause_for(interval);
    }
    const double elapsed = now() - started;
    if (count) qsort(latencies, count, sizeof *latencies, compare_ms);
    const double median = count ? latencies[count / 2] : -1;
    const double p90 = count ? latencies[(count * 9) / 10 < count ? (count * 9) / 10 : count - 1] : -1;
    printf("moves %zu misses %zu median %.2f p90 %.2f seconds %.2f\n", count + misses, misses, median, p90, elapsed);
    free(latencies);
    return 0;
}

/* Windows come and go while they are looked for (a splash screen): a request
 * about one that went is not an error here. */
static int ignore_errors(Display* dpy, XErrorEvent* error)
{
    (void)dpy;
    (void)error;
    return 0;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: numiko-xdrive window|raise|tap|strokes NAME ...\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Display* dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "numiko-xdrive: no display\n");
        return 2;
    }
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        fprintf(stderr, "numiko-xdrive: the display has no XTest\n");
        return 2;
    }
    const char* command = argv[1];
    const double seconds = strcmp(command, "window") == 0 && argc > 3 ? atof(argv[3]) : 10.0;
    Window w = await_window(dpy, argv[2], seconds);
    if (!w) {
        fprintf(stderr, "numiko-xdrive: no window named %s\n", argv[2]);
        return 1;
    }
    int status = 0;
    if (strcmp(command, "window") == 0) {
        int x, y, width, height;
        if (!window_origin(dpy, w, &x, &y, &width, &height)) return 1;
        printf("%d %d %d %d\n", x, y, width, height);
    } else if (strcmp(command, "raise") == 0) {
        XMoveWindow(dpy, w, 0, 0);
        XRaiseWindow(dpy, w);
        XSync(dpy, False);
    } else if (strcmp(command, "tap") == 0 && argc >= 5) {
        int x, y, width, height;
        if (!window_origin(dpy, w, &x, &y, &width, &height)) return 1;
        move_to(dpy, x + atoi(argv[3]), y + atoi(argv[4]));
        pause_for(0.03);
        button(dpy, 1);
        pause_for(0.05);
        button(dpy, 0);
    } else if (strcmp(command, "settle") == 0 && argc >= 5) {
        status = settle(dpy, w, atof(argv[3]) / 1000.0, atof(argv[4]));
    } else if (strcmp(command, "strokes") == 0 && argc >= 9) {
        status = strokes(dpy, w, argc - 3, argv + 3);
    } else {
        fprintf(stderr, "numiko-xdrive: bad arguments\n");
        status = 2;
    }
    XCloseDisplay(dpy);
    return status;
}
