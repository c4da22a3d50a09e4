#pragma once
// Components and their ownership: an owner frees what it owns. A form description is read into a
// component through SetProperty, SetEvent and AddLoadedChild.

#include <string>
#include <vector>

#include "toolkit/core/events.h"
#include "toolkit/core/propvalue.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    // Frees every component it owns, the last created first.
    ~TComponent() override;

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    TComponent* Owner() const { return owner_; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(const std::string& name) const;

    // True while a form description is being read into this component.
    bool Loading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }

    // Form description: each class takes the properties and events it knows and fails on others.
    virtual void SetProperty(const std::string& name, const TPropValue& value);
    virtual void SetEvent(const std::string& name, const TEventHandler& handler);
    // An object written inside this one's block (a control on a form, an item in a menu).
    virtual void AddLoadedChild(TComponent* child);
    // After the whole description has been read.
    virtual void Loaded();

protected:
    // Frees the owned components now (for owners whose own teardown must follow theirs).
    void DestroyComponents();

private:
    void insertComponent(TComponent* component);
    void removeComponent(TComponent* component);

    std::string name_;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    bool loading_ = false;
};
