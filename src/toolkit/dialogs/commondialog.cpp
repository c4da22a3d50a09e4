#include "toolkit/dialogs/commondialog.h"

void TCommonDialog::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Title") {
        SetTitle(value.AsString());
    } else {
        TComponent::SetProperty(name, value);
    }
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
