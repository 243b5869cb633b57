#pragma once
// The application base of the user-interface library: a private INI file with a default
// section, the language questions the library's text handling asks without knowing the
// application class, and the interface fonts shared by every window, made once at start-up.
// Beside it: the registration of the custom controls' window classes.
// Thread: user-interface thread; one application object for the run.
#include <vector>

#include "platform/base/CString.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/Palette.h"
#include "platform/ui/WndClass.h"

class CBaseApp : public CWinApp
{
public:
    // The INI file is the bare file name, which the profile layer finds in the configuration
    // folder (the program's own folder is read-only here); the default section is pszSection.
    // Called before any INI access.
    void SetIniFile(LPCTSTR pszFile, LPCTSTR pszSection);

    // A null section means the default one. Missing files, sections and keys give the default.
    int ReadIniInt(LPCTSTR pszKey, int nDefault, LPCTSTR pszSection = nullptr) const;
    // At most 4096 bytes; a null default reads as "".
    CString ReadIniString(LPCTSTR pszKey, LPCTSTR pszDefault, LPCTSTR pszSection = nullptr) const;
    // The section's key names, each ended by a zero, the list by a second one; the bytes copied.
    DWORD ReadIniKeys(LPCTSTR pszSection, LPTSTR pBuffer, DWORD nSize) const;
    // A null value deletes the key.
    BOOL WriteIniString(LPCTSTR pszKey, LPCTSTR pszValue, LPCTSTR pszSection = nullptr) const;

    // The application overrides these; the base does nothing and answers no.
    virtual void ServiceTransportWhileIdle() {}
    virtual int WarningBox(LPCTSTR /*pszText*/, UINT /*nHelpId*/) { return 0; }
    virtual int WarningBoxById(UINT /*nStringId*/, UINT /*nHelpId*/) { return 0; }
    virtual BOOL IsJapanese() { return FALSE; }
    virtual BOOL IsGerman() { return FALSE; }
    virtual BOOL IsItalian() { return FALSE; }
    virtual BOOL IsShiftJisCharSet() { return FALSE; }
    virtual BYTE GetCharSet() { return 0; }

    // The recent files, newest first: each path and the name a list shows it by (a file that
    // lies in strCurrentFolder by its name alone). The base keeps none.
    struct CRecentFileName
    {
        CString strPath;
        CString strDisplayName;
    };
    virtual std::vector<CRecentFileName> GetRecentFileNames(const CString& /*strCurrentFolder*/) const { return {}; }

    // Builds the shared fonts at nPointSize in nCharSet (the bold one with nBoldWeight) and their
    // metrics; fonts made before are replaced.
    static void CreateFonts(int nPointSize, BYTE nCharSet, int nBoldWeight);
    // The display is true colour, so the halftone palette is none; the drawing utilities are
    // told so.
    static void CreatePalette();

private:
    CString m_strIniFile;
    CString m_strIniSection;
};

extern CFont g_fontDialog;        // the interface font in the interface character set
extern CFont g_fontDialogAnsi;    // the same in the ANSI character set
extern CFont g_fontBold;
extern CFont g_fontItalic;
extern CFont g_fontSmall;         // nine tenths of the size, the small face
extern int g_nFontLineHeight;     // of g_fontBold: height + external leading, at least 8
extern int g_nFontAveCharWidth;   // of g_fontBold
extern HPALETTE g_paletteHalftone;

// The line height the metrics of a font give: height plus external leading, at least 8.
int FontLineHeight(const TEXTMETRIC& tm);

// Registers a window class of the given name once (the default window procedure, no extra
// bytes, no menu) and returns its name; a name registered before returns at once. Raises
// CResourceException when the class cannot be registered.
LPCTSTR RegisterControlClass(LPCTSTR pszClassName, UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                             HICON hIcon);
