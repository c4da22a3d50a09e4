#include "toolkit/controls/shape.h"

#include <algorithm>

#include "toolkit/forms/form.h"

namespace {

gboolean onShapeExpose(GtkWidget*, GdkEventExpose*, gpointer self) {
    Application->Dispatch([&] { static_cast<TShape*>(self)->DoPaint(); });
    return TRUE;
}

gboolean onPanelExpose(GtkWidget*, GdkEventExpose*, gpointer self) {
    Application->Dispatch([&] { static_cast<TPanel*>(self)->Paint(); });
    return FALSE;
}

void onPanelStyleSet(GtkWidget*, GtkStyle*, gpointer self) {
    Application->Dispatch([&] { static_cast<TPanel*>(self)->DoStyleSet(); });
}

void setSource(cairo_t* cr, TColor color) {
    const GdkColor source = ToGdkColor(color);
    gdk_cairo_set_source_color(cr, &source);
}

// The outline of a rectangle with corners rounded by `radius`.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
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
    double penWidth = pen_.Style() == psClear ? 0 : std::max(pen_.Width(), 1);
    double inset = penWidth / 2;
    double w = Width() - penWidth, h = Height() - penWidth;
    if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) w = h = std::min(w, h);
    double x = inset, y = inset;
    switch (shape_) {
    case stRoundRect:
    case stRoundSquare: roundedRect(cr, x, y, w, h, std::min(w, h) / 8); break;
    case stEllipse:
    case stCircle:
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
    cairo_fill_preserve(cr);
    setSource(cr, pen_.Color());
    cairo_set_line_width(cr, penWidth);
    if (pen_.Style() == psDot) {
        double dots[] = {penWidth, penWidth};
        cairo_set_dash(cr, dots, 2, 0);
    } else if (pen_.Style() == psDash) {
        double dashes[] = {3 * penWidth, penWidth};
        cairo_set_dash(cr, dashes, 2, 0);
    }
    cairo_stroke(cr);
}

void TShape::SetProperty(const std::string& name, const TPropValue& value) {
    static const std::pair<const char*, TPenStyle> penStyles[] = {
        {"psSolid", psSolid},       {"psDash", psDash},           {"psDot", psDot},   {"psDashDot", psDashDot},
        {"psDashDotDot", psDashDotDot}, {"psInsideFrame", psInsideFrame}, {"psClear", psClear}};
    static const std::pair<const char*, TShapeType> shapes[] = {
        {"stRectangle", stRectangle}, {"stSquare", stSquare},   {"stRoundRect", stRoundRect},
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

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* box = gtk_event_box_new();
    g_signal_connect_after(box, "expose-event", G_CALLBACK(onPanelExpose), this);
    g_signal_connect(box, "style-set", G_CALLBACK(onPanelStyleSet), this);
    SetWidget(box);
    SetTabStop(false);
}

TPanel::~TPanel() {
    if (gc_) g_object_unref(gc_);
    if (layout_) g_object_unref(layout_);
}

void TPanel::DoStyleSet() {
    if (layout_) pango_layout_context_changed(layout_);
}

void TPanel::ApplyColor() {
    gtk_widget_queue_draw(Widget());
}

// The caption's colour is painted; only a new face restyles the widget.
void TPanel::ApplyFont() {
    const TFont& font = Font();
    std::string face = font.Name() + "/" + std::to_string(font.Size()) + (font.Bold() ? "/bold" : "");
    if (face != appliedFace_) {
        appliedFace_ = face;
        ApplyFontFace();
    }
    gtk_widget_queue_draw(Widget());
}

void TPanel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (layout_) pango_layout_set_text(layout_, caption_.c_str(), -1);
    gtk_widget_queue_draw(Widget());
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
    if (bevel == bevelOuter_) return;
    bevelOuter_ = bevel;
    gtk_widget_queue_draw(Widget());
}

void TPanel::SetBorderStyle(TControlBorderStyle style) {
    if (style == borderStyle_) return;
    borderStyle_ = style;
    gtk_widget_queue_draw(Widget());
}

