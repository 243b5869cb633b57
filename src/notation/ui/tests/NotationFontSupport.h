#pragma once
// The notation font for the drawing tests: the system's Noto Music when installed (tests that
// draw glyphs skip without it), and a scoped search folder of the test's own.
#include <cstdlib>
#include <string>

#include "notation/ui/NotationFont.h"
#include "platform/ui/UiTesting.h"

// Points the font search at a folder for the scope, then back to the system's search.
class CNotationFontFolder
{
public:
    explicit CNotationFontFolder(const std::string& strFolder)
    {
        setenv("TONVALE_NOTATION_FONT_DIR", strFolder.c_str(), 1);
    }
    ~CNotationFontFolder()
    {
        unsetenv("TONVALE_NOTATION_FONT_DIR");
        InstallNotationFont();
    }
    CNotationFontFolder(const CNotationFontFolder&) = delete;
    CNotationFontFolder& operator=(const CNotationFontFolder&) = delete;
};

// Whether the system's notation font could be installed.
inline bool InstallSystemNotationFont()
{
    InitUiForTesting();
    unsetenv("TONVALE_NOTATION_FONT_DIR");
    return InstallNotationFont() != FALSE;
}
