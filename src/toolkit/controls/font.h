#pragma once
// The font of a control: colour, weight, size and face.

#include <functional>
#include <string>

#include "colour/colour.h"
#include "toolkit/core/colornames.h"

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFont {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    // Points; 0 is the theme's size.
    int Size() const { return size_; }
    void SetSize(int size);
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    // Only called when a value really changes.
    std::function<void()> OnChange;

private:
    void changed();
    TColor color_ = clDefault;
    bool bold_ = false;
    int size_ = 0;
    std::string name_;
};
