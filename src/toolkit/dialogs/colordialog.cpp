#include <array>
#include <cctype>

#include <gtk/gtk.h>

#include "toolkit/dialogs/commondialog.h"
#include "toolkit/forms/form.h"
#include "toolkit/services/seams.h"

namespace {

// GTK's colour selection shows a palette of 20 swatches, as many as the custom colour letters A to T.
constexpr int kPaletteSize = 20;

// "BBGGRR" as six hex digits; false for anything else.
bool readBgr(const std::string& text, TColor& color) {
    if (text.size() != 6) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    color = static_cast<TColor>(HexToInt(text));
    return true;
}

TColor fromGdk(const GdkColor& color) {
    // GDK widens 8-bit channels as x * 257, so the high byte is the channel.
    return BytesToColor(static_cast<Byte>(color.red >> 8), static_cast<Byte>(color.green >> 8),
                        static_cast<Byte>(color.blue >> 8));
}

}  // namespace

std::string ColorPaletteText(const TStrings& customColors) {
    std::array<TColor, kPaletteSize> palette;
    palette.fill(clWhite);
    for (const std::string& entry : customColors.Items()) {
        // "ColorA=BBGGRR": the letter is the swatch's index.
        const auto eq = entry.find('=');
        if (eq != 6 || entry.compare(0, 5, "Color") != 0) continue;
        const int index = std::toupper(static_cast<unsigned char>(entry[5])) - 'A';
        TColor color = 0;
        if (index < 0 || index >= kPaletteSize || !readBgr(entry.substr(eq + 1), color)) continue;
        palette[static_cast<std::size_t>(index)] = color;
    }
    std::string text;
    for (TColor color : palette) {
        if (!text.empty()) text += ':';
        text += TColorToWeb(color);
    }
    return text;
}

std::optional<TColor> RunColorDialog(const TColorDialog& dialog) {
    // The colour selection reads its palette from this setting when it is made; its class installs it.
    gpointer selectionClass = g_type_class_ref(GTK_TYPE_COLOR_SELECTION);
    g_object_set(gtk_settings_get_default(), "gtk-color-palette", ColorPaletteText(dialog.CustomColors()).c_str(),
                 nullptr);
    g_type_class_unref(selectionClass);

    GtkWidget* window = gtk_color_selection_dialog_new(dialog.Title().c_str());
    GtkWidget* help = nullptr;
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
    const GdkColor start = ToGdkColor(dialog.Color());
    gtk_color_selection_set_previous_color(selection, &start);
    gtk_color_selection_set_current_color(selection, &start);

    std::optional<TColor> chosen;
    if (gtk_dialog_run(GTK_DIALOG(window)) == GTK_RESPONSE_OK) {
        GdkColor color{};
        gtk_color_selection_get_current_color(selection, &color);
        chosen = fromGdk(color);
    }
    gtk_widget_destroy(window);
    return chosen;
}

bool TColorDialog::Execute() {
    std::optional<TColor> chosen = Seams().ColorDialog(*this);
    if (!chosen) return false;
    SetColor(*chosen);
    return true;
}
