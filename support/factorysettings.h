#pragma once
// The settings file's writes and reads as the main window's handlers make them, on the window's own
// key table (shared by the tests and the benchmark of the store).

#include <array>
#include <string>

#include "propstorage/xmlpropstorage.h"
#include "ufrmmain/settingskeys.h"

// The close handler's 23 writes (with the window position) or the export's 21 (without).
inline void writeFactorySettings(TXMLPropStorage& store, bool withPosition) {
    if (withPosition) {
        store.WriteInteger(kWinPosXKey, kDefaultWinPos);
        store.WriteInteger(kWinPosYKey, kDefaultWinPos);
    }
    store.WriteString(kColorKey, kDefaultColorText);
    for (const TFactorySlot& slot : kFactoryPalette) store.WriteString(slot.ColorKey, slot.Color);
    for (const TFactorySlot& slot : kFactoryPalette) store.WriteString(slot.NameKey, slot.Label);
}

// The create handler's 24 operations: a restore and 23 reads, each with its default.
inline int readFactorySettings(const TXMLPropStorage& store) {
    store.Restore();
    int sum = store.ReadInteger(kWinPosXKey, kDefaultWinPos) + store.ReadInteger(kWinPosYKey, kDefaultWinPos);
    sum += static_cast<int>(store.ReadString(kColorKey, kDefaultColorText).size());
    for (const TFactorySlot& slot : kFactoryPalette) {
        sum += static_cast<int>(store.ReadString(slot.ColorKey, slot.Color).size());
        sum += static_cast<int>(store.ReadString(slot.NameKey, slot.Label).size());
    }
    return sum;
}
