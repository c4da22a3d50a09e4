#pragma once
// Form descriptions: text of nested `object Name: TClass` ... `end` blocks with `Prop = value` lines.
// Values: integers, 'strings' (with '' for a quote, #NNN for a character code, + to join),
// identifiers (bsSingle, clBlack, True), sets [biSystemMenu] and string lists ( 'a' 'b' ).

#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/component.h"

class TForm;
struct TFormClass;

struct TObjectText {
    std::string Name;
    std::string ClassName;
    int Line = 0;
    struct Property {
        std::string Name;
        TPropValue Value;
        int Line = 0;
    };
    std::vector<Property> Properties;
    std::vector<TObjectText> Children;
};

// Throws EComponentError "line N: ..." for text that is not a form description.
TObjectText ParseFormText(const std::string& text);

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
// Classes a description may name besides the toolkit's own.
void RegisterComponentClass(const std::string& className, TComponentFactory factory);
// nullptr when the class is unknown.
TComponent* CreateComponentOfClass(const std::string& className, TComponent* owner);

// Builds `form` from the description registered as `formClass.ClassName` with type FORMDATA.
// Throws EComponentError "<class>: line N: <what>" when anything in it does not fit.
void LoadFormDescription(TForm& form, const TFormClass& formClass);
