#pragma once
// What the common dialogs share: a component with a title.

#include <string>

#include "toolkit/core/component.h"

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    std::string title_;
};
