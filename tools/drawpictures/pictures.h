#pragma once

#include "encode.h"

#include <string>
#include <vector>

namespace pictures {

struct Picture {
    std::string fileName;
    Bytes bytes;
};

// Every picture of the program, in the order they are written.
std::vector<Picture> drawAll();

// The cursor's picture before encoding, row by row from the top; exposed for the count rule.
std::vector<Rgba8> drawPickerPixels();

constexpr int kPickerHotX = 1;
constexpr int kPickerHotY = 30;
constexpr int kPickerVisiblePixels = 453;
constexpr std::uint8_t kPickerMaxAlpha = 204;

}  // namespace pictures
