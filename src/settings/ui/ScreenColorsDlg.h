#pragma once
// The screen colours: the user gives each entry of the colour table one of six system colours
// or a colour of his own, chooses the main window's wallpaper, and decides whether the colours
// are kept for the next start. Every change shows at once in the open views; Cancel puts back
// the colours the dialog opened with (a wallpaper chosen meanwhile stays, stored at once).
// Thread: user-interface thread; made on the stack and run modally by ShowScreenColors.
#include "platform/ui/Controls.h"
#include "uikit/PropNumeric.h"
#include "uikit/ui/ColorSwatch.h"
#include "uikit/ui/GenDialog.h"

// The main frame's command: runs the dialog and restores the colours unless it ends with OK.
void ShowScreenColors();
// Remakes the colour table's pens and brushes and asks every open project's views to redraw.
void RefreshColors();
// Writes every entry's value under the registry key "Colors", named by the entry's name.
void SaveScreenColors();

class CScreenColorsDlg : public CGenDialog
{
public:
    // The kind of the selected entry: one of the six system colours, or a colour of its own.
    enum EScreen
    {
        kWindow,
        kWindowText,
        kButtonFace,
        kButtonText,
        kButtonHighlight,
        kButtonShadow,
        kCustom,
    };
    // What the main window shows behind its windows (the MDI client's sources).
    enum EWallpaperMode
    {
        kWallpaperDefault,
        kWallpaperNone,
        kWallpaperBitmap,
    };

    explicit CScreenColorsDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    // The wallpaper takes the mode (and for a bitmap the file), the main window redraws at once,
    // and the registry value "Wallpaper" names it ("" built in, "-none-", or the path).
    static void SetWallpaper(int nMode, const CString& strPath);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnOK() override;

private:
    // Checks the radio button of crValue's kind and shows the selected entry's colour.
    void SelectColorRadio(COLORREF crValue, BOOL bRepaint);
    // The selected entry becomes the button's system colour, or its current colour for 1582.
    void SetSystemColor(int nButton);
    void ChooseColors();
    // Each colour the picker shows while it is open goes into its entry; the views follow
    // 500 ms after the last change.
    void OnPickerColor(COLORREF cr);
    void ResetToDefaults();
    void ChooseWallpaper();
    // The file dialog: TRUE when a bitmap was chosen and set.
    BOOL ChooseWallpaperFile();
    void SetCancelToClose();
    int GetSelectedEntry() const;

    CListBox m_list;
    CColorSwatch m_swatch;
    CPropEnum<EScreen> m_screen{kCustom, kWindow, kCustom};
    CPropBool m_save;
    CPropEnum<EWallpaperMode> m_wallpaper;
    int m_nReady = 0;
    int m_nPickerEntry = -1;
    bool m_bChoosingWallpaper = false;
};
