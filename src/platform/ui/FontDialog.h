#pragma once
// The font dialog: Qt's non-native font dialog run in the layer's nested loop, starting on the
// caller's LOGFONT (or its point size), limited by the flags the callers read, and telling each
// change of its current font to a callback while it is open. The caller's LOGFONT is copied in
// and never written: OK leaves the choice in m_lf and m_cf, Cancel leaves both as they came.
// A CCommonDialogScript answers it in tests (face, point size and colour).
// Thread: user-interface thread.
#include <functional>

#include "platform/ui/CDialog.h"
#include "platform/ui/GdiDefs.h"

class CDC;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;

struct CHOOSEFONT
{
    HWND hwndOwner = nullptr;
    LOGFONT* lpLogFont = nullptr;   // the dialog's own m_lf
    int iPointSize = 0;             // tenths of a point; in: the initial size when nonzero
    DWORD Flags = 0;
    COLORREF rgbColors = 0;         // with CF_EFFECTS: in the initial colour, out the choice
    int nSizeMin = 0;               // with CF_LIMITSIZE, whole points
    int nSizeMax = 0;
};

class CFontDialog : public CDialog
{
public:
    // lplfInitial (copied) is the starting font with CF_INITTOLOGFONTSTRUCT; pdcPrinter's
    // resolution turns point sizes into heights, else the screen's.
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    // IDOK with the choice in m_lf (face, height for the resolution) and m_cf (point size in
    // tenths, colour), or IDCANCEL with both unchanged.
    INT_PTR DoModal() override;
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // Tenths of a point.
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    void GetCurrentFont(LOGFONT* pLogFont) const { *pLogFont = m_lf; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
    // Told the face and point size (tenths) each time the dialog's current font changes.
    std::function<void(const LOGFONT& lf, int nPointSize)> m_onFontChanged;

private:
    // The font a face and size in tenths give at the dialog's resolution, the rest as m_lf.
    LOGFONT MakeLogFont(const CString& strFace, int nPointSize) const;
    int m_nLogPixelsY = 96;
};
