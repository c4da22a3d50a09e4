/*
 * Declares the menus that hold TMenuItem objects at their top level. TMenu has the list and the
 * GTK shell; the derived classes choose the shell by the widget they hand to its constructor, and
 * the popup adds a position and a closing event.
 */
#pragma once
// Menu bars and popup menus: the items at their top level.

#include <vector>

#include <gtk/gtk.h>

#include "toolkit/menus/menuitem.h"

class TMenu : public TComponent {
public:
    ~TMenu() override;

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    GtkWidget* Widget() const { return shell_; }

    void AddLoadedChild(TComponent* child) override;

protected:
    TMenu(TComponent* AOwner, GtkWidget* shell);

private:
    GtkWidget* shell_;
    // In display order; the destructor detaches these items but does not delete them.
    std::vector<TMenuItem*> items_;
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* AOwner);
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);

    // At the pointer's position on the screen, read now.
    void Popup();
    void Popup(int X, int Y);
    void Close();
    int PopupX() const { return popupX_; }
    int PopupY() const { return popupY_; }

    TNotifyEvent OnClose;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

    void DoDeactivate();
    void DoPlace(int& x, int& y);

private:
    int popupX_ = 0;
    int popupY_ = 0;
};
