/*
 * Declares a text box whose content lives twice, as a list of lines for the program and as the
 * buffer of a GtkTextView for the user, with private state that keeps the two alike.
 */
#pragma once
// A box of several lines of text.

#include "toolkit/controls/wincontrol.h"
#include "toolkit/core/strings.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);

    TStrings& Lines() { return lines_; }
    const TStrings& Lines() const { return lines_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool value);

    void SetProperty(const std::string& name, const TPropValue& value) override;

    // Public because the buffer's signal handler, a free function, calls it.
    void DoBufferChanged();

protected:
    GtkWidget* FocusWidget() const override { return view_; }
    GtkWidget* ColorWidget() const override { return view_; }
    GtkWidget* FontWidget() const override { return view_; }

private:
    void showLines();
    GtkWidget* view_;
    TStrings lines_;
    bool readOnly_ = false;
    bool wordWrap_ = true;
    // Set while either side is being copied to the other; showLines and DoBufferChanged return at
    // once when they find it set.
    bool showingLines_ = false;
    TScrollStyle scrollBars_ = ssNone;
};
