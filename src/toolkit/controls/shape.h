#pragma once
// A rectangle, square, ellipse or circle filled with a brush and outlined with a pen.

#include <functional>

#include <gtk/gtk.h>

#include "toolkit/controls/control.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psInsideFrame, psClear };

// The fill of a shape; a change redraws it.
class TShapeBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    std::function<void()> OnChange;

private:
    TColor color_ = clWhite;
};

// The outline of a shape; a change redraws it.
class TShapePen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style);
    int Width() const { return width_; }
    void SetWidth(int width);
    std::function<void()> OnChange;

private:
    void changed();
    TColor color_ = clBlack;
    TPenStyle style_ = psSolid;
    int width_ = 1;
};

class TShape : public TControl {
public:
    explicit TShape(TComponent* AOwner);

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape);
    TShapeBrush& Brush() { return brush_; }
    TShapePen& Pen() { return pen_; }

    void SetProperty(const std::string& name, const TPropValue& value) override;

    void DoPaint();

private:
    void Paint(cairo_t* cr);
    void redraw();
    TShapeType shape_ = stRectangle;
    TShapeBrush brush_;
    TShapePen pen_;
};
