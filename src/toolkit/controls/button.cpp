/*
 * Wraps a GTK push button. A click travels from GTK's "clicked" signal through
 * Application->Dispatch to Click, which runs OnClick; a caption is stored, converted by
 * MnemonicText and shown by ApplyCaption, which subclasses may override.
 */
#include "toolkit/controls/button.h"

#include "toolkit/core/mnemonictext.h"
#include "toolkit/forms/application.h"

namespace {

void onButtonClicked(GtkButton*, gpointer self) {
    Application->Dispatch([&] { static_cast<TButton*>(self)->Click(); });
}

}  // namespace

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
    // Without this GTK would show the mnemonic underscore as a plain character.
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
