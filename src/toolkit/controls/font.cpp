/*
 * Each setter stores its value before calling OnChange, so a listener that reads the font back
 * sees the new value.
 */
#include "toolkit/controls/font.h"

void TFont::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    changed();
}

void TFont::SetBold(bool bold) {
    if (bold == bold_) return;
    bold_ = bold;
    changed();
}

void TFont::SetSize(int size) {
    if (size == size_) return;
    size_ = size;
    changed();
}

void TFont::SetName(const std::string& name) {
    if (name == name_) return;
    name_ = name;
    changed();
}

void TFont::changed() {
    if (OnChange) OnChange();
}
