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

// Draws and encodes everything in memory. The cursor takes its own encoder because it also needs a
// hot spot.
std::vector<Picture> drawAll() {
    auto png = [](const Canvas& c) { return encodePng(c.width(), c.height(), c.pixels()); };
    return {
        {"icon.png", png(drawIcon())},
        {"glyph_eyedropper.png", png(drawEyedropperGlyph())},
        {"glyph_openfolder.png", png(drawOpenFolder())},
        {"glyph_folderarrow.png", png(drawFolderArrow())},
        {"glyph_quit.png", png(drawQuit())},
        {"glyph_about.png", png(drawAbout())},
        {"glyph_globe.png", png(drawGlobe())},
        {"glyph_pagepencil.png", png(drawPagePencil())},
        {"glyph_twopages.png", png(drawTwoPages())},
        {"badge.png", png(drawBadge())},
        {"picker.cur", encodeCursor(drawPickerPixels(), kPickerHotX, kPickerHotY)},
    };
}

}  // namespace pictures

// Returns 2 for a wrong argument count, 1 when drawing or writing throws, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: drawpictures <output directory>\n";
        return 2;
    }
    try {
        std::filesystem::path dir = argv[1];
        // Also makes missing parent directories and accepts one that already exists.
        std::filesystem::create_directories(dir);
        // drawAll finishes before the first file is opened, so a failure while drawing leaves
        // existing pictures untouched; a failed write keeps the files already written.
        for (const auto& picture : pictures::drawAll()) {
            std::ofstream out(dir / picture.fileName, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(picture.bytes.data()),
                      static_cast<std::streamsize>(picture.bytes.size()));
            // Closing flushes buffered bytes, so the check after it catches late write errors as
            // well as a failed open.
            out.close();
            if (!out) throw std::runtime_error("cannot write " + (dir / picture.fileName).string());
        }
    } catch (const std::exception& e) {
        std::cerr << "drawpictures: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
