#pragma once
// The keys of the settings file and of palette files, with what stands in for each missing one.

#include <array>
#include <cstdint>

inline constexpr const char* kSettingsFileName = "tintlifter.cfg";

inline constexpr const char* kWinPosXKey = "WinPosX";
inline constexpr const char* kWinPosYKey = "WinPosY";
inline constexpr std::int32_t kDefaultWinPos = 200;

inline constexpr const char* kColorKey = "Color";
inline constexpr const char* kDefaultColorText = "#000000";

// One palette slot: its colour key and name key with the factory colour and label behind them.
struct TFactorySlot {
    const char* ColorKey;
    const char* Color;
    const char* NameKey;
    const char* Label;
};

// Slots Color1 to Color10, in order.
inline constexpr std::array<TFactorySlot, 10> kFactoryPalette = {{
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
