#pragma once
// The application object: its windows, the event loop, and the one place every event enters the
// program (Dispatch).

#include <exception>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include <gtk/gtk.h>

#include "toolkit/core/component.h"

class TForm;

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
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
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
