#pragma once
// Labels, push buttons, edit boxes and memos.

#include <string>

#include "toolkit/controls/control.h"

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };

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

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    void SetProperty(const std::string& name, const TPropValue& value) override;

protected:
    bool NativeClick() const override { return true; }
    virtual void ApplyCaption();

    std::string caption_;
};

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
    bool showingLines_ = false;
    TScrollStyle scrollBars_ = ssNone;
};
