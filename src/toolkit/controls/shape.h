#pragma once
// Shapes, panels, images and timers.

#include <memory>
#include <string>

#include "toolkit/controls/control.h"
#include "toolkit/services/seams.h"

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psInsideFrame, psClear };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TControlBorderStyle { bsNoBorder, bsSingleBorder };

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

// Paints its own colour and caption colour, so a new colour is one redraw, not a restyle of the widget.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TControlBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TControlBorderStyle style);

    void SetProperty(const std::string& name, const TPropValue& value) override;

    void Paint();
    // The theme or the font changed: the caption is laid out anew.
    void DoStyleSet();

protected:
    void ApplyColor() override;
    void ApplyFont() override;

private:
    std::string caption_;
    GdkGC* gc_ = nullptr;
    // The caption laid out once, not on every paint.
    PangoLayout* layout_ = nullptr;
    std::string appliedFace_;
    TBevelCut bevelOuter_ = bvRaised;
    TControlBorderStyle borderStyle_ = bsNoBorder;
};

// A picture area that the program draws on.
class TImage : public TControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    // Drawing on the image's window, which is created now if it does not exist yet.
    TCanvas& Canvas();
    // Shown at its own size from the top-left corner, cut off where the image ends; setting it copies
    // the bitmap (a copy on the X server).
    const TBitmap& Picture() const { return picture_; }
    void SetPicture(const TBitmap& picture);
    // Runs when the image must be drawn again (it was uncovered or Invalidate was called), after
    // the picture is drawn.
    TNotifyEvent OnPaint;
    void Invalidate();

    // A picture with alpha of the program's own (a PNG), shown over the window's background before
    // OnPaint; the form description names it (Picture = 'badge'). The image keeps its own
    // reference; nullptr for none.
    GdkPixbuf* Graphic() const { return graphic_; }
    void SetGraphic(GdkPixbuf* graphic);
    // For the graphic. Stretch: it fills the box; with Proportional it keeps its shape, as large
    // as fits. Proportional alone only shrinks a graphic larger than the box.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool value);
    // Off: the box is first filled with Color (when it has one of its own).
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    // Where the graphic lands in the box, in the box's pixels.
    TRect DestRect() const;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;

    // `area`: what must be drawn again, in the image's pixels.
    void DoPaint(const TRect& area);
    void DoRealizeChange(bool realized);

private:
    void paintGraphic();
    void holdWindowSurface(bool realized);
    std::unique_ptr<TCanvas> canvas_;
    TBitmap picture_;
    cairo_surface_t* windowSurface_ = nullptr;
    GdkPixbuf* graphic_ = nullptr;
    bool stretch_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned milliseconds);
    bool Running() const { return handle_ != 0; }

    TNotifyEvent OnTimer;

    void SetProperty(const std::string& name, const TPropValue& value) override;
    void SetEvent(const std::string& name, const TEventHandler& handler) override;
    void Loaded() override;

    void Tick();

private:
    void update();
    bool enabled_ = true;
    unsigned interval_ = 1000;
    TTimerHandle handle_ = 0;
};
