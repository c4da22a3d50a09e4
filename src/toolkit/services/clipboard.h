#pragma once
// The desktop's clipboard (the CLIPBOARD selection, not the primary one), as plain text.

#include <string>

class TClipboard {
public:
    // Replaces the whole clipboard with exactly `text` (UTF-8, no line end added).
    void SetAsText(const std::string& text);
    // What the clipboard's owner hands out as text, this program included; empty when nothing does.
    std::string AsText() const;
};

TClipboard* Clipboard();

// Hands the text this program owns to the desktop's clipboard manager, where one runs, so it
// outlives the process. Returns at once when no manager runs.
void StoreClipboard();
