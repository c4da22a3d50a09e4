#include "scaling/scaling.h"

#include <cstdint>

#include "toolkit/controls/control.h"
#include "toolkit/forms/form.h"
#include "toolkit/graphics/screen.h"

int ScaleLength(int length, int resolution, int fromDpi)
{
    // Twice the quotient plus one half, in integers: exact for any 32-bit operands.
    const std::int64_t numerator = 2 * static_cast<std::int64_t>(length) * resolution;
    const std::int64_t denominator = 2 * static_cast<std::int64_t>(fromDpi);
    const std::int64_t magnitude = ((numerator < 0 ? -numerator : numerator) + fromDpi) / denominator;
    return static_cast<int>(numerator < 0 ? -magnitude : magnitude);
}

void ScaleToScreenDpi(TControl* Control, int FromDPI)
{
    const int across = Screen->PixelsPerInchX();
    const int down = Screen->PixelsPerInchY();
    // One bound at a time through the control's own setters: each write may move or resize it at once.
    Control->SetLeft(ScaleLength(Control->Left(), across, FromDPI));
    Control->SetTop(ScaleLength(Control->Top(), down, FromDPI));
    Control->SetWidth(ScaleLength(Control->Width(), across, FromDPI));
    // A window's menu bar is as high as its font makes it: what scales is the client area under it.
    if (auto* form = dynamic_cast<TForm*>(Control)) {
        form->SetClientHeight(ScaleLength(form->ClientHeight(), down, FromDPI));
    } else {
        Control->SetHeight(ScaleLength(Control->Height(), down, FromDPI));
    }
    if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
        const int count = windowed->ControlCount();
        for (int i = 0; i < count; ++i)
            if (TControl* child = windowed->Controls(i))
                ScaleToScreenDpi(child, FromDPI);
    }
}
