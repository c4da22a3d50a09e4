/*
 * Shows GTK's colour selection for a colour dialog component and stores the confirmed colour in
 * it. Execute asks the ColorDialog seam for a colour; RunColorDialog reads title, colour and
 * palette from the component, runs the window and returns the choice without touching the
 * component. SetProperty fills the same members from a form description.
 */
#include "toolkit/dialogs/colordialog.h"

#include <gtk/gtk.h>

#include "toolkit/core/colorpalettetext.h"
#include "toolkit/forms/application.h"
#include "toolkit/graphics/gdkcolor.h"
#include "toolkit/services/seams.h"

namespace {

// A channel of 200 arrives as 51400, and 51400 >> 8 is 200 again.
TColor fromGdk(const GdkColor& color) {
    // GDK widens 8-bit channels as x * 257, so the high byte is the channel.
    return BytesToColor(static_cast<Byte>(color.red >> 8), static_cast<Byte>(color.green >> 8),
                        static_cast<Byte>(color.blue >> 8));
}

}  // namespace

std::optional<TColor> RunColorDialog(const TColorDialog& dialog) {
    // The colour selection reads its palette from this setting when it is made; its class installs it.
    gpointer selectionClass = g_type_class_ref(GTK_TYPE_COLOR_SELECTION);
    g_object_set(gtk_settings_get_default(), "gtk-color-palette", ColorPaletteText(dialog.CustomColors()).c_str(),
                 nullptr);
    g_type_class_unref(selectionClass);

    GtkWidget* window = gtk_color_selection_dialog_new(dialog.Title().c_str());
    GtkWidget* help = nullptr;
    // g_object_get hands out a reference of its own, which is why the button is unreferenced after
    // hiding.
    g_object_get(window, "help-button", &help, nullptr);
    if (help) {
        gtk_widget_hide(help);
        g_object_unref(help);
    }
    if (GtkWindow* parent = Application->DialogParent()) gtk_window_set_transient_for(GTK_WINDOW(window), parent);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);

    GtkColorSelection* selection =
        GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(GTK_COLOR_SELECTION_DIALOG(window)));
    gtk_color_selection_set_has_palette(selection, TRUE);
    gtk_color_selection_set_has_opacity_control(selection, FALSE);
    // Sets both the old and the new swatch, so the user compares against the component's colour.
    const GdkColor start = ToGdkColor(dialog.Color());
    gtk_color_selection_set_previous_color(selection, &start);
    gtk_color_selection_set_current_color(selection, &start);

    std::optional<TColor> chosen;
    if (gtk_dialog_run(GTK_DIALOG(window)) == GTK_RESPONSE_OK) {
        GdkColor color{};
        gtk_color_selection_get_current_color(selection, &color);
        chosen = fromGdk(color);
    }
    // The colour has to be read before this, as the selection goes with its window.
    gtk_widget_destroy(window);
    return chosen;
}

bool TColorDialog::Execute() {
    std::optional<TColor> chosen = Seams().ColorDialog(*this);
    // Without a confirmed choice the old colour stays.
    if (!chosen) return false;
    SetColor(*chosen);
    return true;
}

void TColorDialog::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Color") {
        SetColor(value.AsColor());
    } else if (name == "CustomColors.Strings") {
        customColors_.Assign(value.AsStrings());
    } else {
        TCommonDialog::SetProperty(name, value);
    }
}
