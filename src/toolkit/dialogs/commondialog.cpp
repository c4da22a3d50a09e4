/*
 * Takes the title from a form description and leaves other properties to TComponent.
 */
#include "toolkit/dialogs/commondialog.h"

void TCommonDialog::SetProperty(const std::string& name, const TPropValue& value) {
    if (name == "Title") {
        SetTitle(value.AsString());
    } else {
        TComponent::SetProperty(name, value);
    }
}
