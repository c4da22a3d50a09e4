#pragma once
// The open and save dialogs as components with their design values.

#include <optional>
#include <string>

#include "toolkit/dialogs/commondialog.h"

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    // "Description|*.ext|Description|*.ext" (read by ParseFilter)
    const std::string& Filter() const { return filter_; }
    void SetFilter(const std::string& filter) { filter_ = filter; }
    const std::string& DefaultExt() const { return defaultExt_; }
    void SetDefaultExt(const std::string& ext) { defaultExt_ = ext; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& name) { fileName_ = name; }
    const std::string& InitialDir() const { return initialDir_; }
    void SetInitialDir(const std::string& dir) { initialDir_ = dir; }
    virtual bool IsSaveDialog() const { return false; }
    // Where the dialog opens: the folder of the file last chosen in it, else InitialDir (empty: the
    // working directory).
    std::string StartFolder() const;
    // The save dialog's name box: the name last chosen in it, empty the first time.
    std::string StartName() const;
    // Shows the dialog modally. True when a file was chosen; FileName then names it, with DefaultExt
    // added to a name without extension when no file of that name exists. No overwrite question.
    bool Execute();

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    std::string filter_;
    std::string defaultExt_;
    std::string fileName_;
    std::string initialDir_;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
    bool IsSaveDialog() const override { return true; }
};

// The real file dialog behind the seam: a GTK file chooser titled Title with the filters of Filter,
// opening in StartFolder; the chosen name as GTK gives it, nothing on Cancel or close.
std::optional<std::string> RunFileDialog(const TOpenDialog& dialog);
