// Draws every picture of the program into one directory: drawpictures <output directory>
#include "glyphs.h"
#include "pictures.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace pictures {

std::vector<Picture> DrawAll()
{
    auto png = [](const Canvas& c) { return EncodePng(c.Width(), c.Height(), c.Pixels()); };
    return {
        {"icon.png", png(DrawIcon())},
        {"glyph_eyedropper.png", png(DrawEyedropperGlyph())},
        {"glyph_openfolder.png", png(DrawOpenFolder())},
        {"glyph_folderarrow.png", png(DrawFolderArrow())},
        {"glyph_quit.png", png(DrawQuit())},
        {"glyph_about.png", png(DrawAbout())},
        {"glyph_globe.png", png(DrawGlobe())},
        {"glyph_pagepencil.png", png(DrawPagePencil())},
        {"glyph_twopages.png", png(DrawTwoPages())},
        {"badge.png", png(DrawBadge())},
        {"picker.cur", EncodeCursor(DrawPickerPixels(), kPickerHotX, kPickerHotY)},
    };
}

} // namespace pictures

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: drawpictures <output directory>\n";
        return 2;
    }
    try {
        std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        for (const auto& picture : pictures::DrawAll()) {
            std::ofstream out(dir / picture.fileName, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(picture.bytes.data()), static_cast<std::streamsize>(picture.bytes.size()));
            out.close();
            if (!out)
                throw std::runtime_error("cannot write " + (dir / picture.fileName).string());
        }
    } catch (const std::exception& e) {
        std::cerr << "drawpictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
