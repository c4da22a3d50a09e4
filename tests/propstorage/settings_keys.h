#pragma once
// The main window's settings keys with their factory values, as its close handler writes them
// (shared by the tests and the benchmark of the store).

#include <array>
#include <string>

#include "propstorage/xmlpropstorage.h"

struct FactorySlot {
    const char* colorKey;
    const char* color;
    const char* nameKey;
    const char* label;
};

inline constexpr std::array<FactorySlot, 10> kFactorySlots = {{
    {"Color1", "#00FF00", "Color1Name", "#00FF00 Green"},
    {"Color2", "#FFFF00", "Color2Name", "#FFFF00 Yellow"},
    {"Color3", "#FF6600", "Color3Name", "#FF6600 Orange"},
    {"Color4", "#FF0000", "Color4Name", "#FF0000 Red"},
    {"Color5", "#800080", "Color5Name", "#800080 Purple"},
    {"Color6", "#0000FF", "Color6Name", "#0000FF Blue"},
    {"Color7", "#00FFFF", "Color7Name", "#00FFFF Cyan"},
    {"Color8", "#800000", "Color8Name", "#800000 Dark Red"},
    {"Color9", "#FFFFFF", "Color9Name", "#FFFFFF White"},
    {"Color10", "#000000", "Color10Name", "#000000 Black"},
}};

// The close handler's 23 writes (with the window position) or the export's 21 (without).
inline void writeFactorySettings(TXMLPropStorage& store, bool withPosition)
{
    if (withPosition) {
        store.WriteInteger("WinPosX", 200);
        store.WriteInteger("WinPosY", 200);
    }
    store.WriteString("Color", "#000000");
    for (const FactorySlot& slot : kFactorySlots)
        store.WriteString(slot.colorKey, slot.color);
    for (const FactorySlot& slot : kFactorySlots)
        store.WriteString(slot.nameKey, slot.label);
}

// The create handler's 24 operations: a restore and 23 reads, each with its default.
inline int readFactorySettings(const TXMLPropStorage& store)
{
    store.Restore();
    int sum = store.ReadInteger("WinPosX", 200) + store.ReadInteger("WinPosY", 200);
    sum += static_cast<int>(store.ReadString("Color", "#000000").size());
    for (const FactorySlot& slot : kFactorySlots) {
        sum += static_cast<int>(store.ReadString(slot.colorKey, slot.color).size());
        sum += static_cast<int>(store.ReadString(slot.nameKey, slot.label).size());
    }
    return sum;
}
