#pragma once
// Building a window from its form description (formtext.h): the components it names are created,
// given their properties, bound to the window's fields and handlers by name (formclass.h).

#include <functional>
#include <string>

#include "toolkit/core/component.h"

class TForm;
struct TFormClass;

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
// Classes a description may name besides the toolkit's own.
void RegisterComponentClass(const std::string& className, TComponentFactory factory);
// nullptr when the class is unknown.
TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner);

// Builds `form` from the description registered as `formClass.ClassName` with type FORMDATA.
// Throws EComponentError "<class>: line N: <what>" when anything in it does not fit.
void LoadFormDescription(TForm& form, const TFormClass& formClass);
