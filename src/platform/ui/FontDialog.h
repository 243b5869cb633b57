#pragma once
// The font dialog: Qt's non-native font dialog run in the layer's nested loop, starting on the
// caller's face and point size. Qt's dialog offers no colour, so the colour stays the one the
// caller put in m_cf.rgbColors; with CF_LIMITSIZE the chosen size is kept within the limits.
// A CCommonDialogScript answers it in tests: the first path is the face, the filter index the
// size in tenths of a point, the colour the colour.
// Thread: user-interface thread.
#include "platform/ui/CDialog.h"
#include "platform/ui/GdiDefs.h"

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

struct CHOOSEFONT
{
    HWND hwndOwner = nullptr;
    LOGFONT* lpLogFont = nullptr;   // in with CF_INITTOLOGFONTSTRUCT: the start; out: the choice
    int iPointSize = 0;             // tenths of a point: in the start, out the choice
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    int nSizeMin = 0;               // points, with CF_LIMITSIZE
    int nSizeMax = 0;
};

class CFontDialog : public CDialog
{
public:
    CFontDialog(LOGFONT* lplfInitial, DWORD dwFlags, CWnd* pParentWnd = nullptr);

    // IDOK with the face and height in the LOGFONT and the size in m_cf.iPointSize, or
    // IDCANCEL with them left as they were.
    INT_PTR DoModal() override;

    CHOOSEFONT m_cf;
};
