/*
 * Reads single pixels of a server-side bitmap by fetching a tile around the wanted one and keeping
 * it for later reads. The constructor settles how raw values become colours: a palette for indexed
 * visuals, channel masks for the others. Colors checks the position, calls fetchTile when the
 * pixel lies outside the kept tile, then decodes what rawPixel returns. Tiles come through shared
 * memory if that can be set up, else through XGetImage. Even const reads replace the tile, so two
 * threads must not read from one object at the same time.
 */
#include "toolkit/graphics/pixelimage.h"

#include <algorithm>
#include <bit>
#include <string>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>

#include "toolkit/graphics/xdisplay.h"

// The same record is needed again to detach, so it lives as long as the segment is attached.
struct TPixelImage::SharedSegment {
    XShmSegmentInfo info{};
};

namespace {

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
    if (!found || count == 0) throw EInvalidGraphicOperation(kCaptureFailed);
    Visual* visual = found[0].visual;
    *visualClass = found[0].c_class;
    // Frees only the list; the Visual it pointed to belongs to the display and stays valid.
    XFree(found);
    return visual;
}

// An image of one tile in a segment shared with the server; nullptr where the server cannot use one.
XImage* sharedTile(Display* dpy, Visual* visual, int depth, unsigned width, unsigned height, XShmSegmentInfo& info) {
    // Made without data first, because the segment's size depends on the bytes_per_line that Xlib
    // works out, row padding included.
    XImage* image = XShmCreateImage(dpy, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &info, width, height);
    if (!image) return nullptr;
    info.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (info.shmid < 0) {
        XDestroyImage(image);
        return nullptr;
    }
    info.shmaddr = image->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    info.readOnly = False;
    if (info.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(info.shmid, IPC_RMID, nullptr);
        // XDestroyImage frees whatever data points to, and this address did not come from malloc.
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    gdk_error_trap_push();
    const bool attached = XShmAttach(dpy, &info);
    // XShmAttach gets no reply. The sync makes the server attach now, so that a refusal lands in
    // the trap and the segment is not marked for removal before the server has it.
    XSync(dpy, False);
    const bool failed = gdk_error_trap_pop() != 0 || !attached;
    // marked for removal now: the segment goes as soon as both sides have let go of it
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (failed) {
        shmdt(info.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

}  // namespace

TPixelImage::TPixelImage(const TBitmap& bitmap, bool allowSharedMemory) : source_(bitmap) {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (!gdkDisplay || source_.Empty()) throw EInvalidGraphicOperation(kCaptureFailed);
    Display* dpy = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    int visualClass = TrueColor;
    Visual* visual = visualForDepth(dpy, source_.Depth(), &visualClass);
    width_ = source_.Width();
    height_ = source_.Height();
    // A picture smaller than kTileSize gets a tile of its own size, which also keeps the upper
    // clamp limits in fetchTile from going negative.
    tileWidth_ = std::min(width_, kTileSize);
    tileHeight_ = std::min(height_, kTileSize);
    visual_ = visual;
    // the segment is made at the first read: a pick's start does not wait for it
    sharedMemory_ = allowSharedMemory && XShmQueryExtension(dpy);

    indexed_ = visualClass != TrueColor && visualClass != DirectColor;
    if (indexed_) {
        // palette displays: the colours of every index, read once now
        const int entries = std::min(visual->map_entries, 256);
        XColor colours[256];
        for (int i = 0; i < entries; ++i) colours[i].pixel = static_cast<unsigned long>(i);
        Colormap colormap = DefaultColormap(dpy, DefaultScreen(dpy));
        XQueryColors(dpy, colormap, colours, entries);
        for (int i = 0; i < entries; ++i) {
            // X gives 16 bits per channel; the high byte is kept, so 0xABCD becomes 0xAB.
            palette_[i][0] = static_cast<std::uint8_t>(colours[i].red >> 8);
            palette_[i][1] = static_cast<std::uint8_t>(colours[i].green >> 8);
            palette_[i][2] = static_cast<std::uint8_t>(colours[i].blue >> 8);
        }
        return;
    }
    auto mask = [](unsigned long m) {
        ChannelMask c;
        c.mask = static_cast<std::uint32_t>(m);
        // A mask of 0xFF00 gives shift 8 and 8 bits. For an empty mask countr_zero would give 32,
        // too far for a 32-bit shift, so 0 is stored.
        c.shift = c.mask ? std::countr_zero(c.mask) : 0;
        c.bits = std::popcount(c.mask);
        return c;
    };
    red_ = mask(visual->red_mask);
    green_ = mask(visual->green_mask);
    blue_ = mask(visual->blue_mask);
}

TPixelImage::~TPixelImage() {
    if (shm_) {
        if (GdkDisplay* gdkDisplay = gdk_display_get_default()) {
            // The server lets go first, and the sync sees that through before this side unmaps.
            // The data pointer is then cleared so that XDestroyImage does not try to free the
            // shared address.
            XShmDetach(GDK_DISPLAY_XDISPLAY(gdkDisplay), &shm_->info);
            XSync(GDK_DISPLAY_XDISPLAY(gdkDisplay), False);
        }
        shmdt(shm_->info.shmaddr);
        tile_->data = nullptr;
        delete shm_;
    }
    if (tile_) XDestroyImage(tile_);
}

// The tile around (x, y), as far as the image reaches: one request, answered in one reply.
void TPixelImage::fetchTile(std::int32_t x, std::int32_t y) const {
    Display* dpy = CaptureDisplay();
    // Centred on the pixel, then pushed back inside the picture, since the server refuses a read
    // beyond a pixmap's edge. With a tile 64 wide on a picture 1000 wide, x = 10 starts at 0 and x
    // = 990 at 936.
    const std::int32_t left = std::clamp(x - tileWidth_ / 2, 0, width_ - tileWidth_);
    const std::int32_t top = std::clamp(y - tileHeight_ / 2, 0, height_ - tileHeight_);
    // Cleared until the read succeeds, so that after a failure the next Colors call fetches again
    // instead of using a doubtful tile.
    tileFilled_ = false;
    if (sharedMemory_ && !shm_) {
        auto* segment = new SharedSegment;
        tile_ = sharedTile(dpy, static_cast<Visual*>(visual_), source_.Depth(), static_cast<unsigned>(tileWidth_),
                           static_cast<unsigned>(tileHeight_), segment->info);
        if (tile_)
            shm_ = segment;
        else
            delete segment;
        // One failed setup turns shared memory off for this object, and later reads go straight to
        // XGetImage.
        sharedMemory_ = shm_ != nullptr;
    }
    // the request waits for its reply, so an error has arrived by the time it returns
    gdk_error_trap_push();
    bool read = false;
    if (shm_) {
        read = XShmGetImage(dpy, source_.XPixmap(), tile_, left, top, AllPlanes);
    } else {
        XImage* image = XGetImage(dpy, source_.XPixmap(), left, top, static_cast<unsigned>(tileWidth_),
                                  static_cast<unsigned>(tileHeight_), AllPlanes, ZPixmap);
        if (image) {
            // XGetImage allocates a new image for each read; the old one is freed only once its
            // successor is there.
            if (tile_) XDestroyImage(tile_);
            tile_ = image;
            read = true;
        }
    }
    if (gdk_error_trap_pop() != 0 || !read) throw EInvalidGraphicOperation(kCaptureFailed);
    tileLeft_ = left;
    tileTop_ = top;
    tileFilled_ = true;
}

// Takes a position within the tile, not the picture. Bytes are joined in the order the image
// declares: 11 22 33 44 (hex) in a 32-bit pixel is 0x44332211 when the least significant byte
// comes first. Depths without a case of their own go through the slower XGetPixel.
std::uint32_t TPixelImage::rawPixel(std::int32_t x, std::int32_t y) const {
    const auto* row =
        reinterpret_cast<const unsigned char*>(tile_->data) + static_cast<std::ptrdiff_t>(y) * tile_->bytes_per_line;
    const bool msb = tile_->byte_order == MSBFirst;
    switch (tile_->bits_per_pixel) {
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
    case 8: return row[x];
    default: return static_cast<std::uint32_t>(XGetPixel(tile_, x, y));
    }
}

std::uint8_t TPixelImage::channel8(std::uint32_t pixel, const ChannelMask& m) {
    if (m.bits == 0) return 0;
    const std::uint32_t v = (pixel & m.mask) >> m.shift;
    // Wider channels lose their lowest bits: 1023 of 10 bits becomes 255.
    if (m.bits >= 8) return static_cast<std::uint8_t>(v >> (m.bits - 8));
    // fewer bits than eight: spread over 0..255 so that full scale stays full scale
    const std::uint32_t top = (1u << m.bits) - 1;
    // Adding half the divisor rounds to the nearest value: of 5 bits, 16 gives 4095 / 31 = 132 and
    // 31 gives 255.
    return static_cast<std::uint8_t>((v * 255 + top / 2) / top);
}

TFPColor TPixelImage::Colors(std::int32_t x, std::int32_t y) const {
    // Checked before any fetch, as fetchTile relies on a position inside the picture to get a tile
    // that contains it.
    if (x < 0 || x >= width_) throw ERangeError("Invalid horizontal pixel index " + std::to_string(x));
    if (y < 0 || y >= height_) throw ERangeError("Invalid vertical pixel index " + std::to_string(y));
    if (!tileFilled_ || x < tileLeft_ || x >= tileLeft_ + tileWidth_ || y < tileTop_ || y >= tileTop_ + tileHeight_)
        fetchTile(x, y);
    const std::uint32_t p = rawPixel(x - tileLeft_, y - tileTop_);
    std::uint8_t r, g, b;
    if (indexed_) {
        r = palette_[p & 0xFF][0];
        g = palette_[p & 0xFF][1];
        b = palette_[p & 0xFF][2];
    } else {
        r = channel8(p, red_);
        g = channel8(p, green_);
        b = channel8(p, blue_);
    }
    // Multiplying by 257 repeats the byte, so 0x80 becomes 0x8080 and 0xFF becomes 0xFFFF; alpha
    // is reported as fully opaque.
    return TFPColor{static_cast<std::uint16_t>(r * 257), static_cast<std::uint16_t>(g * 257),
                    static_cast<std::uint16_t>(b * 257), 0xFFFF};
}
