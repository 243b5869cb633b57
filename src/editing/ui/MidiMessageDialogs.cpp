/*
 * Keeps three combo boxes in step: the chosen kind decides what the number box lists, and the
 * channel box is refilled with it. On opening, the base class's data exchange attaches the boxes,
 * and only then can they be filled. While the dialog is open the result members stay as they were;
 * OnOK copies the boxes into them through ReadChoice before closing.
 */
#include "editing/ui/MidiMessageDialogs.h"

#include "editing/ui/resources.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"

namespace {

// Kinds from 3 up (controller, RPN, NRPN) carry a number; wheel and channel aftertouch do not.
constexpr int kTypeWithNumber = 3;

}  // namespace

// m_valueBox is built from the member m_nTrack, so m_nTrack must stay declared before it: members
// are initialised in declaration order.
CMidiMessageDialog::CMidiMessageDialog(UINT nIDTemplate, CWnd* pParent, CBaseDocument* pDoc, int nTrack,
                                       int nChannel)
    : CDialog(nIDTemplate, pParent), m_nTrack(nTrack), m_valueBox(pDoc, m_nTrack), m_nChannel(nChannel)
{
}

void CMidiMessageDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MIDI_MESSAGE_TYPE, m_typeBox);
    DDX_Control(pDX, IDC_MIDI_MESSAGE_VALUE, m_valueBox);
    DDX_Control(pDX, IDC_MIDI_MESSAGE_CHANNEL, m_channelBox);
}

void CMidiMessageDialog::FillTypeAndValue()
{
    m_typeBox.SetOfferVelocity(FALSE);
    m_typeBox.Fill();
    m_typeBox.SetKind(m_nType);
    m_valueBox.Fill(m_nType);
}

BOOL CMidiMessageDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_MIDI_MESSAGE_TYPE && HIWORD(wParam) == CBN_SELCHANGE) {
        // Only the boxes follow the new kind here. m_nType waits for ReadChoice, so Cancel leaves
        // the results alone.
        const int nType = m_typeBox.GetKind();
        m_valueBox.Fill(nType);
        m_channelBox.Fill(nType != 0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CMidiMessageDialog::ReadChoice(BOOL bKeepValue)
{
    m_nType = m_typeBox.GetKind();
    // With kind 4 the number is read from the box whatever bKeepValue says. With kind 1 it becomes
    // 0 for FALSE and keeps its earlier value for TRUE.
    if (m_nType >= kTypeWithNumber)
        m_nValue = m_valueBox.GetNumber();
    else if (!bKeepValue)
        m_nValue = 0;
    m_nChannel = m_channelBox.GetChannel();
}

// --- CMidiToShapesDialog ----------------------------------------------------------------------

CMidiToShapesDialog::CMidiToShapesDialog(CWnd* pParent, CBaseDocument* pDoc, int nTrack)
    : CMidiMessageDialog(IDD_MIDI_TO_SHAPES, pParent, pDoc, nTrack, -1)
{
}

BOOL CMidiToShapesDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillTypeAndValue();
    // The value serves as a row index here, so it is checked against the row count; an empty list
    // gets no selection.
    if (m_nValue >= 0 && m_nValue < m_valueBox.GetCount())
        m_valueBox.SetCurSel(m_nValue);
    m_channelBox.Fill(m_nType != 0);
    GotoDlgCtrl(&m_valueBox);
    return FALSE;
}

void CMidiToShapesDialog::OnOK()
{
    ReadChoice(FALSE);
    CDialog::OnOK();
}

// --- CMidiEnvelopeDialog ----------------------------------------------------------------------

CMidiEnvelopeDialog::CMidiEnvelopeDialog(CWnd* pParent, CBaseDocument* pDoc, int nTrack)
    : CMidiMessageDialog(IDD_MIDI_ENVELOPE, pParent, pDoc, nTrack, 0)
{
}

BOOL CMidiEnvelopeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    FillTypeAndValue();
    // Set before Fill, so that the list is built without the row for all channels.
    m_channelBox.SetOfferAllChannels(FALSE);
    m_channelBox.Fill(m_nType != 0);
    GotoDlgCtrl(&m_typeBox);
    return FALSE;
}

void CMidiEnvelopeDialog::OnOK()
{
    ReadChoice(TRUE);
    CDialog::OnOK();
}
