/*
 * Translates GDK key values and modifier masks into the toolkit's key codes and shift sets, by
 * lookup alone and with no state kept.
 */
#include "toolkit/controls/gdkinput.h"

#include <gdk/gdkkeysyms.h>

Word KeyCodeFromKeyval(guint keyval) {
    // Both cases of a letter give the capital's code: GDK_b is one past GDK_a, so it becomes 'B'.
    if (keyval >= GDK_a && keyval <= GDK_z) return static_cast<Word>('A' + (keyval - GDK_a));
    if (keyval >= GDK_A && keyval <= GDK_Z) return static_cast<Word>(keyval);
    if (keyval >= GDK_0 && keyval <= GDK_9) return static_cast<Word>(keyval);
    // Relies on both ranges being consecutive: GDK_KP_3 becomes VK_NUMPAD0 + 3.
    if (keyval >= GDK_KP_0 && keyval <= GDK_KP_9) return static_cast<Word>(VK_NUMPAD0 + (keyval - GDK_KP_0));
    if (keyval >= GDK_F1 && keyval <= GDK_F12) return static_cast<Word>(VK_F1 + (keyval - GDK_F1));
    switch (keyval) {
    case GDK_Return:
    case GDK_KP_Enter: return VK_RETURN;
    case GDK_Escape: return VK_ESCAPE;
    case GDK_Tab:
    // X usually reports Shift+Tab under this key value; the shift state tells it from a plain Tab.
    case GDK_ISO_Left_Tab: return VK_TAB;
    case GDK_BackSpace: return VK_BACK;
    case GDK_Delete:
    case GDK_KP_Delete: return VK_DELETE;
    case GDK_space: return VK_SPACE;
    case GDK_Left:
    case GDK_KP_Left: return VK_LEFT;
    case GDK_Up:
    case GDK_KP_Up: return VK_UP;
    case GDK_Right:
    case GDK_KP_Right: return VK_RIGHT;
    case GDK_Down:
    case GDK_KP_Down: return VK_DOWN;
    case GDK_Page_Up: return VK_PRIOR;
    case GDK_Page_Down: return VK_NEXT;
    case GDK_End: return VK_END;
    case GDK_Home: return VK_HOME;
    case GDK_Insert: return VK_INSERT;
    case GDK_Shift_L:
    case GDK_Shift_R: return VK_SHIFT;
    case GDK_Control_L:
    case GDK_Control_R: return VK_CONTROL;
    case GDK_Alt_L:
    case GDK_Alt_R: return VK_MENU;
    // 0 means the key has no code here.
    default: return 0;
    }
}

// GDK's mask holds the state just before the event, so a button press does not yet include its own
// button.
TShiftState ShiftStateFromGdk(guint state) {
    TShiftState shift;
    if (state & GDK_SHIFT_MASK) shift.Include(TShiftStateEnum::ssShift);
    if (state & GDK_CONTROL_MASK) shift.Include(TShiftStateEnum::ssCtrl);
    if (state & GDK_MOD1_MASK) shift.Include(TShiftStateEnum::ssAlt);
    if (state & GDK_BUTTON1_MASK) shift.Include(TShiftStateEnum::ssLeft);
    if (state & GDK_BUTTON2_MASK) shift.Include(TShiftStateEnum::ssMiddle);
    if (state & GDK_BUTTON3_MASK) shift.Include(TShiftStateEnum::ssRight);
    return shift;
}
