#pragma once
// The remote-control dialog: which incoming MIDI message moves a control (a note, a controller,
// the pitch wheel, an RPN or NRPN, or a system-exclusive message carrying the value in one or
// two bytes) and on which channel. "Изучить" takes the choice from the last message the song's
// MIDI input received. It edits a RemoteControlData record that the caller fills from the
// control's MIDI input connection and writes back on OK; the console's controls and the
// track-view strips share it.
// Thread: user-interface thread. Learning runs while the dialog exists.
#include <climits>

#include "automation/MidiConnection.h"
#include "platform/ui/Controls.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropText.h"
#include "uikit/ui/GenDialog.h"

class CMidiInConnectionMgr;

// A system-exclusive byte string of at most 10 bytes.
class CPropSysxBytes final : public CPropHexText
{
public:
    static constexpr int kMaxSysxBytes = 10;
    CPropSysxBytes() : CPropHexText(0, nullptr) {}
    std::unique_ptr<CProperty> Clone() const override { return std::make_unique<CPropSysxBytes>(*this); }
    BOOL CheckByte(BYTE* pBytes, int& nCount) override;
};

// What the dialog edits; the message type is a CBaseMidiConnection::eMsgType (0..8; 9 is out
// of the dialog's choice and checks no button).
struct RemoteControlData
{
    CPropInt msgType{CBaseMidiConnection::kNoteToggle, 0, 9};
    CPropPitch noteOnPitch{0, 0};
    CPropPitch noteOnOffPitch{0, 0};
    CPropInt controllerNum{0, 0, 119};
    CPropInt rpnNum{0, 0, 16383};
    CPropInt nrpnNum{0, 0, 16383};
    CPropInt feedbackPort{-1, INT_MIN, INT_MAX};
    CPropInt channel{0, 0, 15};
    CPropSysxBytes sysxStart;
    CPropSysxBytes sysxEnd;
};

class CConsoleRemoteControlDlg final : public CGenDialog
{
public:
    // Borrows the record; pLearn (may be null) is the song's MIDI-in connection manager, set
    // learning until the dialog goes.
    CConsoleRemoteControlDlg(RemoteControlData* pData, CMidiInConnectionMgr* pLearn, CWnd* pParent = nullptr);
    ~CConsoleRemoteControlDlg() override;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Checks the button of the record's message type and enables what it uses.
    void UpdateRadioButtons();
    // Stores nType in the record and enables its number edit and the channel, or for the
    // system-exclusive types the two byte edits.
    void SelectType(int nType);
    // Takes the last message received into the record and starts learning again.
    void Learn();

    RemoteControlData* m_pData;          // borrowed
    CMidiInConnectionMgr* m_pLearn;      // borrowed; may be null
    CComboBox m_channelBox;
};
