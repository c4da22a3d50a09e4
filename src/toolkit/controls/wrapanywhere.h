#pragma once
// Long texts in labels, tooltips and message boxes.

#include <string>

#include <gtk/gtk.h>

// Lets a wrapping label show `text` (already its text) broken inside words too where a word is longer
// than a line, in lines of about sixty characters and no wider than `maxWidth`.
void WrapAnywhere(GtkLabel* label, const std::string& text, int maxWidth);
