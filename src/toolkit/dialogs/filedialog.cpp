/*
 * Runs the open and save dialogs and keeps the chosen file name in the component. Execute gets a
 * name through the FileDialog seam, completes it with the default extension and stores it, which
 * also decides where the next run starts, as StartFolder and StartName derive from it.
 * RunFileDialog builds the GTK chooser from those values and returns the raw choice.
 */
#include "toolkit/dialogs/filedialog.h"

#include <gtk/gtk.h>

#include "toolkit/core/filefilter.h"
#include "toolkit/forms/application.h"
#include "toolkit/services/files.h"
#include "toolkit/services/seams.h"

namespace {

std::string baseName(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Looks at the last path part only: "/data/v1.2/report" has no extension, while ".profile" counts
// as having one.
bool hasExtension(const std::string& name) {
    return baseName(name).find('.') != std::string::npos;
}

}  // namespace

// "/a/b.txt" gives "/a" and "/b.txt" gives "/". A bare "b.txt" gives an empty folder, even where
// InitialDir is set.
std::string TOpenDialog::StartFolder() const {
    if (fileName_.empty()) return initialDir_;
    const std::size_t slash = fileName_.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : fileName_.substr(0, slash);
}

std::string TOpenDialog::StartName() const {
    return IsSaveDialog() ? baseName(fileName_) : std::string();
}

bool TOpenDialog::Execute() {
    std::optional<std::string> chosen = Seams().FileDialog(*this);
    if (!chosen) return false;
    std::string name = *chosen;
    // With DefaultExt "txt" or ".txt", "/tmp/notes" becomes "/tmp/notes.txt". If "/tmp/notes"
    // exists it is kept, so a file without extension can still be picked.
    if (!defaultExt_.empty() && !hasExtension(name) && !FileExists(name))
        name += defaultExt_.front() == '.' ? defaultExt_ : "." + defaultExt_;
    SetFileName(name);
    return true;
}

std::optional<std::string> RunFileDialog(const TOpenDialog& dialog) {
    GtkWindow* parent = Application->DialogParent();
    const bool save = dialog.IsSaveDialog();
    GtkWidget* widget = gtk_file_chooser_dialog_new(
        dialog.Title().c_str(), parent, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
        GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, save ? GTK_STOCK_SAVE : GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
    gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
    for (const auto& [description, patterns] : ParseFilter(dialog.Filter())) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, description.c_str());
        for (const std::string& pattern : patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
        // The chooser takes over the new filter, so it is not released here.
        gtk_file_chooser_add_filter(chooser, filter);
    }
    std::string folder = dialog.StartFolder();
    // The chooser is given an absolute path: "docs" under "/home" becomes "/home/docs".
    if (folder.empty() || folder.front() != '/') {
        gchar* cwd = g_get_current_dir();
        folder = folder.empty() ? std::string(cwd) : std::string(cwd) + "/" + folder;
        g_free(cwd);
    }
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (save) gtk_file_chooser_set_current_name(chooser, dialog.StartName().c_str());

    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(widget)) == GTK_RESPONSE_ACCEPT) {
        // GTK returns an allocated copy, or null where the choice has no local path; null counts
        // as nothing chosen.
        if (gchar* name = gtk_file_chooser_get_filename(chooser)) {
            chosen = name;
            g_free(name);
        }
    }
    gtk_widget_destroy(widget);
    return chosen;
}

void TOpenDialog::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Filter") {
        SetFilter(value.AsString());
    } else if (name == "DefaultExt") {
        SetDefaultExt(value.AsString());
    } else if (name == "FileName") {
        SetFileName(value.AsString());
    } else if (name == "InitialDir") {
        SetInitialDir(value.AsString());
    } else {
        TCommonDialog::SetProperty(name, value);
    }
}
