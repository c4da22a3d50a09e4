#pragma once
// A number box with arrow buttons.

#include "toolkit/controls/wincontrol.h"

// A number box with arrow buttons. A value set by the program is brought into range, and when it
// changes the box shows it without running OnChange; every change the user makes (arrows, keys,
// wheel, each keystroke of a typed number) runs OnChange once, with Value already new.
class TSpinEdit : public TWinControl {
public:
    explicit TSpinEdit(TComponent* AOwner);

    int Value() const { return value_; }
    void SetValue(int value);
    int MinValue() const { return minValue_; }
    void SetMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int value);
    int Increment() const { return increment_; }
    void SetIncrement(int value);

    TNotifyEvent OnChange;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

    void DoValueChanged();
    void DoTextChanged();

private:
    void show(int value);
    void applyRange();
    void userChanged(int value);
    int clamp(int value) const;

    int value_ = 0;
    int minValue_ = 0;
    int maxValue_ = 100;
    int increment_ = 1;
    gulong valueHandler_ = 0;
    gulong textHandler_ = 0;
};
