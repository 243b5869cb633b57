#pragma once
// A plain editor of the application's profile file: one line "key=value" per key of the
// application's section, and fields to set a key to a value, add a key or delete one. It edits
// exactly what the program reads with CBaseApp::ReadIniInt and ReadIniString; many of those
// values take effect at the next start. Every change is written at once.
// Thread: user-interface thread; made on the stack and run modally.
#include "platform/ui/Controls.h"
#include "uikit/ui/GenDialog.h"

// The main frame's command.
void ShowIniFiles();

class CIniFilesDlg : public CGenDialog
{
public:
    explicit CIniFilesDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // One line per key of the section, as many as the key list's buffer holds.
    void FillList();
    // The selected line into the value field and, with bWithKey, the key field; both emptied
    // without a selection.
    void ShowSelected(BOOL bWithKey);
    // Selects the first line starting with the key and "=" (letter case ignored), or none.
    void SelectKey(const CString& strKey);
    void SetKey();
    void DeleteKey();

    CListBox m_list;
};
