#pragma once
// Windows: built from their form descriptions, shown, run modally and closed.

#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "toolkit/controls/wincontrol.h"
#include "toolkit/core/modalresult.h"
#include "toolkit/forms/formclass.h"
#include "toolkit/graphics/canvas.h"

class TMainMenu;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop, fsSplash, fsSystemStayOnTop };

struct TBorderIcons {
    bool SystemMenu = true, Minimize = true, Maximize = true, Help = false;
};

class TForm : public TWinControl {
public:
    // A window without description (built in code).
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    const TBorderIcons& BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(const TBorderIcons& icons);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    // On: the window manager leaves the window alone, so it stands exactly where it is put, above
    // every window, dock and panel it manages, and takes no task bar or pager entry. Set before the
    // window is first shown.
    bool OverrideRedirect() const { return overrideRedirect_; }
    void SetOverrideRedirect(bool value);

    int ClientWidth() const override { return Width(); }
    int ClientHeight() const override { return clientHeight_; }
    void SetClientWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    void SetClientHeight(int value);
    // Height is the client height plus the designed height of the menu bar.
    void SetBounds(int left, int top, int width, int height) override;
    // The height on the screen: the client height plus the menu bar as high as it really is.
    int ActualHeight() const;

    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control);
    // A picture name ("icon"); empty for the application's icon.
    void SetIcon(const std::string& pictureName);

    // Off: the X server does not fill the window with its background colour when it is mapped or
    // uncovered, for a window whose controls paint all of it at once (a fill of the whole screen
    // for a full-screen window, only to be painted over). On at first.
    bool EraseBackground() const { return eraseBackground_; }
    void SetEraseBackground(bool value);

    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool Modal() const { return modal_; }
    TModalResult ShowModal();
    // The real modal run behind the ShowModal seam.
    TModalResult RunModal();
    // Asks the window to close: OnClose, then hide, free, or end the application for the main form.
    void Close();
    void Release();

    // The native window, created now if it does not exist yet.
    void HandleNeeded();
    GtkWindow* WindowWidget() const { return GTK_WINDOW(Widget()); }
    // The client area's own GDK window (for drawing on the form).
    GdkWindow* ClientWindow();
    TCanvas& Canvas();
    GtkFixed* ChildArea() const override { return GTK_FIXED(client_); }

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TNotifyEvent OnShow;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;
    void AddLoadedChild(TComponent* child) override;
    void Loaded() override;

    void DoDeleteEvent();
    void DoDestroyEvent();
    void DoConfigure();
    void DoRealize();
    void DoRelease();
    void DoBackgroundSet();
    void DoClientSizeRequest(GtkRequisition* requisition);

    static constexpr int kDesignedMenuHeight = 20;

protected:
    // For a designed window's constructor, once its fields exist: loads the description registered
    // under the class's name, starts its timers and runs OnCreate (a failure there goes to the
    // error dialog and construction goes on). A description that does not fit throws EComponentError.
    void InitForm(const TFormClass& formClass);
    void ApplyVisible() override;
    void ApplyBounds() override;
    GtkWidget* ColorWidget() const override { return client_; }

private:
    void build();
    void placeOnShow();
    void applyHints();
    void createHandles(TWinControl* control);

    GtkWidget* box_ = nullptr;
    GtkWidget* client_ = nullptr;
    std::string caption_;
    TBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    bool overrideRedirect_ = false;
    int clientHeight_ = 0;
    TMainMenu* menu_ = nullptr;
    TWinControl* activeControl_ = nullptr;
    std::string pendingMenu_, pendingActiveControl_;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool shownOnce_ = false;
    bool eraseBackground_ = true;
    bool backgroundWatched_ = false;
    bool handleCreated_ = false;
    guint releaseSource_ = 0;
    std::unique_ptr<TCanvas> canvas_;
};
