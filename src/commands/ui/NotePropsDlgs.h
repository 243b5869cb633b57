#pragma once
// The property dialogs of single MIDI events in the editing views: one note (time, pitch
// spelled in a key signature, velocity, duration, channel) and one pedal event (time,
// channel, value). The calling view fills the properties, runs the dialog and, after OK,
// writes the values back into the event through its own undoable edit.
// Thread: user-interface thread. The context song must outlive the dialog.
#include "uikit/PropNumeric.h"
#include "uikit/PropPitch.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CEvent;
class CSeq;

class CNotePropsDlg : public CGenDialog
{
public:
    // The properties start from the note; pitches are spelled in key signature nKeySig.
    CNotePropsDlg(CSeq* pSeq, const CEvent& note, int nKeySig, CWnd* pParent = nullptr);

    CPropTime m_time;
    CPropPitch m_pitch;       // the key with its enharmonic spelling
    CPropInt m_velocity;
    CPropDur m_duration;
    CPropInt m_channel;       // 1..16
};

class CPedalPropsDlg : public CGenDialog
{
public:
    explicit CPedalPropsDlg(CSeq* pSeq, CWnd* pParent = nullptr);

    CPropTime m_time;
    CPropInt m_channel;       // 1..16
    CPropInt m_value;         // 0 off .. 127 on
};