// The caption is centred on one line and cut at the edges when it is wider than the panel.
void TPanel::Paint() {
    GtkWidget* box = Widget();
    GdkWindow* window = gtk_widget_get_window(box);
    if (!window) return;
    GtkStyle* style = gtk_widget_get_style(box);
    int w = Width(), h = Height();
    if (!gc_) gc_ = gdk_gc_new(window);
    if (Color() != clDefault && Color() != clNone) {
        const GdkColor fill = ToGdkColor(Color());
        gdk_gc_set_rgb_fg_color(gc_, &fill);
        gdk_draw_rectangle(window, gc_, TRUE, 0, 0, w, h);
    }
    if (!caption_.empty()) {
        if (!layout_) layout_ = gtk_widget_create_pango_layout(box, caption_.c_str());
        int textWidth = 0, textHeight = 0;
        pango_layout_get_pixel_size(layout_, &textWidth, &textHeight);
        const GdkColor text = Font().Color() == clDefault ? style->fg[GTK_STATE_NORMAL] : ToGdkColor(Font().Color());
        gdk_draw_layout_with_colors(window, gc_, (w - textWidth) / 2, (h - textHeight) / 2, layout_, &text, nullptr);
    }
    int inset = 0;
    if (borderStyle_ == bsSingleBorder) {
        gdk_draw_rectangle(window, style->black_gc, FALSE, 0, 0, w - 1, h - 1);
        inset = 1;
    }
    if (bevelOuter_ == bvRaised || bevelOuter_ == bvLowered) {
        GtkShadowType shadow = bevelOuter_ == bvRaised ? GTK_SHADOW_OUT : GTK_SHADOW_IN;
        gtk_paint_shadow(style, window, GTK_STATE_NORMAL, shadow, nullptr, box, "frame", inset, inset,
                         w - 2 * inset, h - 2 * inset);
    }
}

void TPanel::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else if (name == "BevelOuter") {
        static const std::pair<const char*, TBevelCut> bevels[] = {
            {"bvNone", bvNone}, {"bvLowered", bvLowered}, {"bvRaised", bvRaised}, {"bvSpace", bvSpace}};
        SetBevelOuter(value.AsEnum(bevels, "unknown bevel"));
    } else if (name == "BorderStyle") {
        static const std::pair<const char*, TControlBorderStyle> styles[] = {{"bsSingle", bsSingleBorder},
                                                                              {"bsNone", bsNoBorder}};
        SetBorderStyle(value.AsEnum(styles, "unknown border style"));
    } else {
        TWinControl::SetProperty(name, value);
    }
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    // A timer read from a description starts once the whole description is read (Loaded).
    if (!(AOwner && AOwner->Loading())) update();
}

TTimer::~TTimer() {
    if (handle_) Seams().StopTimer(handle_);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

void TTimer::SetInterval(unsigned milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    update();
}

// A timer counts from the moment it is started (for a designed one: when its description is read).
void TTimer::update() {
    if (handle_) {
        Seams().StopTimer(handle_);
        handle_ = 0;
    }
    if (!enabled_ || interval_ == 0 || Loading()) return;
    handle_ = Seams().StartTimer(interval_, [this] { Application->Dispatch([this] { Tick(); }); });
}

void TTimer::Tick() {
    if (OnTimer) OnTimer(this);
}

void TTimer::Loaded() {
    TComponent::Loaded();
    update();
}

void TTimer::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Interval") {
        int interval = value.AsInteger();
        if (interval < 0) throw EComponentError("negative interval");
        SetInterval(static_cast<unsigned>(interval));
    } else if (name == "Enabled") {
        SetEnabled(value.AsBoolean());
    } else {
        TComponent::SetProperty(name, value);
    }
}

void TTimer::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnTimer") {
        AssignEvent(OnTimer, handler, name);
    } else {
        TComponent::SetEvent(name, handler);
    }
}
