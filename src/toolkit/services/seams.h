#pragma once
// Every modal dialog and the timer clock are reached through one replaceable function each, so
// in-process tests can answer dialogs and drive time themselves. The defaults are the real thing.

#include <functional>
#include <optional>
#include <string>

#include "colour/colour.h"
#include "toolkit/core/modalresult.h"

class TForm;
class TOpenDialog;
class TColorDialog;

using TTimerHandle = unsigned;

struct TSeams {
    // The error dialog; returns true for OK (go on), false for Cancel (end the process).
    std::function<bool(const std::string& caption, const std::string& text)> ErrorDialog;
    // Runs a form modally until its ModalResult is set; returns it.
    std::function<TModalResult(TForm& form)> ShowModal;
    // Calls `tick` every `intervalMs` milliseconds until stopped; 0 is never a valid handle.
    std::function<TTimerHandle(unsigned intervalMs, std::function<void()> tick)> StartTimer;
    std::function<void(TTimerHandle handle)> StopTimer;
    // The open or save dialog; the chosen file name, or nothing when cancelled or closed.
    std::function<std::optional<std::string>(const TOpenDialog& dialog)> FileDialog;
    // The colour dialog opened on dialog.Color(); the chosen colour, or nothing when cancelled or closed.
    std::function<std::optional<TColor>(const TColorDialog& dialog)> ColorDialog;
    // The input box: the field's text on OK, `defaultText` on every other way out.
    std::function<std::string(const std::string& title, const std::string& prompt, const std::string& defaultText)>
        InputBox;
};

TSeams& Seams();
// Puts the real dialogs and clock back.
void ResetSeams();
