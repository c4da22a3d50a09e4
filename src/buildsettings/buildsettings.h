#pragma once
// What the program was built with: the TINTLIFTER_* CMake cache variables (see the README). The About
// window's form description is filled from the same values when the program is built.

struct TBuildSettings {
    const char* WebsiteUrl;  // Help > Visit Website
    const char* AuthorUrl;   // the About window's link
    const char* Licence;
    const char* Author;
    const char* AuthorEmail;
    const char* IconSet;
    const char* IconSetUrl;
    const char* MadeWith;
};

extern const TBuildSettings BuildSettings;

// Registers the About window's form description, its texts filled with the same values, as
// "TFrmAbout" (FORMDATA).
void RegisterAboutForm();
