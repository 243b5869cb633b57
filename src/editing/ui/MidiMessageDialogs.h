#pragma once
// Two small dialogs that choose a MIDI message: its kind (1 wheel, 2 channel aftertouch,
// 3 controller, 4 RPN, 5 NRPN; velocity is never offered), its controller, RPN or NRPN number
// (named by the instrument of the track's port and channel) and its channel.
// CMidiToShapesDialog serves the conversion of MIDI events into envelope shapes and offers
// all channels; CMidiEnvelopeDialog serves the making of a MIDI envelope on a track and offers
// single channels only. After DoModal answers IDOK the caller reads kind, number and channel.
// Thread: user-interface thread. The document is borrowed for the dialog's life.
#include "platform/ui/CDialog.h"
#include "uikit/ui/ControllerComboBoxes.h"

class CBaseDocument;

class CMidiMessageDialog : public CDialog
{
public:
    // 1-5 as above; 3 until the dialog changes it.
    int GetType() const { return m_nType; }
    // The number; 0 or kept for kinds without one; -1 when the typed text was unreadable.
    int GetValue() const { return m_nValue; }
    // 0-15, or -1 for all channels.
    int GetChannel() const { return m_nChannel; }

protected:
    CMidiMessageDialog(UINT nIDTemplate, CWnd* pParent, CBaseDocument* pDoc, int nTrack, int nChannel);

    void DoDataExchange(CDataExchange* pDX) override;
    // A new kind fills the number and channel boxes for it.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Fills the kind box on the dialog's kind and the number box for that kind.
    void FillTypeAndValue();
    // The three boxes into the results; bKeepValue leaves the number alone for kinds without one
    // (else it becomes 0).
    void ReadChoice(BOOL bKeepValue);

    int m_nTrack;                               // read by the number box
    CControllerTypeComboBox m_typeBox;
    CControllerComboBox m_valueBox;
    CControllerChannelComboBox m_channelBox;
    int m_nType = 3;
    int m_nValue = 0;
    int m_nChannel;
};

class CMidiToShapesDialog : public CMidiMessageDialog
{
public:
    CMidiToShapesDialog(CWnd* pParent, CBaseDocument* pDoc, int nTrack);

    // Opens with "Все каналы" first and the focus in the number box.
    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
};

class CMidiEnvelopeDialog : public CMidiMessageDialog
{
public:
    CMidiEnvelopeDialog(CWnd* pParent, CBaseDocument* pDoc, int nTrack);

    // Opens with channels 1-16 only and the focus in the kind box.
    BOOL OnInitDialog() override;

protected:
    // Wheel and channel aftertouch keep the number the dialog had.
    void OnOK() override;
};
