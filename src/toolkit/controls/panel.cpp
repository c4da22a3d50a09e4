/*
 * Paints a panel by hand on the window of a GTK event box: fill, caption, border, then bevel, so
 * that later parts lie over earlier ones. Setters store the new value and queue a redraw, and the
 * expose handler reaches Paint through Application->Dispatch. The graphics context and the
 * caption's layout are made by the first paint that needs them and kept until the destructor; in
 * between, SetCaption and DoStyleSet keep the layout up to date.
 */
#include "toolkit/controls/panel.h"

#include "toolkit/forms/application.h"
#include "toolkit/graphics/gdkcolor.h"

namespace {

gboolean onPanelExpose(GtkWidget*, GdkEventExpose*, gpointer self) {
    Application->Dispatch([&] { static_cast<TPanel*>(self)->Paint(); });
    return FALSE;
}

void onPanelStyleSet(GtkWidget*, GtkStyle*, gpointer self) {
    Application->Dispatch([&] { static_cast<TPanel*>(self)->DoStyleSet(); });
}

}  // namespace

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* box = gtk_event_box_new();
    // Connected after the default handler, so that Paint draws over the background the event box
    // paints for itself.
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
    // The layout keeps its computed lines and must be told that the widget's Pango context has
    // changed. If there is none yet, the first paint with a caption creates it from the current
    // context.
    if (layout_) pango_layout_context_changed(layout_);
}

void TPanel::ApplyColor() {
    gtk_widget_queue_draw(Widget());
}

// The caption's colour is painted; only a new face restyles the widget.
void TPanel::ApplyFont() {
    const TFont& font = Font();
    // A key such as "Sans/10/bold". The colour is not part of it, so a colour change ends in the
    // redraw below.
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
    // With clDefault or clNone nothing is filled and the event box's own background stays visible.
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
        // In a panel 100 wide, a text of 60 starts at 20; a text of 140 starts at -20 and loses 20
        // pixels at each side.
        gdk_draw_layout_with_colors(window, gc_, (w - textWidth) / 2, (h - textHeight) / 2, layout_, &text, nullptr);
    }
    int inset = 0;
    if (borderStyle_ == bsSingleBorder) {
        // GDK draws an unfilled rectangle one pixel wider and higher than the size given, hence
        // the -1: at width 100 the right edge falls on pixel 99, the last one.
        gdk_draw_rectangle(window, style->black_gc, FALSE, 0, 0, w - 1, h - 1);
        // Moves the bevel inside the border line: at width 100 it then starts at 1 and is 98 wide.
        inset = 1;
    }
    if (bevelOuter_ == bvRaised || bevelOuter_ == bvLowered) {
        GtkShadowType shadow = bevelOuter_ == bvRaised ? GTK_SHADOW_OUT : GTK_SHADOW_IN;
        gtk_paint_shadow(style, window, GTK_STATE_NORMAL, shadow, nullptr, box, "frame", inset, inset, w - 2 * inset,
                         h - 2 * inset);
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
