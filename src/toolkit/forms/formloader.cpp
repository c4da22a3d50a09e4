/*
 * Builds a live form from a description held as a resource. The text is parsed into a tree of
 * objects, which is then walked from the root down: an object's properties are applied first, then
 * its children are created, tied to the form's fields and attached to their parent. Class names
 * are turned into components through a registry that callers can extend, so a class has to be
 * registered before a description naming it is loaded. Errors gain the form class and usually a
 * line number on their way out.
 */
#include "toolkit/forms/formloader.h"

#include <map>
#include <set>

#include "toolkit/controls/bitbtn.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/edit.h"
#include "toolkit/controls/image.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/memo.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/shape.h"
#include "toolkit/controls/spinedit.h"
#include "toolkit/controls/trackbar.h"
#include "toolkit/core/errors.h"
#include "toolkit/dialogs/colordialog.h"
#include "toolkit/dialogs/filedialog.h"
#include "toolkit/forms/form.h"
#include "toolkit/forms/formclass.h"
#include "toolkit/forms/formtext.h"
#include "toolkit/menus/menu.h"
#include "toolkit/menus/menuitem.h"
#include "toolkit/resources/resource.h"
#include "toolkit/services/timer.h"

namespace {

template <class T>
TComponentFactory factory() {
    return [](TComponent* owner) -> TComponent* { return new T(owner); };
}

// The table is built on the first call, so a registration made during another file's static
// initialisation still finds it ready. It is returned by reference because registering changes it
// in place.
std::map<std::string, TComponentFactory>& classRegistry() {
    static std::map<std::string, TComponentFactory> registry{
        {"TLabel", factory<TLabel>()},
        {"TShape", factory<TShape>()},
        {"TPanel", factory<TPanel>()},
        {"TButton", factory<TButton>()},
        {"TBitBtn", factory<TBitBtn>()},
        {"TEdit", factory<TEdit>()},
        {"TSpinEdit", factory<TSpinEdit>()},
        {"TTrackBar", factory<TTrackBar>()},
        {"TMemo", factory<TMemo>()},
        {"TImage", factory<TImage>()},
        {"TMainMenu", factory<TMainMenu>()},
        {"TPopupMenu", factory<TPopupMenu>()},
        {"TMenuItem", factory<TMenuItem>()},
        {"TTimer", factory<TTimer>()},
        {"TColorDialog", factory<TColorDialog>()},
        {"TOpenDialog", factory<TOpenDialog>()},
        {"TSaveDialog", factory<TSaveDialog>()},
    };
    return registry;
}

// Serves one load: the created components and the names seen pile up in it, so each form needs a
// fresh one. It keeps only references to the form and its class table, and both must outlive it.
class Loader {
public:
    Loader(TForm& form, const TFormClass& formClass) : form_(form), class_(formClass) {}

    void load(const TObjectText& root) {
        if (root.ClassName != class_.ClassName) {
            fail(root.Line, "the description is of class " + root.ClassName);
        }
        form_.SetName(root.Name);
        form_.SetLoading(true);
        apply(form_, root);
        // A field left empty would be a null pointer for the first handler that uses it.
        for (const auto& field : class_.Fields) {
            if (!bound_.contains(field.Name)) fail(root.Line, "no component for field " + field.Name);
        }
        // The form goes last, so its own Loaded runs when those of all its components are done.
        // The others follow in reading order, parent before child: for a panel holding a button,
        // that is panel, button, form.
        created_.push_back(&form_);
        for (TComponent* component : created_) {
            try {
                component->Loaded();
            } catch (const EComponentError& e) {
                throw EComponentError(class_.ClassName + ": " + component->Name() + ": " + e.what());
            }
        }
    }

private:
    [[noreturn]] void fail(int line, const std::string& what) const {
        throw EComponentError(class_.ClassName + ": line " + std::to_string(line) + ": " + what);
    }

    // Recurses once per nesting level, so an object's own properties are set before any of its
    // children exist.
    void apply(TComponent& component, const TObjectText& object) {
        for (const auto& property : object.Properties) {
            try {
                // The prefix alone decides: OnClick = BtnGoClick looks up a handler, while a name
                // without a leading On goes to SetProperty with its value unchanged.
                if (property.Name.rfind("On", 0) == 0) {
                    component.SetEvent(property.Name, handler(property.Value.AsIdentifier()));
                } else {
                    component.SetProperty(property.Name, property.Value);
                }
            } catch (const EComponentError& e) {
                fail(property.Line, object.Name + "." + property.Name + ": " + e.what());
            } catch (const EResNotFound& e) {
                // a picture the program does not hold
                fail(property.Line, object.Name + "." + property.Name + ": " + e.what());
            }
        }
        for (const auto& child : object.Children) {
            // Names are unique across the whole form, not per parent, because each one has to
            // match a single field.
            if (!names_.insert(child.Name).second) {
                fail(child.Line, child.Name + ": a component of that name exists already");
            }
            // The form is the owner at any depth; the place in the hierarchy comes from
            // AddLoadedChild on the enclosing component.
            TComponent* created = CreateComponentOfClass(child.ClassName, &form_);
            if (!created) fail(child.Line, "unknown class " + child.ClassName);
            created->SetName(child.Name);
            created->SetLoading(true);
            created_.push_back(created);
            try {
                assignField(child.Name, created);
                component.AddLoadedChild(created);
            } catch (const EComponentError& e) {
                fail(child.Line, child.Name + ": " + e.what());
            }
            // Kept outside the try: a failure further down already carries its own line and would
            // otherwise be wrapped again with this child's.
            apply(*created, child);
        }
    }

    // Throws for a component without a field, while load() rejects a field without a component, so
    // the two lists must match exactly.
    void assignField(const std::string& name, TComponent* component) {
        for (const auto& field : class_.Fields) {
            if (field.Name != name) continue;
            field.Assign(form_, component);
            bound_.insert(name);
            return;
        }
        throw EComponentError("no field of that name in " + class_.ClassName);
    }

    TEventHandler handler(const std::string& name) {
        for (const auto& entry : class_.Handlers) {
            if (entry.Name == name) return entry.Make(form_);
        }
        throw EComponentError("no handler " + name + " in " + class_.ClassName);
    }

    TForm& form_;
    const TFormClass& class_;
    std::vector<TComponent*> created_;
    std::set<std::string> names_;  // of the components read so far
    std::set<std::string> bound_;  // the fields filled so far
};

}  // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
    // A name registered twice keeps the later factory, which also lets a caller replace a built-in
    // class.
    classRegistry()[className] = std::move(factory);
}

TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner) {
    auto it = classRegistry().find(className);
    return it == classRegistry().end() ? nullptr : it->second(owner);
}

void LoadFormDescription(TForm& form, const TFormClass& formClass) {
    const TResource* resource = FindResource(formClass.ClassName, "FORMDATA");
    if (!resource) throw EComponentError(formClass.ClassName + ": no form description registered");
    // Copied by its size, so the resource data needs no terminating zero.
    std::string text(reinterpret_cast<const char*>(resource->Data), resource->Size);
    TObjectText root;
    try {
        root = ParseFormText(text);
    } catch (const EComponentError& e) {
        throw EComponentError(formClass.ClassName + ": " + e.what());
    }
    Loader(form, formClass).load(root);
}
