/*
 * A text box over a GtkEntry. The text lives in `text_` until the native window exists and in the
 * entry afterwards; HandleCreated moves it across, and Text and SetText choose the side by
 * HandleAllocated(). Text set by code is written under `settingText_`, so OnChange stays silent
 * for it and reports other edits, such as typing.
 */
#include "toolkit/controls/edit.h"

#include "toolkit/forms/application.h"

namespace {

void onEntryChanged(GtkEditable*, gpointer self) {
    Application->Dispatch([&] { static_cast<TEdit*>(self)->DoChanged(); });
}

}  // namespace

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
    // gtk_entry_set_text emits "changed" before it returns, so the flag has to be up around the
    // call.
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
    // The limit goes in before the text: with MaxLength 3, "abcde" arrives as "abc".
    gtk_entry_set_max_length(GTK_ENTRY(Widget()), maxLength_);
    gtk_entry_set_text(GTK_ENTRY(Widget()), text_.c_str());
    settingText_ = false;
    // Text() reads the entry from now on, so the copy would only go stale.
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
