/*
 * Replaces a button's plain label with a centred row of picture and caption. The constructor
 * builds alignment, box, image and label inside the widget TButton made; the setters then update
 * those parts, and SetCaption reaches the label through the ApplyCaption override.
 */
#include "toolkit/controls/bitbtn.h"

#include "toolkit/core/mnemonictext.h"
#include "toolkit/resources/pictures.h"

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
    GtkWidget* align = gtk_alignment_new(0.5f, 0.5f, 0.0f, 0.0f);
    box_ = gtk_hbox_new(FALSE, spacing_);
    image_ = gtk_image_new();
    label_ = gtk_label_new(nullptr);
    gtk_box_pack_start(GTK_BOX(box_), image_, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box_), label_, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(align), box_);
    gtk_container_add(GTK_CONTAINER(Widget()), align);
    // The image is left hidden until SetGlyph names a picture.
    gtk_widget_show(label_);
    gtk_widget_show(box_);
    gtk_widget_show(align);
}

void TBitBtn::ApplyCaption() {
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label_), MnemonicText(caption_).c_str());
    // Points the access key at the button, since the label is only its descendant.
    gtk_label_set_mnemonic_widget(GTK_LABEL(label_), Widget());
}

void TBitBtn::SetGlyph(const std::string& pictureName) {
    glyph_ = pictureName;
    if (glyph_.empty()) {
        gtk_image_clear(GTK_IMAGE(image_));
        // A hidden child takes neither room nor spacing in the box.
        gtk_widget_hide(image_);
        return;
    }
    gtk_image_set_from_pixbuf(GTK_IMAGE(image_), LoadPicture(glyph_));
    gtk_widget_show(image_);
}

void TBitBtn::SetSpacing(int spacing) {
    spacing_ = spacing;
    gtk_box_set_spacing(GTK_BOX(box_), spacing_);
}

void TBitBtn::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Glyph") {
        SetGlyph(value.AsString());
    } else if (name == "Spacing") {
        SetSpacing(value.AsInteger());
    } else {
        TButton::SetProperty(name, value);
    }
}
