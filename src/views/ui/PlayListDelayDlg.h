#pragma once
// A play list song's delay: none, a wait for a key press, or a wait of a number of seconds
// (the seconds' edit is enabled only for that).
// Thread: user-interface thread.
#include "fileio/PlayListFile.h"
#include "platform/ui/CDialog.h"

class CPlayListDelayDlg : public CDialog
{
public:
    CPlayListDelayDlg(CPlayListSong::EDelayMode nMode, int nSeconds, CWnd* pParent = nullptr);

    CPlayListSong::EDelayMode GetMode() const { return m_nMode; }
    int GetSeconds() const { return m_nSeconds; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void EnableSeconds();

    CPlayListSong::EDelayMode m_nMode;
    int m_nSeconds;
};
