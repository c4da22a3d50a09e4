#pragma once
// Windows, the application object with its event loop, and the one place every event enters the program.

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "toolkit/controls/control.h"

class TMainMenu;
class TCanvas;
class TForm;

enum TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop, fsSplash, fsSystemStayOnTop };

struct TBorderIcons {
    bool SystemMenu = true, Minimize = true, Maximize = true, Help = false;
};

// What a window class tells the form description loader: its fields (filled with the components
// of the same name) and its handlers (bound to events by name). One table per window class.
struct TFormClass {
    std::string ClassName;
    struct Field {
        std::string Name;
        std::function<void(TForm& form, TComponent* component)> Assign;  // throws when the kind differs
    };
    struct Handler {
        std::string Name;
        std::function<TEventHandler(TForm& form)> Make;
    };
    std::vector<Field> Fields;
    std::vector<Handler> Handlers;
};

template <class F, class C>
TFormClass::Field FormField(const std::string& name, C* F::*member) {
    return {name, [name, member](TForm& form, TComponent* component) {
                auto* typed = dynamic_cast<C*>(component);
                if (!typed) throw EComponentError("field " + name + " does not fit the component's class");
                static_cast<F&>(form).*member = typed;
            }};
}

template <class F, class... A>
TFormClass::Handler FormHandler(const std::string& name, void (F::*method)(A...)) {
    return {name, [method](TForm& form) -> TEventHandler {
                F* self = &static_cast<F&>(form);
                return std::function<void(A...)>([self, method](A... args) { (self->*method)(args...); });
            }};
}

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

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    // Sets up the widget set, reads the screen once and loads the application icon "MAINICON".
    void Initialize();
    // Allocates the window, stores it in `reference` before its constructor runs, constructs it;
    // the first window becomes the main form and gets its native window at once (hidden).
    template <class T>
    void CreateForm(T*& reference) {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        try {
            new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        formCreated(reference);
    }
    TForm* MainForm() const { return mainForm_; }
    // What the dialogs stand over: the main form's window while it is shown, else nullptr.
    GtkWindow* DialogParent() const;
    // Shows the main form and dispatches events until Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Handles every pending event, then returns.
    void ProcessMessages();
    // Waits for one event and handles it.
    void HandleMessage();

    // The one entry of every event into the program: an exception escaping `fn` is shown in the
    // error dialog and never crosses into GTK.
    template <class Fn>
    auto Dispatch(Fn&& fn) noexcept -> decltype(fn()) {
        using R = decltype(fn());
        // Widgets being destroyed still emit signals; no handler runs while anything is torn down.
        if (tearingDown_ > 0) {
            if constexpr (std::is_void_v<R>) return;
            else return R{};
        }
        try {
            return std::forward<Fn>(fn)();
        } catch (...) {
            HandleException(std::current_exception());
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }
    // While a guard lives, events reach no handler (see TTeardown).
    void BeginTeardown() { ++tearingDown_; }
    void EndTeardown() { --tearingDown_; }

    // The error dialog for `error`; Cancel ends the process at once with status 0.
    void HandleException(std::exception_ptr error) noexcept;
    void ShowException(const std::string& message) noexcept;
    // "<message>.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."
    static std::string ErrorDialogText(const std::string& message);

private:
    friend class TForm;
    void formCreated(TForm* form);
    void formDestroyed(TForm* form);

    std::string title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool initialized_ = false;
    int tearingDown_ = 0;
};

extern TApplication* Application;

// Keeps handlers from running while widgets are destroyed.
class TTeardown {
public:
    TTeardown() {
        if (Application) Application->BeginTeardown();
    }
    ~TTeardown() {
        if (Application) Application->EndTeardown();
    }
    TTeardown(const TTeardown&) = delete;
    TTeardown& operator=(const TTeardown&) = delete;
};
