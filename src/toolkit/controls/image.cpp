#include "toolkit/controls/image.h"

#include <cstdint>

#include "toolkit/forms/application.h"
#include "toolkit/graphics/gdkcolor.h"
#include "toolkit/resources/pictures.h"

namespace {

gboolean onImageExpose(GtkWidget*, GdkEventExpose* event, gpointer self) {
    const GdkRectangle& a = event->area;
    Application->Dispatch([&] { static_cast<TImage*>(self)->DoPaint(Rect(a.x, a.y, a.x + a.width, a.y + a.height)); });
    return TRUE;
}

void onImageRealize(GtkWidget*, gpointer self) {
    Application->Dispatch([&] { static_cast<TImage*>(self)->DoRealizeChange(true); });
}

void onImageUnrealize(GtkWidget*, gpointer self) {
    Application->Dispatch([&] { static_cast<TImage*>(self)->DoRealizeChange(false); });
}

}  // namespace

TImage::TImage(TComponent* AOwner) : TControl(AOwner) {
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "expose-event", G_CALLBACK(onImageExpose), this);
    g_signal_connect_after(area, "realize", G_CALLBACK(onImageRealize), this);
    // before the window goes
    g_signal_connect(area, "unrealize", G_CALLBACK(onImageUnrealize), this);
    SetWidget(area);
}

TImage::~TImage() {
    if (windowSurface_) cairo_surface_destroy(windowSurface_);
    if (graphic_) g_object_unref(graphic_);
}

void TImage::SetGraphic(GdkPixbuf* graphic) {
    if (graphic == graphic_) return;
    if (graphic) g_object_ref(graphic);
    if (graphic_) g_object_unref(graphic_);
    graphic_ = graphic;
    Invalidate();
}

void TImage::SetStretch(bool value) {
    if (value == stretch_) return;
    stretch_ = value;
    Invalidate();
}

void TImage::SetProportional(bool value) {
    if (value == proportional_) return;
    proportional_ = value;
    Invalidate();
}

void TImage::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    Invalidate();
}

TRect TImage::DestRect() const {
    if (!graphic_) return Rect(0, 0, 0, 0);
    int w = gdk_pixbuf_get_width(graphic_), h = gdk_pixbuf_get_height(graphic_);
    const int boxW = Width(), boxH = Height();
    if (stretch_ || (proportional_ && (w > boxW || h > boxH))) {
        if (proportional_ && w > 0 && h > 0) {
            // The largest size of the picture's shape that fits, whichever side binds.
            const std::int64_t byWidth = std::int64_t{h} * boxW / w;
            if (byWidth <= boxH) {
                h = static_cast<int>(byWidth);
                w = boxW;
            } else {
                w = static_cast<int>(std::int64_t{w} * boxH / h);
                h = boxH;
            }
        } else {
            w = boxW;
            h = boxH;
        }
    }
    return Rect(0, 0, w, h);
}

void TImage::paintGraphic() {
    GdkWindow* window = gtk_widget_get_window(Widget());
    if (!window) return;
    cairo_t* cr = gdk_cairo_create(window);
    if (!transparent_ && Color() != clDefault && Color() != clNone) {
        const GdkColor fill = ToGdkColor(Color());
        gdk_cairo_set_source_color(cr, &fill);
        cairo_paint(cr);
    }
    const TRect dest = DestRect();
    const int w = gdk_pixbuf_get_width(graphic_), h = gdk_pixbuf_get_height(graphic_);
    if (dest.Right > 0 && dest.Bottom > 0 && w > 0 && h > 0) {
        cairo_rectangle(cr, dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top);
        cairo_clip(cr);
        cairo_translate(cr, dest.Left, dest.Top);
        cairo_scale(cr, double(dest.Right - dest.Left) / w, double(dest.Bottom - dest.Top) / h);
        gdk_cairo_set_source_pixbuf(cr, graphic_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
}

TCanvas& TImage::Canvas() {
    if (!canvas_) {
        gtk_widget_realize(Widget());
        GdkWindow* window = gtk_widget_get_window(Widget());
        if (!window) throw EInvalidOperation("Control has no parent window");
        canvas_ = std::make_unique<TCanvas>(window);
    }
    return *canvas_;
}

void TImage::Invalidate() {
    gtk_widget_queue_draw(Widget());
}

void TImage::SetPicture(const TBitmap& picture) {
    picture_ = picture;
    // a picture is drawn in one copy on the server; painting it through GTK's off-screen buffer
    // would cost a second one, and a buffer the size of the screen to go with it
    gtk_widget_set_double_buffered(Widget(), picture_.Empty());
    holdWindowSurface(gtk_widget_get_realized(Widget()));
    Invalidate();
}

// GDK paints the exposes of a native window through one off-screen pixmap of the exposed size, even
// when all its widgets draw straight to the screen: for a full-screen picture a screen-sized pixmap
// is made and dropped unused, and, the direct drawing having cut that paint short, the expose the
// server sends for the newly mapped window is painted a second time. While a cairo surface of the
// window is held, GDK paints without that pixmap and drops the server's expose of what it has just
// painted: the picture reaches the screen once, in one copy.
void TImage::holdWindowSurface(bool realized) {
    GdkWindow* window = realized ? gtk_widget_get_window(Widget()) : nullptr;
    const bool wanted = window && !picture_.Empty();
    if (wanted && !windowSurface_) {
        cairo_t* cr = gdk_cairo_create(window);
        windowSurface_ = cairo_surface_reference(cairo_get_target(cr));
        cairo_destroy(cr);
    } else if (!wanted && windowSurface_) {
        cairo_surface_destroy(windowSurface_);
        windowSurface_ = nullptr;
    }
}

void TImage::DoRealizeChange(bool realized) {
    holdWindowSurface(realized);
}

void TImage::DoPaint(const TRect& area) {
    if (!picture_.Empty()) Canvas().DrawPart(0, 0, picture_, area);
    if (graphic_) paintGraphic();
    if (OnPaint) OnPaint(this);
}

void TImage::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Picture") {
        SetGraphic(LoadPicture(value.AsString()));
    } else if (name == "Stretch") {
        SetStretch(value.AsBoolean());
    } else if (name == "Proportional") {
        SetProportional(value.AsBoolean());
    } else if (name == "Transparent") {
        SetTransparent(value.AsBoolean());
    } else {
        TControl::SetProperty(name, value);
    }
}

void TImage::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnPaint") {
        AssignEvent(OnPaint, handler, name);
    } else {
        TControl::SetEvent(name, handler);
    }
}
