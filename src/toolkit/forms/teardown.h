#pragma once
// Widgets destroyed without handlers running.

#include "toolkit/forms/application.h"

// Keeps handlers from running while widgets are destroyed.
class TTeardown {
public:
    TTeardown() {
        if (Application) Application->BeginTeardown();
    }
    ~TTeardown() {
        if (Application) Application->EndTeardown();
    }
    TTeardown(const TTeardown&) = delete;
    TTeardown& operator=(const TTeardown&) = delete;
};
