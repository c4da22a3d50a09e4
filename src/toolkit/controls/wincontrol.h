#pragma once
// Controls that hold other controls, take the keyboard focus and receive the keys.

#include <vector>

#include "toolkit/controls/control.h"
#include "toolkit/core/keycodes.h"

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const;

    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    bool Focused() const;
    void SetFocus();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;
    void AddLoadedChild(TComponent* child) override;
    void Loaded() override;

    bool DoKey(GdkEventKey* event, bool press);
    // The fixed-position area child widgets are placed in; nullptr for controls without children.
    virtual GtkFixed* ChildArea() const { return nullptr; }

protected:
    // The widget that takes the focus and the keys (the outer one by default).
    virtual GtkWidget* FocusWidget() const { return Widget(); }
    void ListenToKeys();
    // Orders the keyboard focus of the children by their tab order.
    void UpdateFocusChain();

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    bool tabStop_ = true;
};
