#pragma once
// The dialog that picks the bank-select method, bank and patch of a patch change for one port
// and channel, and the insertion of a patch change into the current track at the now time.
// Thread: user-interface thread.
#include "commands/ui/BankPatchCombos.h"
#include "commands/ui/TrackPropsDlg.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;
class CEvent;
class CSeq;

class CBankPatchDlg : public CGenDialog
{
public:
    // The list that has the focus when the dialog opens.
    enum EField { kMethodField = 0, kBankField = 1, kPatchField = 2 };
    CBankPatchDlg(CSeq* pSeq, CWnd* pParent, EField firstField);

    // Set by the caller before DoModal; method, bank and patch hold the choice after OK.
    int m_nPort = 0;
    int m_nChannel = 0;
    int m_nMethod = 0;
    int m_nBank = -1;
    int m_nPatch = 0;

    BOOL OnInitDialog() override;

protected:
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    IInstrument* Instrument() const;
    // The patch names of the bank shown, with nPatch selected.
    void FillPatches(int nPatch);
    void OnBankSelected();
    void OnBrowse();

    EField m_firstField;
    CBankSelMethodCombo m_method;
    CBankCombo m_bank;
    CPatchCombo m_patch;
};

// Shows the dialog for the patch-change event at the output port of track nTrack and its
// channel (the event's channel when the track plays on any), firstField focused. On OK the
// event takes the chosen method, bank and patch and TRUE is returned; FALSE on Cancel or
// without the track.
BOOL EditBankPatchEvent(CSeq* pSeq, int nTrack, CEvent& event, CWnd* pParent,
                        CBankPatchDlg::EField firstField = CBankPatchDlg::kBankField);

// Asks for a bank and patch for the document's current MIDI track. On OK at the now time 0 the
// track's own bank and patch change; at any other time a patch change goes into the track's
// clip there (a new clip when there is none). Either is one undo step.
void InsertBankPatchChange(CBaseDocument* pDoc, CWnd* pParent);
