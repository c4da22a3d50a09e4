#pragma once
// A plain area with a colour, a bevel and a centred caption, holding other controls.

#include <string>

#include "toolkit/controls/wincontrol.h"

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TControlBorderStyle { bsNoBorder, bsSingleBorder };

// Paints its own colour and caption colour, so a new colour is one redraw, not a restyle of the widget.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TControlBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TControlBorderStyle style);

    void SetProperty(const std::string& name, const TPropValue& value) override;

    void Paint();
    // The theme or the font changed: the caption is laid out anew.
    void DoStyleSet();

protected:
    void ApplyColor() override;
    void ApplyFont() override;

private:
    std::string caption_;
    GdkGC* gc_ = nullptr;
    // The caption laid out once, not on every paint.
    PangoLayout* layout_ = nullptr;
    std::string appliedFace_;
    TBevelCut bevelOuter_ = bvRaised;
    TControlBorderStyle borderStyle_ = bsNoBorder;
};
