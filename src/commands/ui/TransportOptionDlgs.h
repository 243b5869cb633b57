#pragma once
// Two option dialogs of a project's transport, their properties loaded from the project by the
// opening command and stored back after OK: the automation record mode with its punch times
// (only "Контакт" can be chosen; a stored other mode is still shown) and the loop and
// auto-shuttle settings, which refuse a Thru before the From.
// Thread: user-interface thread. The context song must outlive the dialog.
#include <climits>

#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CSeq;

class CAutomationRecordModeDlg : public CGenDialog
{
public:
    enum EMode
    {
        kTouch = 0,
        kOverwrite = 1,
        kAutoPunch = 2,
    };

    explicit CAutomationRecordModeDlg(CSeq* pSeq, CWnd* pParent = nullptr);

    CPropEnum<EMode> m_mode{kTouch, kTouch, kAutoPunch};
    CPropTime m_punchIn{0, 0, INT_MAX};
    CPropTime m_punchOut{0, 0, INT_MAX};

    BOOL OnInitDialog() override;

protected:
    // A punch-out before the punch-in is stored as the punch-in.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The punch labels and times are usable exactly while "Автопробивание" is checked.
    void EnablePunchFields();
};

class CAutoShuttleDlg : public CGenDialog
{
public:
    explicit CAutoShuttleDlg(CSeq* pSeq, CWnd* pParent = nullptr);

    CPropBool m_rewindToStart{FALSE};
    CPropBool m_stopAtEnd{FALSE};
    CPropBool m_loopContinuously{FALSE};
    CPropTime m_from{0, 0, INT_MAX};
    CPropTime m_thru{0, 0, INT_MAX};

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A Thru before the From beeps and keeps the dialog open with the focus on From.
    void OnOK() override;

private:
    // Looping continuously needs stopping at the end.
    void EnableLoopBox();
};
