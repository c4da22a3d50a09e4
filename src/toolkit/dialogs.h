/*
 * Holds the settings of the colour, open and save dialogs as plain members with getters and
 * setters, so a form description can fill them in before a dialog is shown. The classes form a
 * chain from TComponent through TCommonDialog, which keeps the title, down to the concrete
 * dialogs. A property enters at the most derived SetProperty. The setters only store what they are
 * given and check nothing.
 */
#pragma once
// The common dialogs as components with their design values.

#include <string>

#include "toolkit/classes.h"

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
    // Read-only access for code that gets the dialog as a const reference.
    const TStrings& CustomColors() const { return customColors_; }

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    // A new dialog starts on black until a property or SetColor says otherwise.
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

    void SetProperty(const std::string& name, const TPropValue& value) override;

private:
    std::string filter_;
    std::string defaultExt_;
    std::string fileName_;
    std::string initialDir_;
};

// Adds no settings of its own: filter, extension, file name and folder are those of the open
// dialog.
class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
};
