#pragma once
// The record options of a project: how a recording meets what the tracks hold (blend,
// overwrite, or overwrite between the punch times) and where the takes of a loop recording go.
// Loaded from the project by the opening command and stored back after OK.
// Thread: user-interface thread. The context song must outlive the dialog.
#include <climits>

#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CSeq;

enum ERecordMode
{
    kRecordSoundOnSound = 0,
    kRecordOverwrite = 1,
    kRecordAutoPunch = 2,
};

enum ELoopRecord
{
    kLoopTakesSingleTrack = 0,
    kLoopTakesSeparateTracks = 1,
};

// When saving, a punch-out before the punch-in becomes the punch-in.
void RaisePunchOutToPunchIn(CDataExchange* pDX, const CPropTime& punchIn, CPropTime& punchOut);

class CRecordModeDlg : public CGenDialog
{
public:
    explicit CRecordModeDlg(CSeq* pSeq, CWnd* pParent = nullptr);

    CPropEnum<ERecordMode> m_mode{kRecordSoundOnSound, kRecordSoundOnSound, kRecordAutoPunch};
    CPropTime m_punchIn{0, 0, INT_MAX};
    CPropTime m_punchOut{0, 0, INT_MAX};
    CPropEnum<ELoopRecord> m_loopRecord{kLoopTakesSingleTrack, kLoopTakesSingleTrack, kLoopTakesSeparateTracks};

    BOOL OnInitDialog() override;

protected:
    // A punch-out before the punch-in is stored as the punch-in.
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The punch labels and times are usable exactly while "Автопробивание(Замена)" is checked.
    void EnablePunchFields();
};
