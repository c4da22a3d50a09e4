// The settings file and palette files as the main window writes and reads them.

#include "storefixture.h"
#include "support/factorysettings.h"

namespace {

TEST_F(StoreTest, CloseHandlerWritesGiveTheFactorySettingsFile) {
    // The close handler writes a new file in place of the old one: nothing of the old one, whatever
    // it holds, goes into the new one.
    const std::string stale[] = {
        "stale content",
        "<?xml version=\"1.0\"?>\n<CONFIG>\n  <root Color=\"#123456\" Old=\"1\" WinPosX=\"-7\"/>\n  "
        "<more/>\n</CONFIG>\n",
    };
    for (const std::string& old : stale) {
        SCOPED_TRACE(old);
        writeFile(filePath("tintlifter.cfg"), old);
        TXMLPropStorage store = storeOn("tintlifter.cfg");
        store.ReplaceFile([&] { writeFactorySettings(store, true); });
        EXPECT_EQ(readFile(filePath("tintlifter.cfg")), golden("factory_settings.cfg"));
        EXPECT_EQ(readFile(filePath("tintlifter.cfg")).size(), 539u);
    }
}

TEST_F(StoreTest, PaletteExportWritesGiveTheFactoryPaletteFile) {
    TXMLPropStorage store = storeOn("colors.tlf");
    writeFactorySettings(store, false);
    EXPECT_EQ(readFile(filePath("colors.tlf")), golden("factory_palette.tlf"));
    EXPECT_EQ(readFile(filePath("colors.tlf")).size(), 511u);
}

TEST_F(StoreTest, CreateHandlerReadsGetTheFactoryValuesBack) {
    writeFile(filePath("tintlifter.cfg"), golden("factory_settings.cfg"));
    TXMLPropStorage store = storeOn("tintlifter.cfg");
    store.Restore();
    EXPECT_EQ(store.ReadInteger("WinPosX", -1), 200);
    EXPECT_EQ(store.ReadInteger("WinPosY", -1), 200);
    EXPECT_EQ(store.ReadString("Color", ""), "#000000");
    for (const TFactorySlot& slot : kFactoryPalette) {
        EXPECT_EQ(store.ReadString(slot.ColorKey, ""), slot.Color);
        EXPECT_EQ(store.ReadString(slot.NameKey, ""), slot.Label);
    }
}

}  // namespace
