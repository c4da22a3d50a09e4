// The real GTK colour dialog behind the seam, answered from inside its own modal loop.
#include "editorsfixture.h"

#include <algorithm>
#include <array>
#include <functional>

#include "toolkit/dialogs/colordialog.h"

namespace {

// Runs `answer` on the colour dialog once it is on the screen (from the dialog's own loop).
class DialogAnswer {
public:
    // Polls every 5 ms because the click that opens the dialog does not return until the dialog
    // ends; the timeout is dispatched by the loop running in between. The timer holds a pointer to
    // this object, so the object must stay in place until it fires or is destroyed.
    explicit DialogAnswer(std::function<void(GtkColorSelectionDialog*)> answer) : answer_(std::move(answer)) {
        source_ = g_timeout_add(5, &DialogAnswer::poll, this);
    }
    ~DialogAnswer() {
        if (source_) g_source_remove(source_);
    }
    bool answered() const { return answered_; }

private:
    static gboolean poll(gpointer self) {
        auto* me = static_cast<DialogAnswer*>(self);
        GList* windows = gtk_window_list_toplevels();
        GtkColorSelectionDialog* found = nullptr;
        for (GList* w = windows; w; w = w->next) {
            // The dialog can be in the toplevel list before it is shown, so only a mapped one
            // counts.
            if (GTK_IS_COLOR_SELECTION_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data))) {
                found = GTK_COLOR_SELECTION_DIALOG(w->data);
            }
        }
        g_list_free(windows);
        if (!found) return TRUE;
        // Returning FALSE removes the source, so the id is cleared first; otherwise the destructor
        // would remove a source that is already gone.
        me->source_ = 0;
        me->answered_ = true;
        me->answer_(found);
        return FALSE;
    }
    std::function<void(GtkColorSelectionDialog*)> answer_;
    guint source_ = 0;
    bool answered_ = false;
};

GtkColorSelection* selectionOf(GtkColorSelectionDialog* dialog) {
    return GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(dialog));
}

GtkWidget* buttonOf(GtkColorSelectionDialog* dialog, const char* property) {
    GtkWidget* button = nullptr;
    g_object_get(dialog, property, &button, nullptr);
    // g_object_get adds a reference to the returned object. Dropping it at once leaves a borrowed
    // pointer, good for as long as the dialog holds the button.
    g_object_unref(button);
    return button;
}

std::string paletteSetting() {
    gchar* text = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-color-palette", &text, nullptr);
    // The property read gives a newly allocated string or null, and null becomes an empty string.
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

}  // namespace

TEST_F(EditorsTest, RealColourDialogOpensOnTheCurrentColourWithThePaletteAndReturnsTheChoice) {
    Seams().ColorDialog = RunColorDialog;
    // TColor keeps red in the low byte, so 0x336699 is red 0x99, green 0x66, blue 0x33, the order
    // expected of the opened dialog below.
    FrmMain->CurrentColourUpdate(0x336699);
    std::string title, palette;
    // Each flag starts at the opposite of its expected value, so a check cannot pass on a value
    // the callback never wrote.
    bool hasPalette = false, helpShown = true, modal = false;
    GtkWindow* parent = nullptr;
    GdkColor opened{};
    DialogAnswer answer([&](GtkColorSelectionDialog* dialog) {
        title = gtk_window_get_title(GTK_WINDOW(dialog));
        palette = paletteSetting();
        hasPalette = gtk_color_selection_get_has_palette(selectionOf(dialog));
        helpShown = gtk_widget_get_visible(buttonOf(dialog, "help-button"));
        modal = gtk_window_get_modal(GTK_WINDOW(dialog));
        parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
        gtk_color_selection_get_current_color(selectionOf(dialog), &opened);
        // Channels the dialog holds in 16 bits: the high byte is the choice.
        const GdkColor orange{0, 0xFF12, 0x66AB, 0x0034};
        gtk_color_selection_set_current_color(selectionOf(dialog), &orange);
        gtk_button_clicked(GTK_BUTTON(buttonOf(dialog, "ok-button")));
    });
    FrmMain->BtnChooseColor->Click();

    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(title, "Choose a color");
    EXPECT_EQ(palette,
              "#000000:#800000:#008000:#808000:#000080:#800080:#008080:#808080:#C0C0C0:#FF0000:"
              "#00FF00:#FFFF00:#0000FF:#FF00FF:#00FFFF:#FFFFFF:#C0DCC0:#A6CAF0:#FFFBF0:#A0A0A4");
    EXPECT_TRUE(hasPalette);
    EXPECT_FALSE(helpShown);
    EXPECT_TRUE(modal);
    EXPECT_EQ(parent, FrmMain->WindowWidget());
    EXPECT_EQ((std::array{opened.red >> 8, opened.green >> 8, opened.blue >> 8}), (std::array{0x99, 0x66, 0x33}));
    // The high bytes of 0xFF12, 0x66AB and 0x0034 are FF, 66 and 00, which packed with red lowest
    // give 0x0066FF.
    EXPECT_EQ(FrmMain->ColorDialog1->Color(), 0x0066FF);
    EXPECT_EQ(mirrors(), mirrorsOf(0x0066FF));
}

TEST_F(EditorsTest, RealColourDialogCancelledOrClosedChangesNothing) {
    Seams().ColorDialog = RunColorDialog;
    // Two ways to leave without choosing: the Cancel button and a window close, delivered as a
    // delete event.
    const std::function<void(GtkColorSelectionDialog*)> endings[] = {
        [](GtkColorSelectionDialog* dialog) { gtk_button_clicked(GTK_BUTTON(buttonOf(dialog, "cancel-button"))); },
        [](GtkColorSelectionDialog* dialog) {
            GdkEvent* event = gdk_event_new(GDK_DELETE);
            // gdk_event_free releases the event's window, so the event needs a reference of its
            // own.
            event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(dialog))));
            gtk_main_do_event(event);
            gdk_event_free(event);
        },
    };
    for (const auto& ending : endings) {
        FrmMain->CurrentColourUpdate(0x336699);
        // Cleared after the colour is set up, so the zero expected at the end covers only the
        // click and the dialog.
        clearRuns();
        DialogAnswer answer([&](GtkColorSelectionDialog* dialog) {
            // White is picked before the dialog is dismissed, so a choice that leaked through
            // would show as a colour other than 0x336699.
            const GdkColor white{0, 0xFFFF, 0xFFFF, 0xFFFF};
            gtk_color_selection_set_current_color(selectionOf(dialog), &white);
            ending(dialog);
        });
        FrmMain->BtnChooseColor->Click();
        ASSERT_TRUE(answer.answered());
        EXPECT_EQ(FrmMain->ColorDialog1->Color(), 0x336699);
        EXPECT_EQ(mirrors(), mirrorsOf(0x336699));
        EXPECT_EQ(totalRuns(), 0);
    }
}
