// pixel_probe WINDOW X Y: the colour of one pixel of a window on the X display, as "R G B", for
// the scripts that tell what the real game shows. Exits with 1, saying why, when it cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pixel_probe WINDOW X Y\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pixel_probe: no display\n");
        return 1;
    }
    const Window window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    XImage* image = XGetImage(display, window, std::atoi(argv[2]), std::atoi(argv[3]), 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "pixel_probe: the pixel cannot be read\n");
        XCloseDisplay(display);
        return 1;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // A true-colour visual, as Xvfb's 24-bit screen gives.
    auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned>((pixel >> shift) & mask);
    };
    std::printf("%u %u %u\n", channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
