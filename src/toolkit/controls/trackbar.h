#pragma once
// A slider.

#include "toolkit/controls/wincontrol.h"

enum TTrackBarOrientation { trHorizontal, trVertical };
enum TTickStyle { tsNone, tsAuto, tsManual };

// A slider. A position set by the program is brought into range; when it changes the slider moves and
// OnChange runs once before the setter returns (never while the form description is read). Every
// whole-number position the user moves it to runs OnChange once, with Position already new.
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);

    int Position() const { return position_; }
    void SetPosition(int position);
    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    int PageSize() const { return pageSize_; }
    void SetPageSize(int value);
    int LineSize() const { return lineSize_; }
    void SetLineSize(int value);
    TTickStyle TickStyle() const { return tickStyle_; }
    void SetTickStyle(TTickStyle style) { tickStyle_ = style; }
    TTrackBarOrientation Orientation() const { return trHorizontal; }

    TNotifyEvent OnChange;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

    void DoValueChanged();

private:
    void show();
    int clamp(int value) const;
    void updateRange();

    int position_ = 0;
    int min_ = 0;
    int max_ = 10;
    int pageSize_ = 2;
    int lineSize_ = 1;
    TTickStyle tickStyle_ = tsAuto;
    GtkAdjustment* adjustment_;
    gulong valueHandler_ = 0;
};
