#pragma once
// Form descriptions: text of nested `object Name: TClass` ... `end` blocks with `Prop = value` lines.
// Values: integers, 'strings' (with '' for a quote, #NNN for a character code, + to join),
// identifiers (bsSingle, clBlack, True), sets [biSystemMenu] and string lists ( 'a' 'b' ).

#include <string>
#include <vector>

#include "toolkit/core/propvalue.h"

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
