#pragma once
// A fresh application with the real main window, shown on this process's Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "support/guitest.h"
#include "toolkit/forms.h"
#include "toolkit/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;

// Replaces the application object so every test starts with no windows and no main form.
inline void freshApplication() {
    delete Application;
    Application = new TApplication();
    ResetSeams();
    RegisterFrmMainUnit();
    Application->SetTitle("Tintlifter");
    Application->Initialize();
}

inline Window xWindowOf(GtkWidget* widget) {
    return GDK_WINDOW_XID(gtk_widget_get_window(widget));
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshApplication();
        Application->CreateForm(FrmMain);
    }
    void TearDown() override {
        delete Application;
        Application = new TApplication();
        FrmMain = nullptr;
        ResetSeams();
    }
    // Shows the window as the event loop would and waits until it is on the screen.
    void showMainWindow() {
        FrmMain->Show();
        ASSERT_TRUE(testsupport::pumpUntil([] { return gtk_widget_get_mapped(FrmMain->Widget()) != 0; }, 5s));
        testsupport::pumpEvents();
    }
    template <class T>
    T* component(const std::string& name) {
        auto* found = dynamic_cast<T*>(FrmMain->FindComponent(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};
