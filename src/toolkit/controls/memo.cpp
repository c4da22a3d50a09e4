/*
 * Keeps a list of lines and the buffer of a GtkTextView in step, in both directions. A change
 * reported by lines_ runs showLines, which writes the whole text into the buffer; an edit in the
 * buffer raises "changed", which goes through Application->Dispatch to DoBufferChanged and is
 * written back to lines_. Both share showingLines_, which keeps one copy from setting off the
 * other.
 */
#include "toolkit/controls/memo.h"

#include "toolkit/forms/application.h"

namespace {

void onBufferChanged(GtkTextBuffer*, gpointer self) {
    Application->Dispatch([&] { static_cast<TMemo*>(self)->DoBufferChanged(); });
}

constexpr gint kMemoMargin = 2;

}  // namespace

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    view_ = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), GTK_WRAP_WORD);
    // The inner margin an edit box has: text does not touch the border.
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view_), kMemoMargin);
    gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view_), kMemoMargin);
    gtk_container_add(GTK_CONTAINER(scroller), view_);
    gtk_widget_show(view_);
    g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), "changed", G_CALLBACK(onBufferChanged), this);
    lines_.OnChange = [this] { showLines(); };
    SetWidget(scroller, view_);
    // Needs the scroller in place, since the policy is set on Widget(); so it comes after
    // SetWidget.
    SetScrollBars(ssNone);
    ListenToKeys();
}

void TMemo::showLines() {
    if (showingLines_) return;
    // Replacing the buffer's text deletes the old text before inserting the new, and "changed" can
    // fire for each step. Without the flag DoBufferChanged would copy the half-done buffer back
    // into lines_.
    showingLines_ = true;
    // The view holds no line end after the last line.
    std::string text = lines_.Text();
    // Lines "a" and "b" give "a\nb\n" and are shown as "a\nb". An empty list gives empty text, on
    // which pop_back must not be called.
    if (!text.empty()) text.pop_back();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), text.c_str(), -1);
    showingLines_ = false;
}

void TMemo::DoBufferChanged() {
    if (showingLines_) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // GTK returns a newly allocated copy, owned here and freed once lines_ has been set from it.
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    showingLines_ = true;
    lines_.SetText(text);
    showingLines_ = false;
    g_free(text);
}

void TMemo::SetReadOnly(bool value) {
    readOnly_ = value;
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), !readOnly_);
}

void TMemo::SetScrollBars(TScrollStyle style) {
    scrollBars_ = style;
    // Answers for one bar at a time: ssVertical gives NEVER for the horizontal bar and ALWAYS for
    // the vertical one. ssNone falls to the default, no bar either way.
    auto policy = [style](bool horizontal) {
        switch (style) {
        case ssBoth: return GTK_POLICY_ALWAYS;
        case ssHorizontal: return horizontal ? GTK_POLICY_ALWAYS : GTK_POLICY_NEVER;
        case ssVertical: return horizontal ? GTK_POLICY_NEVER : GTK_POLICY_ALWAYS;
        case ssAutoBoth: return GTK_POLICY_AUTOMATIC;
        case ssAutoHorizontal: return horizontal ? GTK_POLICY_AUTOMATIC : GTK_POLICY_NEVER;
        case ssAutoVertical: return horizontal ? GTK_POLICY_NEVER : GTK_POLICY_AUTOMATIC;
        default: return GTK_POLICY_NEVER;
        }
    };
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Widget()), policy(true), policy(false));
}

void TMemo::SetWordWrap(bool value) {
    wordWrap_ = value;
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), wordWrap_ ? GTK_WRAP_WORD : GTK_WRAP_NONE);
}

void TMemo::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Lines.Strings") {
        lines_.Assign(value.AsStrings());
    } else if (name == "ReadOnly") {
        SetReadOnly(value.AsBoolean());
    } else if (name == "WordWrap") {
        SetWordWrap(value.AsBoolean());
    } else if (name == "ScrollBars") {
        static const std::pair<const char*, TScrollStyle> styles[] = {
            {"ssNone", ssNone},        {"ssHorizontal", ssHorizontal},         {"ssVertical", ssVertical},
            {"ssBoth", ssBoth},        {"ssAutoHorizontal", ssAutoHorizontal}, {"ssAutoVertical", ssAutoVertical},
            {"ssAutoBoth", ssAutoBoth}};
        SetScrollBars(value.AsEnum(styles, "unknown scroll bars"));
    } else {
        TWinControl::SetProperty(name, value);
    }
}
