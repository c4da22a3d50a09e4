#include "toolkit/services/timer.h"

#include "toolkit/forms/application.h"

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
