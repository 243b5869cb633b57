#pragma once
// The project's SoundFont banks: one row per bank 0..127 with the file the project assigns to
// it ("General MIDI" for bank 0, which is the synth's own); files are attached and detached
// per bank and load at once, and the further folders to search for moved files are edited.
// Thread: user-interface thread; made on the stack and run modally.
// Ownership: the sequence belongs to the caller's project; the dialog only edits its bank table.
#include <functional>

#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"

class CSeq;

constexpr UINT IDD_SOUND_FONTS = 287;
constexpr int IDC_SOUND_FONT_ROWS = 1144;
constexpr int IDC_SOUND_FONT_ATTACH = 1378;
constexpr int IDC_SOUND_FONT_DETACH = 1379;
constexpr int IDC_SOUND_FONT_LOCATIONS = 1380;
constexpr int IDC_SOUND_FONT_HELP = 57670;
constexpr UINT IDS_SOUND_FONT_FILE = 17124;
constexpr UINT IDS_SOUND_FONT_LOCATIONS = 17125;
constexpr UINT IDS_SOUND_FONT_LIST = 17126;

class CSoundFontsDlg final : public CDialog
{
public:
    // onModified marks the project modified.
    CSoundFontsDlg(CSeq* pSeq, const char* pszProjectPath, std::function<void()> onModified, CWnd* pParentWnd);

    BOOL OnInitDialog() override;
    // What row nBank shows after its number.
    CString RowText(int nBank) const;

private:
    class CRows final : public CListBox
    {
    public:
        explicit CRows(CSoundFontsDlg& dlg) : m_dlg(dlg) {}
        void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
        void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    private:
        CSoundFontsDlg& m_dlg;
    };

    int SelectedBank() const;
    void EnableButtons();
    void Attach();
    void Detach();
    void EditLocations();
    void ShowRows();

    CSeq* m_pSeq;
    CString m_strProjectPath;
    std::function<void()> m_onModified;
    CRows m_rows{*this};
};
