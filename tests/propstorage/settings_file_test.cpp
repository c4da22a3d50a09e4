// The settings file and palette files as the main window writes and reads them.

#include <unistd.h>

#include "settings_keys.h"
#include "store_fixture.h"

namespace {

// Writes the factory settings through a store, with and without the window position, and compares
// the files with golden ones byte for byte, then reads a golden file back key by key.
TEST_F(StoreTest, CloseHandlerWritesGiveTheFactorySettingsFile)
{
    TXMLPropStorage store = StoreOn("tintlifter.cfg");
    WriteFile(Path("tintlifter.cfg"), "stale content");
    ::unlink(Path("tintlifter.cfg").c_str());
    WriteFactorySettings(store, true);
    EXPECT_EQ(ReadFile(Path("tintlifter.cfg")), Golden("factory_settings.cfg"));
    EXPECT_EQ(ReadFile(Path("tintlifter.cfg")).size(), 539u);
}

TEST_F(StoreTest, PaletteExportWritesGiveTheFactoryPaletteFile)
{
    TXMLPropStorage store = StoreOn("colors.tlf");
    WriteFactorySettings(store, false);
    EXPECT_EQ(ReadFile(Path("colors.tlf")), Golden("factory_palette.tlf"));
    // 28 bytes less than the settings file: the two window attributes take 14 each, with the space
    // before them.
    EXPECT_EQ(ReadFile(Path("colors.tlf")).size(), 511u);
}

TEST_F(StoreTest, CreateHandlerReadsGetTheFactoryValuesBack)
{
    WriteFile(Path("tintlifter.cfg"), Golden("factory_settings.cfg"));
    TXMLPropStorage store = StoreOn("tintlifter.cfg");
    store.Restore();
    // The defaults here and below differ from the factory values, so a missing key can't pass
    // unnoticed.
    EXPECT_EQ(store.ReadInteger("WinPosX", -1), 200);
    EXPECT_EQ(store.ReadInteger("WinPosY", -1), 200);
    EXPECT_EQ(store.ReadString("Color", ""), "#000000");
    for (const FactorySlot& slot : kFactorySlots) {
        EXPECT_EQ(store.ReadString(slot.colorKey, ""), slot.color);
        EXPECT_EQ(store.ReadString(slot.nameKey, ""), slot.label);
    }
}

}  // namespace
