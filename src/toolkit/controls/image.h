#pragma once
// TImage: the picker's capture (a server bitmap) and the program's own PNG pictures on a drawing area.

#include <memory>

#include <gtk/gtk.h>

#include "toolkit/controls/control.h"
#include "toolkit/graphics/bitmap.h"
#include "toolkit/graphics/canvas.h"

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
