// The real input box: what it shows, and what it returns for each way out.
#include "tests/fixtures/mainwindow.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>

#include "toolkit/dialogs/inputbox.h"

namespace ts = testsupport;

namespace {

// The input box window once it is on the screen, found from inside its own modal loop.
GtkWidget* findDialog(const std::string& title) {
    // Stays null until the box is mapped, so a caller can poll with it. The title may be null for
    // a window without one and is tested before the comparison.
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        auto* window = GTK_WINDOW(w->data);
        const gchar* t = gtk_window_get_title(window);
        if (GTK_IS_DIALOG(window) && t && title == t && gtk_widget_get_mapped(GTK_WIDGET(window))) {
            found = GTK_WIDGET(window);
        }
    }
    g_list_free(windows);
    return found;
}

// Passes itself to GTK as the callback, so the list grows depth first, each container ahead of its
// contents.
void collect(GtkWidget* widget, gpointer list) {
    static_cast<std::vector<GtkWidget*>*>(list)->push_back(widget);
    if (GTK_IS_CONTAINER(widget)) gtk_container_foreach(GTK_CONTAINER(widget), collect, list);
}

std::vector<GtkWidget*> widgetsOf(GtkWidget* dialog) {
    std::vector<GtkWidget*> all;
    gtk_container_foreach(GTK_CONTAINER(dialog), collect, &all);
    return all;
}

template <class Pred>
GtkWidget* first(GtkWidget* dialog, Pred pred) {
    // Takes the first match in the order of `collect`, and null when there is none.
    for (GtkWidget* w : widgetsOf(dialog)) {
        if (pred(w)) return w;
    }
    return nullptr;
}

GtkWidget* buttonLabelled(GtkWidget* dialog, const std::string& text) {
    return first(dialog, [&](GtkWidget* w) {
        if (!GTK_IS_BUTTON(w) || !gtk_widget_get_visible(w)) return false;
        // The text sits in a label inside the button. gtk_label_get_text leaves out the underscore
        // of an access key, so "OK" also matches a label written as "_OK".
        GtkWidget* label = first(w, [](GtkWidget* inner) { return GTK_IS_LABEL(inner); });
        return label && text == gtk_label_get_text(GTK_LABEL(label));
    });
}

struct Seen {
    std::vector<std::string> labels;
    std::string field;
    bool buttons = false;
};

// Runs the real box; `answer` acts on it once it is mapped and focused, from inside its loop.
std::string runBox(ts::XSession& session, const std::string& defaultText, Seen& seen,
                   std::function<void(GtkWidget* dialog, GtkWidget* entry)> answer) {
    // Carries the state through GLib's untyped pointer. It lives on this stack frame, so the
    // source must be gone before the function returns.
    struct Poll {
        ts::XSession* session;
        Seen* seen;
        std::function<void(GtkWidget*, GtkWidget*)> answer;
        bool done = false;
    } poll{&session, &seen, std::move(answer)};
    // Started before the box opens, because RunInputBox does not return until its modal loop has
    // ended.
    guint source = g_timeout_add(
        5,
        [](gpointer data) -> gboolean {
            auto* p = static_cast<Poll*>(data);
            if (p->done) return FALSE;
            GtkWidget* dialog = findDialog("New Color Name");
            if (!dialog) return TRUE;
            GtkWidget* entry = first(dialog, [](GtkWidget* w) { return GTK_IS_ENTRY(w); });
            if (!entry) return TRUE;
            p->session->focus(GDK_WINDOW_XID(gtk_widget_get_window(dialog)));
            // The focus arrives some time after the request. Until window and field both have it,
            // typed keys could go elsewhere, so the poll tries again 5 ms later.
            if (!gtk_window_has_toplevel_focus(GTK_WINDOW(dialog)) || !gtk_widget_has_focus(entry)) return TRUE;
            for (GtkWidget* w : widgetsOf(dialog)) {
                if (GTK_IS_LABEL(w) && gtk_widget_get_visible(w))
                    p->seen->labels.push_back(gtk_label_get_text(GTK_LABEL(w)));
            }
            // Read before the answer acts, so this is the text the box opened with.
            p->seen->field = gtk_entry_get_text(GTK_ENTRY(entry));
            p->seen->buttons = buttonLabelled(dialog, "OK") && buttonLabelled(dialog, "Cancel");
            // Marked before the answer, which may handle events and end the box's loop. A poll
            // that sees the mark stops at once.
            p->done = true;
            p->answer(dialog, entry);
            return FALSE;
        },
        &poll);
    std::string result = RunInputBox("New Color Name", "You can enter here a new name for the Color3:", defaultText);
    // A callback that has answered removes its own source by returning FALSE. Only one that found
    // no box is still installed and would go on using `poll`.
    if (!poll.done) g_source_remove(source);
    return result;
}

