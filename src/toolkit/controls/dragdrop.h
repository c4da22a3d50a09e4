#pragma once
// Drag and drop between the controls of one window. A control in automatic drag mode starts a drag
// on a left press; while the button is held, the control under the pointer is asked whether it
// accepts (OnDragOver, Accept preset to true; no handler refuses); on release over an accepting
// control its OnDragDrop runs with the dragged control as the source. The drag lives on a pointer
// grab of our own, not on the desktop's drag protocol: nothing leaves the window.

#include <gtk/gtk.h>

#include "toolkit/controls/control.h"

class TForm;

// The drag cursors: over a control that accepts, and over one that refuses (or outside the window).
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;

// Starts dragging `source` with the left button just pressed at the screen point, at event time `time`.
void BeginAutoDrag(TControl* source, TPoint screen, guint32 time);
bool Dragging();
TControl* DragSource();
// The control under the pointer when it was last asked; nullptr outside the window or where another
// window covers it.
TControl* DragTarget();
// crDrag or crNoDrop while a drag runs, crDefault otherwise.
TCursor DragCursor();
// Ends the drag without a drop.
void CancelDrag();
// A control is going away: a drag that refers to it ends.
void DragControlDestroyed(TControl* control);

// The control of `form` under the screen point: the last-placed visible control whose bounds hold
// it, searched into containers; the form itself where no control is; nullptr outside its client area
// and where another window lies over the form.
TControl* FindDragTarget(TForm& form, TPoint screen);
