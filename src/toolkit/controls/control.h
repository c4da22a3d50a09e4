#pragma once
// Controls: bounds, parent, visibility, hints, colours, fonts and the mouse events. Every control
// owns one GTK widget, placed in its parent's client area at its bounds.

#include <string>

#include <gtk/gtk.h>

#include "toolkit/controls/font.h"
#include "toolkit/core/colornames.h"
#include "toolkit/core/component.h"
#include "toolkit/core/geometry.h"

class TWinControl;

using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crHandPoint = -21;

enum TDragMode { dmManual, dmAutomatic };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value) { SetBounds(value, top_, width_, height_); }
    void SetTop(int value) { SetBounds(left_, value, width_, height_); }
    void SetWidth(int value) { SetBounds(left_, top_, value, height_); }
    void SetHeight(int value) { SetBounds(left_, top_, width_, value); }
    // Moves and resizes the widget at once.
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value) { parentShowHint_ = value; }

    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode mode) { dragMode_ = mode; }

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value) { parentFont_ = value; }

    // The outermost widget, the one placed in the parent.
    GtkWidget* Widget() const { return widget_; }
    // True once the window this control sits on has its native window.
    bool HandleAllocated() const { return handleAllocated_; }
    // Converts a point of this control to the screen and back.
    TPoint ClientToScreen(TPoint point) const;
    TPoint ScreenToClient(TPoint point) const;

    virtual void Click();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

    // Called from the GTK callbacks of the control's widget.
    bool DoButtonPress(GdkEventButton* event);
    bool DoButtonRelease(GdkEventButton* event);
    bool DoMotion(GdkEventMotion* event);
    bool DoQueryTooltip(GtkTooltip* tooltip);
    void DoRealized();
    // The native window of the form now exists (once per control).
    void CreateHandle();

protected:
    // Takes ownership of `widget` (the outermost one) and listens to the mouse on `eventWidget`.
    void SetWidget(GtkWidget* widget, GtkWidget* eventWidget = nullptr);
    // The widget that takes Color and Font; the outer widget unless a control says otherwise.
    virtual GtkWidget* ColorWidget() const { return widget_; }
    virtual GtkWidget* FontWidget() const { return widget_; }
    virtual void ApplyColor();
    virtual void ApplyFont();
    // Name, size and weight only.
    void ApplyFontFace();
    virtual void ApplyVisible();
    virtual void ApplyBounds();
    virtual void HandleCreated() {}
    // Records bounds the widget already has (a window moved by the user).
    void StoreBounds(int left, int top, int width, int height);
    // Whether the widget sends OnClick itself (buttons); otherwise a release over the control does.
    virtual bool NativeClick() const { return false; }
    void ApplyCursor();

private:
    void applyHint();
    void leaveParentList();
    friend class TWinControl;

    GtkWidget* widget_ = nullptr;
    GtkWidget* eventWidget_ = nullptr;
    // What the tooltip shows the hint in, made when first asked.
    GtkWidget* tipLabel_ = nullptr;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    TDragMode dragMode_ = dmManual;
    TColor color_ = clDefault;
    TFont font_;
    bool parentFont_ = true;
    bool handleAllocated_ = false;
    bool pressed_ = false;
};
