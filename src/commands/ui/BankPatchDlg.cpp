/*
 * Lets the user pick a bank-select method, bank and patch, and puts the result into the song.
 * InsertBankPatchChange makes a patch event at the now time, EditBankPatchEvent copies it into the
 * dialog's public fields and back after OK, and the result goes to the track itself at tick 0 or
 * into a clip at any other tick. Inside the dialog the patch names depend on the port, the channel
 * and the bank shown, so a change of bank refills the patch list.
 */
#include "commands/ui/BankPatchDlg.h"

#include "commands/resources.h"
#include "commands/ui/PatchBrowserDlg.h"
#include "commands/ui/resources.h"
#include "editing/BaseDocument.h"
#include "editing/UndoEventActions.h"
#include "editing/UndoStreamActions.h"
#include "foundation/ResString.h"
#include "foundation/XTime.h"
#include "model/Event.h"
#include "model/InstrumentLink.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "model/TrackProps.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ui/ClipServices.h"

CBankPatchDlg::CBankPatchDlg(CSeq* pSeq, CWnd* pParent, EField firstField)
    : CGenDialog(IDD_BANK_PATCH, pParent), m_firstField(firstField)
{
    SetContextSeq(pSeq);
}

// Looked up anew at each call from m_nPort and m_nChannel, which must hold their values before the
// dialog opens.
IInstrument* CBankPatchDlg::Instrument() const
{
    return GetPortChannelInstrument(m_nPort, m_nChannel);
}

BOOL CBankPatchDlg::OnInitDialog()
{
    CGenDialog::OnInitDialog();
    // The combos must be attached to their controls before they are filled.
    m_method.SubclassDlgItem(IDC_BANK_PATCH_METHOD, this);
    m_bank.SubclassDlgItem(IDC_BANK_PATCH_BANK, this);
    m_patch.SubclassDlgItem(IDC_BANK_PATCH_PATCH, this);
    CString strNumber;
    strNumber.Format("%d", m_nPort + 1);
    SetDlgItemText(IDC_BANK_PATCH_PORT, strNumber);
    strNumber.Format("%d", m_nChannel + 1);
    SetDlgItemText(IDC_BANK_PATCH_CHANNEL, strNumber);
    m_method.Fill(m_nPort, m_nChannel, m_nMethod);
    m_bank.Fill(Instrument(), m_nBank);
    // FillPatches reads the bank back from m_bank, so the bank list has to be filled first.
    FillPatches(m_nPatch);
    // The order matches EField, whose values 0 to 2 index this table.
    constexpr int kFieldIds[] = {IDC_BANK_PATCH_METHOD, IDC_BANK_PATCH_BANK, IDC_BANK_PATCH_PATCH};
    GetDlgItem(kFieldIds[m_firstField])->SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
    // default control.
    return FALSE;
}

void CBankPatchDlg::FillPatches(int nPatch)
{
    m_patch.Fill(Instrument(), m_bank.GetValue(), nPatch);
}

void CBankPatchDlg::OnBankSelected()
{
    const int nLine = m_bank.GetCurSel();
    if (nLine < 0)
        return;
    // The edit field follows the list only after this notice; the patch names follow the line.
    CString strLine;
    m_bank.GetLBText(nLine, strLine);
    m_bank.SetWindowText(strLine);
    // The patch number chosen so far is kept across the change of bank; with none selected, Fill
    // clamps the -1 to patch 0.
    FillPatches(m_patch.GetValue());
}

void CBankPatchDlg::OnBrowse()
{
    CPatchBrowserDlg browser(Instrument(), nullptr, this);
    if (browser.DoModal() != IDOK)
        return;
    m_bank.Fill(Instrument(), browser.GetBank());
    FillPatches(browser.GetPatch());
}

