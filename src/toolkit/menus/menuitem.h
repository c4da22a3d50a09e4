#pragma once
// An item of a menu bar or popup menu, with the items of its submenu. "&" in a caption marks the
// access key; "-" is a separator.

#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "toolkit/core/component.h"

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool IsLine() const { return caption_ == "-"; }
    // A picture name ("glyph_quit"); empty for none.
    const std::string& Bitmap() const { return bitmap_; }
    void SetBitmap(const std::string& pictureName);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // The default item of its menu, shown in bold.
    bool Default() const { return default_; }
    void SetDefault(bool value);

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    TMenuItem* Parent() const { return parent_; }
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    // Out of the item or menu that holds it.
    void Detach();

    virtual void Click();
    TNotifyEvent OnClick;

    GtkWidget* Widget() const { return widget_; }

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;
    void AddLoadedChild(TComponent* child) override;

protected:
    friend class TMenu;
    // The GTK menu shell the item's widget lives in.
    void AttachTo(GtkWidget* shell, int position);
    TMenu* menu_ = nullptr;  // the menu holding this item at its top level

private:
    void rebuild();
    void applyLabel();
    GtkWidget* ensureSubmenu();

    GtkWidget* widget_ = nullptr;
    GtkWidget* submenu_ = nullptr;
    GtkWidget* shell_ = nullptr;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
    std::string caption_;
    std::string bitmap_;
    bool visible_ = true;
    bool enabled_ = true;
    bool default_ = false;
};
