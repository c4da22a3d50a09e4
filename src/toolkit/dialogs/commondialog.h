#pragma once
// The common dialogs as components with their design values.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/component.h"

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    std::string title_;
};

class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    // Entries "ColorA=BBGGRR" ... "ColorT=BBGGRR".
    TStrings& CustomColors() { return customColors_; }
    const TStrings& CustomColors() const { return customColors_; }
    // Shows the dialog modally on Color; true only when the user confirms, and then Color is the choice.
    bool Execute();

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    TColor color_ = clBlack;
    TStrings customColors_;
};

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    // "Description|*.ext|Description|*.ext"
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
// "Description|*.a;*.b|Description|*.c" as (description, patterns) pairs.
std::vector<std::pair<std::string, std::vector<std::string>>> ParseFilter(const std::string& filter);

// The real colour dialog behind the seam: GTK's colour selection titled Title, on Color, with the
// custom colours as its palette; the chosen colour on OK, nothing on Cancel or close.
std::optional<TColor> RunColorDialog(const TColorDialog& dialog);
// The palette text GTK takes ("#RRGGBB:#RRGGBB:..."), from the entries ColorA.. in letter order.
std::string ColorPaletteText(const TStrings& customColors);
