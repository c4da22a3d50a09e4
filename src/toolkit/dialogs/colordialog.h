#pragma once
// The colour dialog as a component with its design values.

#include <optional>

#include "colour/colour.h"
#include "toolkit/core/strings.h"
#include "toolkit/dialogs/commondialog.h"

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    // Entries "ColorA=BBGGRR" ... "ColorT=BBGGRR".
    TStrings& CustomColors() { return customColors_; }
    const TStrings& CustomColors() const { return customColors_; }
    // Shows the dialog modally on Color; true only when the user confirms, and then Color is the choice.
    bool Execute();

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    TColor color_ = clBlack;
    TStrings customColors_;
};

// The real colour dialog behind the seam: GTK's colour selection titled Title, on Color, with the
// custom colours as its palette (ColorPaletteText); the chosen colour on OK, nothing on Cancel or close.
std::optional<TColor> RunColorDialog(const TColorDialog& dialog);
