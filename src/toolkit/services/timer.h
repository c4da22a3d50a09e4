/*
 * Maps the Enabled and Interval properties onto at most one running timer from the seams. Changing
 * either one stops the current timer and, if still wanted, starts a new full interval.
 */
#pragma once
// A component that runs OnTimer every Interval milliseconds while it is enabled.

#include "toolkit/core/component.h"
#include "toolkit/services/seams.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    bool Running() const { return handle_ != 0; }

    TNotifyEvent OnTimer;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;
    void Loaded() override;

    void Tick();

private:
    void update();
    bool enabled_ = true;
    unsigned interval_ = 1000;
    // Zero means not running; the destructor stops any other handle, since the tick callback
    // captures `this`.
    TTimerHandle handle_ = 0;
};
