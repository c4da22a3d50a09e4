#pragma once
// A push button with a picture beside its caption.

#include "toolkit/controls/button.h"

// A push button with a picture beside its caption.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);

    const std::string& Glyph() const { return glyph_; }
    // A picture name ("glyph_eyedropper"); empty for none.
    void SetGlyph(const std::string& pictureName);
    int Spacing() const { return spacing_; }
    void SetSpacing(int spacing);

    void SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    void ApplyCaption() override;

private:
    GtkWidget* box_;
    GtkWidget* image_;
    GtkWidget* label_;
    std::string glyph_;
    int spacing_ = 4;
};
