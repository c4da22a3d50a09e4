/*
 * Shows text through a GtkLabel held in an event box: the box is the control's widget, while the
 * label inside carries the text, the alignment and the font. A change of caption or of auto-sizing
 * ends in fitText, which calls SetBounds so that the size the text asks for replaces the width and
 * height. While the form description is being read this fitting is held back, and Loaded does it
 * at the end.
 */
#include "toolkit/controls/label.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    GtkWidget* box = gtk_event_box_new();
    // No window of its own to begin with, in step with transparent_ starting as true: the parent's
    // background shows through.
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
    // SetBounds replaces this width and height by the text's own, so in effect only the position
    // is passed on.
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
    // The share of spare width left of the text. It moves the block as a whole; the justification
    // below lines up the lines within the block, so both are needed.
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
