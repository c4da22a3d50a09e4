/*
 * Wraps a GTK spin button as a box for whole numbers, with value_ as the number last accepted.
 * SetValue brings the program's number within the bounds and shows it with the signal handlers
 * blocked. The user's changes arrive as "value-changed" or "changed", go through
 * Application->Dispatch to DoValueChanged or DoTextChanged, and end in userChanged, which runs
 * OnChange if the number differs from value_.
 */
#include "toolkit/controls/spinedit.h"

#include <algorithm>
#include <cctype>

#include "toolkit/forms/application.h"

namespace {

void onValueChanged(GtkSpinButton*, gpointer self) {
    Application->Dispatch([&] { static_cast<TSpinEdit*>(self)->DoValueChanged(); });
}

void onTextChanged(GtkEditable*, gpointer self) {
    Application->Dispatch([&] { static_cast<TSpinEdit*>(self)->DoTextChanged(); });
}

// A typed whole number, possibly signed; false for anything else (empty, "-", letters).
bool typedNumber(const char* text, long long& value) {
    std::string s(text);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // Blanks alone or a lone sign end here, with `value` untouched.
    if (i >= s.size()) return false;
    value = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        // Capped at every digit, so a long row of digits cannot overflow; the cap is still far
        // beyond an int, so the caller's clamping turns it into a bound.
        value = std::min(value * 10 + (s[i] - '0'), 1LL << 40);
    }
    if (negative) value = -value;
    return true;
}

}  // namespace

TSpinEdit::TSpinEdit(TComponent* AOwner) : TWinControl(AOwner) {
    // A page step is ten increments. The page size is 0 because GTK subtracts it from the upper
    // limit, which would put the maximum out of reach.
    GtkObject* adjustment = gtk_adjustment_new(0, minValue_, maxValue_, increment_, 10 * increment_, 0);
    GtkWidget* spin = gtk_spin_button_new(GTK_ADJUSTMENT(adjustment), 1, 0);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), TRUE);
    gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(spin), GTK_UPDATE_IF_VALID);
    // Both handler ids are kept, since later updates block these handlers while they change the
    // box.
    valueHandler_ = g_signal_connect(spin, "value-changed", G_CALLBACK(onValueChanged), this);
    textHandler_ = g_signal_connect(spin, "changed", G_CALLBACK(onTextChanged), this);
    SetWidget(spin);
    ListenToKeys();
}

int TSpinEdit::clamp(int value) const {
    // std::clamp needs its bounds in order. With a minimum of 10 and a maximum of 5, the range
    // becomes 10 to 10.
    return std::clamp(value, minValue_, std::max(minValue_, maxValue_));
}

void TSpinEdit::SetValue(int value) {
    value = clamp(value);
    if (value == value_) return;
    value_ = value;
    show(value_);
}

// Shows `value` without the box reporting it as the user's change. Only the number is redrawn: the
// spin button would repaint its whole self and its arrows for every value, and its arrows change
// only where they grey out, at a bound.
void TSpinEdit::show(int value) {
    GtkWidget* spin = Widget();
    GtkAdjustment* adjustment = gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(spin));
    const int before = static_cast<int>(gtk_adjustment_get_value(adjustment));
    // The spin button listens to its adjustment with itself as the handler data, which is what
    // this matches. With those handlers blocked it neither rewrites its text nor emits
    // "value-changed".
    g_signal_handlers_block_matched(adjustment, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, spin);
    gtk_adjustment_set_value(adjustment, value);
    g_signal_handlers_unblock_matched(adjustment, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, spin);
    g_signal_handler_block(spin, textHandler_);
    const std::string text = std::to_string(value);
    if (text != gtk_entry_get_text(GTK_ENTRY(spin))) gtk_entry_set_text(GTK_ENTRY(spin), text.c_str());
    g_signal_handler_unblock(spin, textHandler_);
    // Both the old and the new number count, as leaving a bound changes an arrow too: with 0 to
    // 10, going from 10 to 9 repaints the whole button, from 5 to 6 does not.
    auto atBound = [&](int v) { return v <= minValue_ || v >= maxValue_; };
    if (atBound(before) || atBound(value)) gtk_widget_queue_draw(spin);
}

void TSpinEdit::SetMinValue(int value) {
    minValue_ = value;
    applyRange();
}

void TSpinEdit::SetMaxValue(int value) {
    maxValue_ = value;
    applyRange();
}

void TSpinEdit::applyRange() {
    // GTK pulls its value into the new range and may emit "value-changed" for that.
    g_signal_handler_block(Widget(), valueHandler_);
    gtk_spin_button_set_range(GTK_SPIN_BUTTON(Widget()), minValue_, std::max(minValue_, maxValue_));
    g_signal_handler_unblock(Widget(), valueHandler_);
    value_ = clamp(value_);
    show(value_);
}

void TSpinEdit::SetIncrement(int value) {
    increment_ = value;
    gtk_spin_button_set_increments(GTK_SPIN_BUTTON(Widget()), increment_, 10 * increment_);
}

void TSpinEdit::userChanged(int value) {
    // One edit can be reported by both signals; the second report finds the number already stored
    // and stops here.
    if (value == value_) return;
    value_ = value;
    if (OnChange) OnChange(this);
}

// Arrow buttons, up/down keys, the wheel, and the box taking a typed number.
void TSpinEdit::DoValueChanged() {
    userChanged(clamp(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(Widget()))));
}

// Each keystroke that changes the number takes effect at once; a number beyond a bound becomes the bound.
void TSpinEdit::DoTextChanged() {
    GtkWidget* spin = Widget();
    long long typed = 0;
    if (!typedNumber(gtk_entry_get_text(GTK_ENTRY(spin)), typed)) return;
    // Clamped as a long long before it is narrowed, so a huge number cannot wrap round. With 0 to
    // 100, a typed 250 becomes 100.
    int value = static_cast<int>(std::clamp<long long>(typed, minValue_, std::max(minValue_, maxValue_)));
    if (value != typed) {
        show(value);
    } else {
        // The adjustment must follow the typed number, but setting it can make the spin button
        // reformat the text, "007" to "7", and emit both signals; blocked, they do not lead back
        // here.
        g_signal_handler_block(spin, valueHandler_);
        g_signal_handler_block(spin, textHandler_);
        gtk_adjustment_set_value(gtk_spin_button_get_adjustment(GTK_SPIN_BUTTON(spin)), value);
        g_signal_handler_unblock(spin, textHandler_);
        g_signal_handler_unblock(spin, valueHandler_);
    }
    userChanged(value);
}

void TSpinEdit::SetProperty(const std::string& name, const TPropValue& value) {
    // The value is clamped to the bounds in force when it is set, so the order in which these
    // properties arrive matters.
    if (name == "Value") {
        SetValue(value.AsInteger());
    } else if (name == "MinValue") {
        SetMinValue(value.AsInteger());
    } else if (name == "MaxValue") {
        SetMaxValue(value.AsInteger());
    } else if (name == "Increment") {
        SetIncrement(value.AsInteger());
    } else {
        TWinControl::SetProperty(name, value);
    }
}

void TSpinEdit::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnChange") {
        AssignEvent(OnChange, handler, name);
    } else {
        TWinControl::SetEvent(name, handler);
    }
}