BOOL CBankPatchDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nId = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    if (nId == IDC_BANK_PATCH_BANK && nCode == CBN_SELCHANGE) {
        OnBankSelected();
        return TRUE;
    }
    if (nId == IDC_BANK_PATCH_BANK && nCode == CBN_EDITCHANGE) {
        FillPatches(m_patch.GetValue());
        return TRUE;
    }
    if (nId == IDC_BANK_PATCH_BROWSE && nCode == BN_CLICKED) {
        OnBrowse();
        return TRUE;
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CBankPatchDlg::OnOK()
{
    // A negative value from the method or patch list leaves the caller's value in place. The bank
    // is taken as it is, because -1 is a real choice there: no bank.
    if (m_method.GetValue() >= 0)
        m_nMethod = m_method.GetValue();
    m_nBank = m_bank.GetValue();
    if (m_patch.GetValue() >= 0)
        m_nPatch = m_patch.GetValue();
    CGenDialog::OnOK();
}

BOOL EditBankPatchEvent(CSeq* pSeq, int nTrack, CEvent& event, CWnd* pParent, CBankPatchDlg::EField firstField)
{
    CTrack* pTrack = pSeq->GetTrack(nTrack);
    if (!pTrack)
        return FALSE;
    CBankPatchDlg dialog(pSeq, pParent, firstField);
    dialog.m_nPort = pTrack->GetProps().GetPort();
    const int nChannel = pTrack->GetProps().GetChannel();
    // A negative channel on the track means any, so the event's own channel decides which
    // instrument's names are shown.
    dialog.m_nChannel = nChannel >= 0 ? nChannel : event.GetChannel();
    dialog.m_nMethod = event.GetBankSelMethod();
    dialog.m_nBank = static_cast<short>(event.GetBank());   // 0xFFFF: no bank
    dialog.m_nPatch = event.GetPatch();
    if (dialog.DoModal() != IDOK)
        return FALSE;
    event.SetBankSelMethod(dialog.m_nMethod);
    event.SetBank(dialog.m_nBank);
    event.SetPatch(dialog.m_nPatch);
    return TRUE;
}

namespace {

// The track's own bank and patch, as one undo step.
BOOL SetTrackBankPatch(CBaseDocument* pDoc, CTrack* pTrack, const CEvent& event)
{
    CTrack* pCopy = nullptr;
    CUndoDupeAndSwap* pAction =
        CUndoDupeAndSwap::Create(IDS_INSERT_BANK_PATCH, pDoc->GetCommandSelection(), pTrack, &pCopy);
    if (!pAction)
        return FALSE;
    // The new values go into the copy, not into pTrack. If Commit fails, the action still belongs
    // to this function, which deletes it.
    pCopy->GetProps().SetBank(event.GetBank());
    pCopy->GetProps().SetPatch(event.GetPatch());
    if (pAction->Commit())
        return TRUE;
    delete pAction;
    return FALSE;
}

// The event into the track's clip at its time; a clip made for it is part of the undo step.
BOOL InsertPatchEvent(CSeq* pSeq, CTrack* pTrack, const CEvent& event)
{
    const int nTick = event.GetTickTime();
    // The track is asked for a clip at this tick first; FindOrCreateClipAt follows when that gives
    // none, and bCreated then picks the insertion that covers the new clip too.
    CStream* pStream = pTrack->GetOrCreateStreamAt(CXTime(pTrack->GetTimeBase(), nTick), CStream::kClassMidi);
    BOOL bCreated = FALSE;
    if (!pStream)
        pStream = FindOrCreateClipAt(pSeq, pTrack->GetNumber(), CStream::kClassMidi, FALSE, TRUE, &bCreated);
    if (!pStream)
        return FALSE;
    const int nIndex = pStream->FindEventAtTick(nTick, FALSE);
    if (bCreated)
        return UndoableInsertEventInNewClip(pStream, nIndex, event, IDS_INSERT_BANK_PATCH, nullptr);
    return UndoableInsertEvent(pStream, nIndex, event, nullptr);
}

}  // namespace

void InsertBankPatchChange(CBaseDocument* pDoc, CWnd* pParent)
{
    CSeq* pSeq = pDoc->GetSeq();
    CTrack* pTrack = pSeq->GetTrack(pDoc->GetCurrentItem());
    if (!pTrack || !pTrack->IsMidiSide())
        return;
    CEvent event;
    // The now time is read before the dialog opens, so the event keeps this tick however long the
    // choice takes.
    event.SetKind(CEvent::Patch, pSeq->GetNowTicks());
    if (!EditBankPatchEvent(pSeq, pTrack->GetNumber(), event, pParent))
        return;
    const BOOL bDone =
        event.GetTickTime() == 0 ? SetTrackBankPatch(pDoc, pTrack, event) : InsertPatchEvent(pSeq, pTrack, event);
    if (!bDone)
        AfxMessageBox(LoadResString(nullptr, IDS_COMMAND_OUT_OF_MEMORY), MB_ICONWARNING);
}
