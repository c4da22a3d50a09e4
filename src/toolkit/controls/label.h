#pragma once
// A line or block of text, sized to it or not.

#include <string>

#include "toolkit/controls/control.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    // On: the label takes the size of its text whenever the caption or its bounds change.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // Off: the label paints its background in Color.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);

    // A label that sizes itself keeps its text's size, whatever size it is given.
    void SetBounds(int left, int top, int width, int height) override;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void Loaded() override;

protected:
    GtkWidget* FontWidget() const override { return label_; }

private:
    void fitText();
    GtkWidget* label_;
    std::string caption_;
    bool autoSize_ = true;
    TAlignment alignment_ = taLeftJustify;
    bool transparent_ = true;
};
