#include "scaling/scaling.h"

#include "toolkit/controls/wincontrol.h"
#include "toolkit/forms/form.h"
#include "toolkit/graphics/screen.h"

void ScaleToScreenDpi(TControl* Control, int FromDPI) {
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
            if (TControl* child = windowed->Controls(i)) ScaleToScreenDpi(child, FromDPI);
    }
}