// The main window stands behind the box, as when a slot is renamed.
using InputBoxTest = ShownMainWindowTest;

}  // namespace

// The default is "Orange" and the typed text "Sunset", so the result tells which of the two was
// returned. Cancel, Escape and closing the window all drop what was typed.
TEST_F(InputBoxTest, ReturnsTheFieldOnOkAndTheDefaultOtherwise) {
    struct Case {
        const char* name;
        std::function<void(ts::XSession&, GtkWidget* dialog, GtkWidget* entry)> act;
        std::string result;
    };
    auto typeSunset = [](ts::XSession& s) {
        // Selects the default first, so that the typing replaces it and is not added to it.
        s.keyTap(XK_a, ControlMask);
        s.typeText("Sunset");
    };
    auto pressButton = [](GtkWidget* dialog, const char* label) {
        GtkWidget* button = buttonLabelled(dialog, label);
        ASSERT_NE(button, nullptr);
        gtk_button_clicked(GTK_BUTTON(button));
    };
    const Case cases[] = {
        {"OK after typing",
         [&](ts::XSession& s, GtkWidget* d, GtkWidget*) {
             typeSunset(s);
             // The keys travel through the X server, while the button is pressed directly in this
             // process and would overtake them. The events are handled first so that the field
             // holds the new text. Return and Escape need no such step, as they follow the letters
             // along the same way.
             ts::pumpEvents();
             pressButton(d, "OK");
         },
         "Sunset"},
        {"Enter after typing",
         [&](ts::XSession& s, GtkWidget*, GtkWidget*) {
             typeSunset(s);
             s.keyTap(XK_Return);
         },
         "Sunset"},
        {"OK with the field emptied",
         [&](ts::XSession& s, GtkWidget* d, GtkWidget*) {
             s.keyTap(XK_a, ControlMask);
             s.keyTap(XK_BackSpace);
             ts::pumpEvents();
             // An emptied field confirmed with OK gives an empty string and not the default, so a
             // caller can tell it from Cancel.
             pressButton(d, "OK");
         },
         ""},
        {"Cancel after typing",
         [&](ts::XSession& s, GtkWidget* d, GtkWidget*) {
             typeSunset(s);
             ts::pumpEvents();
             pressButton(d, "Cancel");
         },
         "Orange"},
        {"Escape after typing",
         [&](ts::XSession& s, GtkWidget*, GtkWidget*) {
             typeSunset(s);
             s.keyTap(XK_Escape);
         },
         "Orange"},
        {"closed after typing",
         [&](ts::XSession& s, GtkWidget* d, GtkWidget*) {
             typeSunset(s);
             ts::pumpEvents();
             s.closeWindow(GDK_WINDOW_XID(gtk_widget_get_window(d)));
         },
         "Orange"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        std::string result = runBox(*session, "Orange", seen,
                                    [&](GtkWidget* dialog, GtkWidget* entry) { c.act(*session, dialog, entry); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(seen.field, "Orange");
        EXPECT_TRUE(seen.buttons);
        EXPECT_NE(std::find(seen.labels.begin(), seen.labels.end(), "You can enter here a new name for the Color3:"),
                  seen.labels.end());
        // Whichever way the box was left, it must be off the screen by the time the call returns;
        // otherwise the next case could find the old one.
        EXPECT_EQ(findDialog("New Color Name"), nullptr);
    }
}
