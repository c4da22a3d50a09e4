#pragma once
// A fresh application with the real main window, shown on this process's Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "support/guitest.h"
#include "support/tempdir.h"
#include "gui/freshapplication.h"
#include "toolkit/forms/application.h"
#include "toolkit/services/seams.h"
#include "ufrmmain/frmmain.h"

using namespace std::chrono_literals;


inline Window xWindowOf(GtkWidget* widget) {
    return GDK_WINDOW_XID(gtk_widget_get_window(widget));
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        freshApplication();
        // The window as its description designs it: a settings file that cannot be loaded stops the
        // create handler before it changes anything (its error dialog answered OK). Working in a
        // scratch folder also keeps the close handler's file out of the build tree.
        char* cwd = getcwd(nullptr, 0);
        previousDir_ = cwd;
        free(cwd);
        ASSERT_EQ(chdir(scratch_->path().c_str()), 0);
        std::ofstream("tintlifter.cfg") << "not a settings file";
        Seams().ErrorDialog = [](const std::string&, const std::string&) { return true; };
        Application->CreateForm(FrmMain);
    }
    void TearDown() override {
        releaseApplication();
        (void)chdir(previousDir_.c_str());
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

private:
    std::unique_ptr<testsupport::TempDir> scratch_ = std::make_unique<testsupport::TempDir>("mainwindow");
    std::string previousDir_;
};
