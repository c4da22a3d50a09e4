/*
 * Paints a geometric figure with cairo on a GTK drawing area. The brush and the pen know nothing
 * of the shape: each has an OnChange callback, which the TShape constructor points at redraw, so a
 * setter that really changes a value queues a repaint. The expose event then goes through
 * Application->Dispatch to DoPaint, which makes a cairo context for the window, and on to Paint,
 * which builds one path and uses it for both fill and outline.
 */
#include "toolkit/controls/shape.h"

#include <algorithm>

#include "toolkit/forms/application.h"
#include "toolkit/graphics/gdkcolor.h"

namespace {

gboolean onShapeExpose(GtkWidget*, GdkEventExpose*, gpointer self) {
    Application->Dispatch([&] { static_cast<TShape*>(self)->DoPaint(); });
    // TRUE ends the handling of this expose here.
    return TRUE;
}

void setSource(cairo_t* cr, TColor color) {
    const GdkColor source = ToGdkColor(color);
    gdk_cairo_set_source_color(cr, &source);
}

// The outline of a rectangle with corners rounded by `radius`.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // At most half of either side, so that neighbouring corners cannot overlap.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // The arcs go clockwise from the top right corner. cairo_arc joins each to the end of the one
    // before with a straight line, which forms the sides; closing the path adds the top edge.
    cairo_arc(cr, x + w - radius, y + radius, radius, -G_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, G_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, G_PI / 2, G_PI);
    cairo_arc(cr, x + radius, y + radius, radius, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
}

}  // namespace

void TShapeBrush::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    if (OnChange) OnChange();
}

void TShapePen::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    changed();
}

void TShapePen::SetStyle(TPenStyle style) {
    if (style == style_) return;
    style_ = style;
    changed();
}

void TShapePen::SetWidth(int width) {
    if (width == width_) return;
    width_ = width;
    changed();
}

void TShapePen::changed() {
    if (OnChange) OnChange();
}

TShape::TShape(TComponent* AOwner) : TControl(AOwner) {
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "expose-event", G_CALLBACK(onShapeExpose), this);
    brush_.OnChange = [this] { redraw(); };
    pen_.OnChange = [this] { redraw(); };
    SetWidget(area);
}

void TShape::SetShape(TShapeType shape) {
    if (shape == shape_) return;
    shape_ = shape;
    redraw();
}

void TShape::redraw() {
    gtk_widget_queue_draw(Widget());
}

void TShape::DoPaint() {
    GdkWindow* window = gtk_widget_get_window(Widget());
    if (!window) return;
    cairo_t* cr = gdk_cairo_create(window);
    Paint(cr);
    cairo_destroy(cr);
}

void TShape::Paint(cairo_t* cr) {
    // 0 stands for no outline. With any other style a width below 1 counts as 1.
    double penWidth = pen_.Style() == psClear ? 0 : std::max(pen_.Width(), 1);
    // Cairo centres a stroke on its path, so the path is moved in by half the pen to keep the
    // outline inside the box. In a box of 100 by 60 with a pen of 4, the path starts at (2, 2) and
    // measures 96 by 56.
    double inset = penWidth / 2;
    double w = Width() - penWidth, h = Height() - penWidth;
    // The equal-sided shapes take the shorter side and stay at the top left: 96 by 56 becomes 56
    // by 56.
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) w = h = std::min(w, h);
    double x = inset, y = inset;
    switch (shape_) {
    case stRoundRect:
    case stRoundSquare: roundedRect(cr, x, y, w, h, std::min(w, h) / 8); break;
    case stEllipse:
    case stCircle:
        // A unit circle stretched to the box. The path keeps its stretched points after the
        // restore, and restoring before the stroke keeps the line equally thick all round.
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
        cairo_restore(cr);
        break;
    default: cairo_rectangle(cr, x, y, w, h); break;
    }
    setSource(cr, brush_.Color());
    if (penWidth == 0) {
        cairo_fill(cr);
        return;
    }
    // Keeps the path, which a plain fill would clear, for the stroke below.
    cairo_fill_preserve(cr);
    setSource(cr, pen_.Color());
    cairo_set_line_width(cr, penWidth);
    if (pen_.Style() == psDot) {
        // Lengths of line and gap scale with the pen: at width 2 a dot is 2 on, 2 off, and a dash
        // below is 6 on, 2 off.
        double dots[] = {penWidth, penWidth};
        cairo_set_dash(cr, dots, 2, 0);
    } else if (pen_.Style() == psDash) {
        double dashes[] = {3 * penWidth, penWidth};
        cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke(cr);
}

void TShape::SetProperty(const std::string& name, const TPropValue& value) {
    static const std::pair<const char*, TPenStyle> penStyles[] = {{"psSolid", psSolid},
                                                                  {"psDash", psDash},
                                                                  {"psDot", psDot},
                                                                  {"psDashDot", psDashDot},
                                                                  {"psDashDotDot", psDashDotDot},
                                                                  {"psInsideFrame", psInsideFrame},
                                                                  {"psClear", psClear}};
    static const std::pair<const char*, TShapeType> shapes[] = {
        {"stRectangle", stRectangle},     {"stSquare", stSquare},   {"stRoundRect", stRoundRect},
        {"stRoundSquare", stRoundSquare}, {"stEllipse", stEllipse}, {"stCircle", stCircle}};
    if (name == "Brush.Color") {
        brush_.SetColor(value.AsColor());
    } else if (name == "Pen.Color") {
        pen_.SetColor(value.AsColor());
    } else if (name == "Pen.Width") {
        pen_.SetWidth(value.AsInteger());
    } else if (name == "Pen.Style") {
        pen_.SetStyle(value.AsEnum(penStyles, "unknown pen style"));
    } else if (name == "Shape") {
        SetShape(value.AsEnum(shapes, "unknown shape"));
    } else {
        TControl::SetProperty(name, value);
    }
}
