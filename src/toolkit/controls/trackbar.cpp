/*
 * Wraps a horizontal GTK scale and keeps the whole-number position in position_, which the GTK
 * adjustment mirrors. Program changes go from the setters through clamp to show or updateRange,
 * which write the adjustment with the signal handler blocked. User moves come the other way, from
 * GTK's value-changed through Application->Dispatch to DoValueChanged. SetPosition and
 * DoValueChanged run OnChange; a new Min or Max that shifts the position does so silently.
 */
#include "toolkit/controls/trackbar.h"

#include <algorithm>
#include <cmath>

#include "toolkit/forms/application.h"

namespace {

void onValueChanged(GtkRange*, gpointer self) {
    Application->Dispatch([&] { static_cast<TTrackBar*>(self)->DoValueChanged(); });
}

}  // namespace

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner) {
    adjustment_ = GTK_ADJUSTMENT(gtk_adjustment_new(position_, min_, max_, lineSize_, pageSize_, 0));
    GtkWidget* scale = gtk_hscale_new(adjustment_);
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    gtk_scale_set_digits(GTK_SCALE(scale), 0);
    valueHandler_ = g_signal_connect(scale, "value-changed", G_CALLBACK(onValueChanged), this);
    SetWidget(scale);
    // Looks up the focus widget, so it has to follow SetWidget.
    ListenToKeys();
}

int TTrackBar::clamp(int value) const {
    // std::clamp is undefined when the upper bound is below the lower, as when Min is raised
    // before Max: with Min 20 and Max still 10, both bounds become 20.
    return std::clamp(value, min_, std::max(min_, max_));
}

void TTrackBar::SetPosition(int position) {
    position = clamp(position);
    if (position == position_) return;
    position_ = position;
    show();
    if (!Loading() && OnChange) OnChange(this);
}

void TTrackBar::show() {
    g_signal_handler_block(Widget(), valueHandler_);
    gtk_adjustment_set_value(adjustment_, position_);
    g_signal_handler_unblock(Widget(), valueHandler_);
}

void TTrackBar::updateRange() {
    g_signal_handler_block(Widget(), valueHandler_);
    // The last argument, GTK's page size, stays 0 because GTK stops the value at upper minus page
    // size; PageSize goes in as the page increment.
    gtk_adjustment_configure(adjustment_, position_, min_, std::max(min_, max_), lineSize_, pageSize_, 0);
    g_signal_handler_unblock(Widget(), valueHandler_);
}

void TTrackBar::SetMin(int value) {
    min_ = value;
    position_ = clamp(position_);
    updateRange();
}

void TTrackBar::SetMax(int value) {
    max_ = value;
    position_ = clamp(position_);
    updateRange();
}

void TTrackBar::SetPageSize(int value) {
    pageSize_ = value;
    updateRange();
}

void TTrackBar::SetLineSize(int value) {
    lineSize_ = value;
    updateRange();
}

// The slider reports a new value; whole-number positions only, each once.
void TTrackBar::DoValueChanged() {
    // With position_ at 3, a reported 3.4 rounds to 3 and is dropped below, while 3.6 becomes 4
    // and runs OnChange.
    int position = clamp(static_cast<int>(std::lround(gtk_adjustment_get_value(adjustment_))));
    if (position == position_) return;
    position_ = position;
    if (OnChange) OnChange(this);
}

void TTrackBar::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Position") {
        // Clamped to the range in force now, so a Position above the default Max of 10 has to come
        // after Max.
        SetPosition(value.AsInteger());
    } else if (name == "Min") {
        SetMin(value.AsInteger());
    } else if (name == "Max") {
        SetMax(value.AsInteger());
    } else if (name == "PageSize") {
        SetPageSize(value.AsInteger());
    } else if (name == "LineSize") {
        SetLineSize(value.AsInteger());
    } else if (name == "TickStyle") {
        static const std::pair<const char*, TTickStyle> styles[] = {
            {"tsNone", tsNone}, {"tsAuto", tsAuto}, {"tsManual", tsManual}};
        SetTickStyle(value.AsEnum(styles, "unknown tick style"));
    } else if (name == "Orientation") {
        if (value.AsIdentifier() != "trHorizontal") throw EComponentError("only horizontal sliders");
    } else {
        TWinControl::SetProperty(name, value);
    }
}

void TTrackBar::SetEvent(const std::string& name, const TEventHandler& handler) {
    if (name == "OnChange") {
        AssignEvent(OnChange, handler, name);
    } else {
        TWinControl::SetEvent(name, handler);
    }
}
