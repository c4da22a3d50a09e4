// ScaleToScreenDpi over a real window and its controls, on a screen of 120 dpi across and 96 down.

#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include <gtk/gtk.h>

#include "scaling/scaling.h"
#include "tests/fixtures/guitest.h"
#include "toolkit/controls/button.h"
#include "toolkit/controls/control.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/memo.h"
#include "toolkit/controls/shape.h"
#include "toolkit/forms/form.h"
#include "toolkit/graphics/screen.h"

using namespace std::chrono_literals;

namespace {

using Bounds = std::array<int, 4>;

Bounds boundsOf(const TControl& c) {
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

// Reads the place GTK gave the widget, while boundsOf asks the control. The two are checked apart
// because GTK allocates only when it lays the window out.
Bounds allocationOf(const TControl& c) {
    GtkAllocation a;
    gtk_widget_get_allocation(c.Widget(), &a);
    return {a.x, a.y, a.width, a.height};
}

TEST(ScaleToScreenDpi, ScalesTheWindowAndEachChildAcrossOnly) {
    if (!Screen) InitScreen();
    // The expected numbers hold only for 120 across and 96 down, so a server set up otherwise ends
    // the test here.
    ASSERT_EQ((std::array{Screen->PixelsPerInchX(), Screen->PixelsPerInchY()}), (std::array{120, 96}));

    TForm form(nullptr);
    form.SetBounds(200, 150, 354, 213);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(248, 8, 104, 35);
    auto* shape = new TShape(&form);
    shape->SetParent(&form);
    shape->SetBounds(79, 160, 25, 24);
    auto* edge = new TLabel(&form);
    edge->SetAutoSize(false);
    edge->SetParent(&form);
    edge->SetBounds(-1, 192, 358, 19);
    auto* hidden = new TMemo(&form);
    hidden->SetParent(&form);
    hidden->SetVisible(false);
    // A hidden control must be scaled like the others, and a width of 0 must stay 0.
    hidden->SetBounds(-3, -5, 0, 90);

    ScaleToScreenDpi(&form, 96);

    // 200 * 120 / 96 is 250, and 354 becomes 442.5 and then 443. The top of 150 stays as it was.
    EXPECT_EQ((std::array{form.Left(), form.Top(), form.ClientWidth()}), (std::array{250, 150, 443}));
    EXPECT_EQ(boundsOf(*button), (Bounds{310, 8, 130, 35}));
    EXPECT_EQ(boundsOf(*shape), (Bounds{99, 160, 31, 24}));  // 98.75 and 31.25
    EXPECT_EQ(boundsOf(*edge), (Bounds{-1, 192, 448, 19}));  // -1.25 and 447.5
    EXPECT_EQ(boundsOf(*hidden), (Bounds{-4, -5, 0, 90}));   // -3.75, halves away from zero

    // The widgets take the scaled bounds once the window shows.
    form.Show();
    // Show only starts the mapping, so events are pumped until GTK reports the button as mapped;
    // the pump after that handles what is still queued before the allocations are read.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return gtk_widget_get_mapped(button->Widget()) != 0; }, 5s));
    testsupport::pumpEvents();
    EXPECT_EQ(allocationOf(*button), (Bounds{310, 8, 130, 35}));
    EXPECT_EQ(allocationOf(*shape), (Bounds{99, 160, 31, 24}));
}

}  // namespace
