#pragma once
// The colour dialog: Qt's non-native colour dialog run in the layer's nested loop, starting on
// the initial colour, with the 16 custom colours taken from and given back to the caller's
// array. A CCommonDialogScript answers it in tests.
// Thread: user-interface thread.
#include <functional>

#include "platform/ui/CDialog.h"

constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR
{
    HWND hwndOwner = nullptr;
    COLORREF rgbResult = 0;             // in with CC_RGBINIT: the initial colour; out: the choice
    COLORREF* lpCustColors = nullptr;   // 16 colours, read and written back on OK
    DWORD Flags = 0;
};

class CColorDialog : public CDialog
{
public:
    // A nonzero clrInit is the initial colour (CC_RGBINIT).
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    // IDOK with the colour in m_cc.rgbResult (and the custom colours written back), or
    // IDCANCEL with both left as they were.
    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The custom colours every colour dialog starts with unless the caller gives its own: 16,
    // white at first, kept for the run of the program.
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLOR m_cc;
    // Hears each change of the current colour while the dialog is open (the user typing in a
    // component's field, picking in the spectrum or a swatch), so its owner can show the colour
    // live; a scripted OK tells its colour once.
    std::function<void(COLORREF cr)> m_onColorChanged;
};
