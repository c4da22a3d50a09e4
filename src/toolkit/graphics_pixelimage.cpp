/*
 * Copies a bitmap's pixels from the X server into an XImage when the object is made, through
 * shared memory where that works and with XGetImage otherwise. The constructor also settles how
 * pixel values are decoded: by palette, by channel masks, or by a shortcut for one common 32-bit
 * layout. Colors then works on local memory alone and picks the path by the flags set there. The
 * destructor has to release the shared segment as well as the image when the first way was used.
 */
#include "toolkit/graphics.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>

// Lives on the heap so that its address stays the same from attach to detach; the XImage made by
// XShmCreateImage keeps a pointer to the info.
struct TPixelImage::SharedSegment {
    XShmSegmentInfo info{};
};

namespace {

const char* const captureFailed = "Failed to get raw image from device";

// The visual the bitmap's pixels are in: the screen's own for its depth, else the first of that depth.
Visual* visualForDepth(Display* dpy, int depth, int* visualClass) {
    const int screen = DefaultScreen(dpy);
    if (DefaultDepth(dpy, screen) == depth) {
        Visual* visual = DefaultVisual(dpy, screen);
        *visualClass = visual->c_class;
        return visual;
    }
    XVisualInfo wanted{};
    wanted.screen = screen;
    wanted.depth = depth;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(dpy, VisualScreenMask | VisualDepthMask, &wanted, &count);
    if (!found || count == 0) throw EInvalidGraphicOperation(captureFailed);
    Visual* visual = found[0].visual;
    *visualClass = found[0].c_class;
    XFree(found);
    return visual;
}

// Returns nullptr on any failure, after undoing what it had set up, so the caller can fall back to
// XGetImage. On success the caller takes over the image, the mapping and the server's attachment.
XImage* getSharedImage(Display* dpy, Drawable from, Visual* visual, int depth, unsigned width, unsigned height,
                       XShmSegmentInfo& info) {
    XImage* image = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &info, width, height);
    if (!image) return nullptr;
    // The size comes from bytes_per_line, which Xlib works out with the row padding included;
    // width times pixel size could be too small.
    info.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    if (info.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        // The image must not keep the failed address when it is destroyed.
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    // X errors arrive later than the call that caused them, so XSync has to run inside the trap
    // for a refused attach to be seen by the pop. A server on another machine, for instance,
    // cannot reach the segment.
    gdk_error_trap_push();
    const bool attached = XShmAttach(dpy, &info);
    XSync(dpy, False);
    const bool attachFailed = gdk_error_trap_pop() != 0 || !attached;
    // marked for removal now: the segment goes as soon as both sides have let go of it
    shmctl(info.shmid, IPC_RMID, nullptr);
    bool read = false;
    if (!attachFailed) {
        gdk_error_trap_push();
        read = XShmGetImage(dpy, from, image, 0, 0, AllPlanes);
        XSync(dpy, False);
        // Both must hold: the call reported success and no X error arrived up to the sync.
        read = gdk_error_trap_pop() == 0 && read;
        if (!read) {
            // The server lets go first, and the sync makes sure of it before the mapping is
            // dropped below.
            XShmDetach(dpy, &info);
            XSync(dpy, False);
        }
    }
    // Reached after a failed attach or a failed read; in both cases the server no longer uses the
    // segment and only this side is left to undo.
    if (!read) {
        shmdt(info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

TPixelImage::TPixelImage(const TBitmap& bitmap, bool allowSharedMemory) {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || bitmap.Empty()) throw EInvalidGraphicOperation(captureFailed);
    Display* dpy = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    int visualClass = TrueColor;
    Visual* visual = visualForDepth(dpy, bitmap.Depth(), &visualClass);
    const auto width = static_cast<unsigned>(bitmap.Width());
    const auto height = static_cast<unsigned>(bitmap.Height());

    if (allowSharedMemory && XShmQueryExtension(dpy)) {
        auto* segment = new SharedSegment;
        image_ = getSharedImage(dpy, bitmap.XPixmap(), visual, bitmap.Depth(), width, height, segment->info);
        if (image_)
            shm_ = segment;
        else
            delete segment;
    }
    if (!image_) {
        gdk_error_trap_push();
        image_ = XGetImage(dpy, bitmap.XPixmap(), 0, 0, width, height, AllPlanes, ZPixmap);
        XSync(dpy, False);
        // An image that came with an X error is thrown away, since its contents cannot be relied
        // on.
        if (gdk_error_trap_pop() != 0 && image_) {
            XDestroyImage(image_);
            image_ = nullptr;
        }
        // No destructor runs after this throw, but nothing is held by then: image_ is null and an
        // unused segment has been deleted.
        if (!image_) throw EInvalidGraphicOperation(captureFailed);
    }
    width_ = bitmap.Width();
    height_ = bitmap.Height();

    // In the other visual classes a pixel value is an index into a colour table, so masks would
    // mean nothing there.
    indexed_ = visualClass != TrueColor && visualClass != DirectColor;
    if (indexed_) {
        // palette displays: the colours of every index, read once now
        const int entries = std::min(visual->map_entries, 256);
        XColor colours[256];
        for (int i = 0; i < entries; ++i) colours[i].pixel = static_cast<unsigned long>(i);
        Colormap colormap = DefaultColormap(dpy, DefaultScreen(dpy));
        XQueryColors(dpy, colormap, colours, entries);
        for (int i = 0; i < entries; ++i) {
            // XQueryColors gives 16-bit channels; the high byte is kept, so 0xFFFF becomes 255.
            palette_[i][0] = static_cast<std::uint8_t>(colours[i].red >> 8);
            palette_[i][1] = static_cast<std::uint8_t>(colours[i].green >> 8);
            palette_[i][2] = static_cast<std::uint8_t>(colours[i].blue >> 8);
        }
        return;
    }
    // Turns a visual's mask into a shift and a width: 0xF800 gives shift 11 and 5 bits. An empty
    // mask gets shift 0, as countr_zero would return 32, and its 0 bits make channel8 return 0.
    auto mask = [](unsigned long m) {
        ChannelMask c;
        c.mask = static_cast<std::uint32_t>(m);
        c.shift = c.mask ? std::countr_zero(c.mask) : 0;
        c.bits = std::popcount(c.mask);
        return c;
    };
    red_ = mask(visual->red_mask);
    green_ = mask(visual->green_mask);
    blue_ = mask(visual->blue_mask);
    // The shortcut needs image and host both little-endian, so that four bytes copied as they are
    // form the pixel value, and red, green and blue in bits 16, 8 and 0. If one condition fails,
    // the masks give the same kind of result more slowly.
    fast32_ = image_->bits_per_pixel == 32 && image_->byte_order == LSBFirst &&
              std::endian::native == std::endian::little && red_.shift == 16 && red_.bits == 8 &&
              green_.shift == 8 && green_.bits == 8 && blue_.shift == 0 && blue_.bits == 8;
}

TPixelImage::~TPixelImage() {
    if (shm_) {
        // With the display already closed there is no server to tell, and only the local mapping
        // is released.
        if (GdkDisplay* gdkDisplay = gdk_display_get_default()) {
            XShmDetach(GDK_DISPLAY_XDISPLAY(gdkDisplay), &shm_->info);
            XSync(GDK_DISPLAY_XDISPLAY(gdkDisplay), False);
        }
        shmdt(shm_->info.shmaddr);
        image_->data = nullptr;
        delete shm_;
    }
    if (image_) XDestroyImage(image_);
}

// Builds the pixel value byte by byte in the image's own byte order, so the host's order does not
// matter. Bytes 00 F8 in a 16-bit LSBFirst image give 0xF800. The caller must have checked x and
// y.
std::uint32_t TPixelImage::rawPixel(std::int32_t x, std::int32_t y) const {
    // Rows are bytes_per_line apart, padding included; the product is made in ptrdiff_t so that a
    // large image does not overflow it.
    const auto* row = reinterpret_cast<const unsigned char*>(image_->data) +
                      static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line;
    const bool msb = image_->byte_order == MSBFirst;
    switch (image_->bits_per_pixel) {
    case 32: {
        const unsigned char* p = row + 4 * x;
        return msb ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                   : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
    }
    case 24: {
        const unsigned char* p = row + 3 * x;
        return msb ? (std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2])
                   : (std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
    }
    case 16: {
        const unsigned char* p = row + 2 * x;
        return msb ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
    }
    case 8:
        return row[x];
    default:
        // Other sizes, such as 1 or 4 bits per pixel, pack several pixels into a byte, and
        // XGetPixel knows their bit order.
        return static_cast<std::uint32_t>(XGetPixel(image_, x, y));
    }
}

std::uint8_t TPixelImage::channel8(std::uint32_t pixel, const ChannelMask& m) {
    if (m.bits == 0) return 0;
    const std::uint32_t v = (pixel & m.mask) >> m.shift;
    // Wider channels lose their low bits: 1023 in 10 bits becomes 255.
    if (m.bits >= 8) return static_cast<std::uint8_t>(v >> (m.bits - 8));
    // fewer bits than eight: spread over 0..255 so that full scale stays full scale
    const std::uint32_t top = (1u << m.bits) - 1;
    // Half of top is added to round to the nearest: with 5 bits top is 31, so 16 gives (4080 + 15)
    // / 31 = 132 and 31 gives 255.
    return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
}

TFPColor TPixelImage::Colors(std::int32_t x, std::int32_t y) const {
    if (x < 0 || x >= width_) throw ERangeError("Invalid horizontal pixel index " + std::to_string(x));
    if (y < 0 || y >= height_) throw ERangeError("Invalid vertical pixel index " + std::to_string(y));
    std::uint8_t r, g, b;
    if (fast32_) {
        std::uint32_t p;
        // memcpy reads the four bytes without asking for alignment or breaking the aliasing rules.
        std::memcpy(&p, image_->data + static_cast<std::ptrdiff_t>(y) * image_->bytes_per_line + 4 * x, 4);
        r = static_cast<std::uint8_t>(p >> 16);
        g = static_cast<std::uint8_t>(p >> 8);
        b = static_cast<std::uint8_t>(p);
    } else if (indexed_) {
        // The mask keeps the index within the 256 rows of palette_; rows beyond the visual's
        // entries stay black.
        const std::uint32_t p = rawPixel(x, y) & 0xFF;
        r = palette_[p][0];
        g = palette_[p][1];
        b = palette_[p][2];
    } else {
        const std::uint32_t p = rawPixel(x, y);
        r = channel8(p, red_);
        g = channel8(p, green_);
        b = channel8(p, blue_);
    }
    // Multiplying by 257 repeats the byte: 0x80 becomes 0x8080 and 255 becomes 65535.
    return TFPColor{static_cast<std::uint16_t>(r * 257), static_cast<std::uint16_t>(g * 257),
                    static_cast<std::uint16_t>(b * 257), 0xFFFF};
}
