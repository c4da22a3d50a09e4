#pragma once

#include "propstorage/xmlpropstorage.h"
#include "toolkit/core/component.h"

// The settings store as a component of a window, so its description can name it and set its file.
class TXMLPropStorageComponent : public TComponent, public TXMLPropStorage {
public:
    explicit TXMLPropStorageComponent(TComponent* AOwner) : TComponent(AOwner) {}

    void SetProperty(const std::string& name, const TPropValue& value) override {
        if (name == "FileName") {
            SetFileName(value.AsString());
        } else if (name == "RootNodePath") {
            SetRootNodePath(value.AsString());
        } else {
            TComponent::SetProperty(name, value);
        }
    }
};
