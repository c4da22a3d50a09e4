/*
 * Keeps the ownership tree: a component enters its owner's list when constructed and leaves it
 * when destroyed, after freeing what it owns itself. The base versions of SetProperty, SetEvent
 * and AddLoadedChild throw, so whatever no subclass has handled ends there as an EComponentError.
 */
#include "toolkit/core/component.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
    if (owner_) owner_->insertComponent(this);
}

TComponent::~TComponent() {
    DestroyComponents();
    if (owner_) owner_->removeComponent(this);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Already off the list, the component is also cut from its owner so that its destructor
        // does not call removeComponent. The loop rereads the list each time because a destructor
        // may change it.
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::Components(int index) const {
    CheckListIndex(index, ComponentCount());
    return components_[static_cast<std::size_t>(index)];
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    // Unnamed components have an empty name, so an empty search would otherwise return the first
    // of them.
    if (name.empty()) return nullptr;
    for (TComponent* component : components_) {
        if (component->Name() == name) return component;
    }
    return nullptr;
}

void TComponent::SetProperty(const std::string& name, const TPropValue&) {
    throw EComponentError("unknown property " + name);
}

void TComponent::SetEvent(const std::string& name, const TEventHandler&) {
    throw EComponentError("unknown event " + name);
}

void TComponent::AddLoadedChild(TComponent* child) {
    throw EComponentError(child->Name() + " cannot be placed inside " + Name());
}

void TComponent::Loaded() {
    loading_ = false;
}

void TComponent::insertComponent(TComponent* component) {
    components_.push_back(component);
}

void TComponent::removeComponent(TComponent* component) {
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) components_.erase(it);
}
