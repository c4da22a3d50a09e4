#pragma once
// A one-line text box.

#include <string>

#include "toolkit/controls/wincontrol.h"

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);

    // What the box holds: before the window has its native window, the whole text given.
    std::string Text() const;
    void SetText(const std::string& text);
    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    TNotifyEvent OnChange;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

    void DoChanged();

protected:
    void HandleCreated() override;

private:
    std::string text_;
    int maxLength_ = 0;
    bool readOnly_ = false;
    bool settingText_ = false;
};
