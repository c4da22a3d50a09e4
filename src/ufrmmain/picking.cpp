// Screen picking: the whole screen frozen in a full-screen window, a preview beside the pointer,
// and the colour under the pointer taken on a button release.
#include "ufrmmain/frmmain.h"

#include "toolkit/graphics/cursor.h"
#include "toolkit/graphics/screen.h"

namespace {

constexpr std::int32_t kPickerCursor = 1;

// The preview's span on one axis: toward the middle of the screen, `near` to `far` pixels away
// from the pointer (the far edge excluded).
void previewSpan(std::int32_t pointer, std::int32_t screenSize, std::int32_t nearGap, std::int32_t farGap,
                 std::int32_t& from, std::int32_t& to) {
    if (2 * std::int64_t{pointer} >= screenSize) {
        from = pointer - farGap;
        to = pointer - nearGap;
    } else {
        from = pointer + nearGap;
        to = pointer + farGap;
    }
}

TColor colourAt(const TPixelImage& image, std::int32_t x, std::int32_t y) {
    const TFPColor pixel = image.Colors(x, y);
    return BytesToColor(static_cast<Byte>(pixel.Red & 0xFF), static_cast<Byte>(pixel.Green & 0xFF),
                        static_cast<Byte>(pixel.Blue & 0xFF));
}

}  // namespace

void TFrmMain::BtnPickClick(TObject*) {
    ScreenBitmap = std::make_unique<TBitmap>();
    ScreenBitmap->LoadFromScreen();
    ScreenImage = std::make_unique<TPixelImage>(*ScreenBitmap);
    PreviewDrawn = TRect{};

    PickForm = new TForm(this);
    PickForm->SetBorderStyle(bsNone);
    PickForm->SetFormStyle(fsStayOnTop);
    PickForm->SetBounds(0, 0, Screen->Width(), Screen->Height());
    // Above everything a window manager stacks, docks and task bars included, and no task of its own.
    PickForm->SetOverrideRedirect(true);
    // the capture covers the window: until it is drawn the screen shows what it froze
    PickForm->SetEraseBackground(false);

    PickImage = new TImage(PickForm);
    PickImage->SetPicture(*ScreenBitmap);
    PickImage->SetParent(PickForm);
    PickImage->SetBounds(0, 0, Screen->Width(), Screen->Height());

    const TPoint pointer = Screen->CursorPos();
    PickX = pointer.X;
    PickY = pointer.Y;

    Screen->SetCursor(kPickerCursor, LoadCursorFromResource("picker"));
    PickForm->SetCursor(kPickerCursor);
    PickImage->SetCursor(kPickerCursor);

    PickImage->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        ImgPickMouseMove(Sender, Shift, X, Y);
    };
    PickImage->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        ImgPickMouseUp(Sender, Button, Shift, X, Y);
    };

    PickForm->ShowModal();

    delete PickForm;
    PickForm = nullptr;
    PickImage = nullptr;
    // a picker window closed by the desktop ends the pick without a release: the capture goes now
    ScreenBitmap.reset();
    ScreenImage.reset();
}

void TFrmMain::ImgPickMouseMove(TObject*, TShiftState, int X, int Y) {
    // moves still queued behind the release find the capture gone
    if (!ScreenBitmap || !ScreenImage) return;
    PickX = X;
    PickY = Y;

    // The window shows the capture but for the last preview (a repaint draws the capture itself),
    // so drawing the capture back over that preview is drawing all of it again.
    TCanvas& canvas = PickForm->Canvas();
    canvas.DrawPart(0, 0, *ScreenBitmap, PreviewDrawn);

    TRect frame, square;
    previewSpan(PickX, Screen->Width(), 10, 60, frame.Left, frame.Right);
    previewSpan(PickY, Screen->Height(), 10, 60, frame.Top, frame.Bottom);
    previewSpan(PickX, Screen->Width(), 11, 59, square.Left, square.Right);
    previewSpan(PickY, Screen->Height(), 11, 59, square.Top, square.Bottom);
    PreviewDrawn = frame;  // the square lies inside the frame
    canvas.DrawFocusRect(frame);

    canvas.Brush().Color = colourAt(*ScreenImage, PickX, PickY);
    canvas.FillRect(square);
}

void TFrmMain::ImgPickMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    if (!ScreenBitmap || !ScreenImage) return;
    CurrentColourUpdate(colourAt(*ScreenImage, PickX, PickY));
    PickForm->Close();
    ScreenBitmap.reset();
    ScreenImage.reset();
}
