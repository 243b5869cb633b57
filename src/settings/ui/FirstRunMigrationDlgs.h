#pragma once
// The first start of an installation: when the user has no settings of this program yet but an
// earlier program of the family left its registry key, the first dialog offers to carry them
// over and searches for the earlier INI files, the second lets the user pick the INI file to
// take them from; then the user folders and the factory presets are set up (settings/
// FirstRunMigration.h holds the steps without windows).
// Thread: user-interface thread, during start-up before the engine runs; both dialogs are modal.
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"
#include "settings/FirstRunMigration.h"

// The whole first-start migration; the start-up's first-start step.
void RunFirstRunMigration();

// The earlier INI files the search found, kept for the run.
CEarlierIniFiles& GetEarlierIniFiles();

// Offers the migration. OK searches for the earlier INI files before the dialog closes.
class CMigrateDlg : public CDialog
{
public:
    explicit CMigrateDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // 1 when the user chose OK, 0 after Cancel.
    int GetAccepted() const { return m_nAccepted; }

protected:
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

private:
    int m_nAccepted = 0;
};

// Lists the earlier INI files found, the newest selected; OK (or a double click) chooses one.
class CUpgradeDlg : public CDialog
{
public:
    explicit CUpgradeDlg(const CEarlierIniFiles& files, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The proposed file, then the one chosen; empty after Cancel.
    const CString& GetChosenFile() const { return m_strChosen; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;

private:
    const CEarlierIniFiles& m_files;
    CListBox m_list;
    CString m_strChosen;
};
