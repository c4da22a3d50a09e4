// TScreen on a 1024 x 768 server at 120 dots per inch.
#include <gtest/gtest.h>

#include "toolkit/graphics/xlib.h"

#include "support/xsession.h"
#include "tests/fixtures/guitest.h"
#include "toolkit/graphics/screen.h"

namespace {

// The session is a member and so exists before SetUp runs; it moves the pointer from outside the
// toolkit.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override { InitScreen(); }
    testsupport::XSession session{testsupport::guiServer()->display()};
};

TEST_F(ScreenTest, SizeIsMonitorZeroAndResolutionComesFromTheServer) {
    ASSERT_NE(Screen, nullptr);
    EXPECT_EQ(Screen->Width(), 1024);
    EXPECT_EQ(Screen->Height(), 768);
    EXPECT_EQ(Screen->PixelsPerInchX(), 120);
    EXPECT_EQ(Screen->PixelsPerInchY(), 120);
}

TEST_F(ScreenTest, CursorPosFollowsThePointer) {
    session.moveTo(321, 123);
    EXPECT_EQ(Screen->CursorPos().X, 321);
    EXPECT_EQ(Screen->CursorPos().Y, 123);
    // Columns count from 0, so the last one of a 1024-pixel screen is 1023.
    session.moveTo(1023, 0);
    EXPECT_EQ(Screen->CursorPos().X, 1023);
    EXPECT_EQ(Screen->CursorPos().Y, 0);
}

TEST_F(ScreenTest, StoringACursorDestroysTheOneStoredBefore) {
    GdkCursor* first = gdk_cursor_new(GDK_CROSSHAIR);
    GdkCursor* second = gdk_cursor_new(GDK_HAND2);
    gdk_cursor_ref(first);  // our own reference shows what the table let go
    // Later counts are compared with this one, not with a fixed number, as GDK may hold references
    // of its own.
    const guint held = first->ref_count;
    Screen->SetCursor(1, first);  // the table takes the creator's reference over
    EXPECT_EQ(Screen->Cursors(1), first);
    EXPECT_EQ(first->ref_count, held);

    // Releasing the old entry without comparing first would drop the reference that the table
    // still needs.
    Screen->SetCursor(1, first);  // the same again keeps it
    EXPECT_EQ(first->ref_count, held);

    Screen->SetCursor(1, second);
    EXPECT_EQ(Screen->Cursors(1), second);
    EXPECT_EQ(first->ref_count, held - 1);
    // Gives back the reference taken above, now that the table has dropped its own.
    gdk_cursor_unref(first);

    // A slot that nothing was stored in reads as null, and storing null empties a used one.
    EXPECT_EQ(Screen->Cursors(2), nullptr);
    Screen->SetCursor(1, nullptr);
    EXPECT_EQ(Screen->Cursors(1), nullptr);
}

}  // namespace
