/*
 * Declares a button that stores its caption and lets subclasses decide how it is shown.
 */
#pragma once
// A push button with a caption.

#include <string>

#include "toolkit/controls/wincontrol.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    void SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    // GTK's "clicked" calls Click, so DoButtonRelease must not.
    bool NativeClick() const override { return true; }
    virtual void ApplyCaption();

    std::string caption_;
};
