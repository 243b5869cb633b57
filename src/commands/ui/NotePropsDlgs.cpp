/*
 * Sets up the property dialogs for a note and a pedal event by giving each property its starting
 * value and range, then binding it to a control.
 */
#include "commands/ui/NotePropsDlgs.h"

#include <climits>

#include "commands/ui/resources.h"
#include "model/Event.h"

// The pitch packs the key in the low bits and the spelling in bits 8 and 9: key 60 with spelling 1
// gives 60 | 256 = 316. The event's channel counts from 0, the property from 1.
CNotePropsDlg::CNotePropsDlg(CSeq* pSeq, const CEvent& note, int nKeySig, CWnd* pParent)
    : CGenDialog(IDD_NOTE_PROPS, pParent),
      m_time(note.GetTickTime(), 0, INT_MAX),
      m_pitch(note.GetKey() | (note.GetEnharmonic() & 3) << 8, nKeySig),
      m_velocity(note.GetVelocity(), 1, 127),
      m_duration(note.GetDuration()),
      m_channel(note.GetChannel() + 1, 1, 16)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_EVENT_TIME, &m_time);
    AddProperty(IDC_NOTE_PITCH, &m_pitch);
    AddProperty(IDC_NOTE_VELOCITY, &m_velocity);
    AddProperty(IDC_NOTE_DURATION, &m_duration);
    AddProperty(IDC_EVENT_CHANNEL, &m_channel);
}

CPedalPropsDlg::CPedalPropsDlg(CSeq* pSeq, CWnd* pParent)
    : CGenDialog(IDD_PEDAL_PROPS, pParent), m_time(0, 0, INT_MAX), m_channel(1, 1, 16), m_value(64, 0, 127)
{
    SetContextSeq(pSeq);
    AddProperty(IDC_EVENT_TIME, &m_time);
    AddProperty(IDC_EVENT_CHANNEL, &m_channel);
    AddProperty(IDC_PEDAL_VALUE, &m_value);
}
