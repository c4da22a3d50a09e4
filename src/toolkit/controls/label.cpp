#include "toolkit/controls/label.h"

#include "toolkit/forms/form.h"

namespace {

void onButtonClicked(GtkButton*, gpointer self) {
    Application->Dispatch([&] { static_cast<TButton*>(self)->Click(); });
}

void onEntryChanged(GtkEditable*, gpointer self) {
    Application->Dispatch([&] { static_cast<TEdit*>(self)->DoChanged(); });
}

void onBufferChanged(GtkTextBuffer*, gpointer self) {
    Application->Dispatch([&] { static_cast<TMemo*>(self)->DoBufferChanged(); });
}

constexpr gint kMemoMargin = 2;

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    GtkWidget* box = gtk_event_box_new();
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), FALSE);
    label_ = gtk_label_new(nullptr);
    gtk_misc_set_alignment(GTK_MISC(label_), 0.0f, 0.0f);
    gtk_container_add(GTK_CONTAINER(box), label_);
    gtk_widget_show(label_);
    SetWidget(box);
}

void TLabel::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    gtk_label_set_text(GTK_LABEL(label_), caption_.c_str());
    if (!Loading()) fitText();
}

void TLabel::SetAutoSize(bool value) {
    if (value == autoSize_) return;
    autoSize_ = value;
    if (!Loading()) fitText();
}

void TLabel::fitText() {
    if (!autoSize_) return;
    SetBounds(Left(), Top(), Width(), Height());
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    // While the description is read its sizes stand; Loaded fits the text.
    if (autoSize_ && !Loading()) {
        GtkRequisition natural{};
        gtk_widget_size_request(label_, &natural);
        width = natural.width;
        height = natural.height;
    }
    TControl::SetBounds(left, top, width, height);
}

void TLabel::SetAlignment(TAlignment alignment) {
    alignment_ = alignment;
    float x = alignment == taCenter ? 0.5f : alignment == taRightJustify ? 1.0f : 0.0f;
    gtk_misc_set_alignment(GTK_MISC(label_), x, 0.0f);
    gtk_label_set_justify(GTK_LABEL(label_), alignment == taCenter         ? GTK_JUSTIFY_CENTER
                                             : alignment == taRightJustify ? GTK_JUSTIFY_RIGHT
                                                                           : GTK_JUSTIFY_LEFT);
}

void TLabel::SetTransparent(bool value) {
    if (value == transparent_) return;
    transparent_ = value;
    gtk_event_box_set_visible_window(GTK_EVENT_BOX(Widget()), !transparent_);
    ApplyColor();
}

void TLabel::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else if (name == "AutoSize") {
        SetAutoSize(value.AsBoolean());
    } else if (name == "Transparent") {
        SetTransparent(value.AsBoolean());
    } else if (name == "Alignment") {
        static const std::pair<const char*, TAlignment> alignments[] = {
            {"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}};
        SetAlignment(value.AsEnum(alignments, "unknown alignment"));
    } else {
        TControl::SetProperty(name, value);
    }
}

// A label that sizes itself takes its text's size once the description is read.
void TLabel::Loaded() {
    TControl::Loaded();
    fitText();
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* button = gtk_button_new();
    g_signal_connect(button, "clicked", G_CALLBACK(onButtonClicked), this);
    SetWidget(button);
    ListenToKeys();
}

void TButton::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    ApplyCaption();
}

void TButton::ApplyCaption() {
    gtk_button_set_use_underline(GTK_BUTTON(Widget()), TRUE);
    gtk_button_set_label(GTK_BUTTON(Widget()), MnemonicText(caption_).c_str());
}

void TButton::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else {
        TWinControl::SetProperty(name, value);
    }
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    GtkWidget* entry = gtk_entry_new();
    g_signal_connect(entry, "changed", G_CALLBACK(onEntryChanged), this);
    SetWidget(entry);
    ListenToKeys();
}

std::string TEdit::Text() const {
    if (!HandleAllocated()) return text_;
    return gtk_entry_get_text(GTK_ENTRY(Widget()));
}

void TEdit::SetText(const std::string& text) {
    if (text == Text()) return;
    if (!HandleAllocated()) {
        text_ = text;
        return;
    }
    settingText_ = true;
    gtk_entry_set_text(GTK_ENTRY(Widget()), text.c_str());
    settingText_ = false;
}

void TEdit::SetMaxLength(int length) {
    maxLength_ = length;
    if (HandleAllocated()) gtk_entry_set_max_length(GTK_ENTRY(Widget()), maxLength_);
}

void TEdit::SetReadOnly(bool value) {
    readOnly_ = value;
    gtk_editable_set_editable(GTK_EDITABLE(Widget()), !readOnly_);
}

// The box keeps its whole text until its native widget exists; then the limit cuts it.
void TEdit::HandleCreated() {
    settingText_ = true;
    gtk_entry_set_max_length(GTK_ENTRY(Widget()), maxLength_);
    gtk_entry_set_text(GTK_ENTRY(Widget()), text_.c_str());
    settingText_ = false;
    text_.clear();
}

void TEdit::DoChanged() {
    if (settingText_) return;
    if (OnChange) OnChange(this);
}

void TEdit::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Text") {
        SetText(value.AsString());
    } else if (name == "MaxLength") {
        SetMaxLength(value.AsInteger());
    } else if (name == "ReadOnly") {
        SetReadOnly(value.AsBoolean());
    } else {
        TWinControl::SetProperty(name, value);
    }
}

void TEdit::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnChange") {
        AssignEvent(OnChange, handler, name);
    } else {
        TWinControl::SetEvent(name, handler);
    }
}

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
    SetScrollBars(ssNone);
    ListenToKeys();
}

void TMemo::showLines() {
    if (showingLines_) return;
    showingLines_ = true;
    // The view holds no line end after the last line.
    std::string text = lines_.Text();
    if (!text.empty()) text.pop_back();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_)), text.c_str(), -1);
    showingLines_ = false;
}

void TMemo::DoBufferChanged() {
    if (showingLines_) return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view_));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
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
            {"ssNone", ssNone},         {"ssHorizontal", ssHorizontal},         {"ssVertical", ssVertical},
            {"ssBoth", ssBoth},         {"ssAutoHorizontal", ssAutoHorizontal}, {"ssAutoVertical", ssAutoVertical},
            {"ssAutoBoth", ssAutoBoth}};
        SetScrollBars(value.AsEnum(styles, "unknown scroll bars"));
    } else {
        TWinControl::SetProperty(name, value);
    }
}
