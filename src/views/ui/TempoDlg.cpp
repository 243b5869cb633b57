#include "views/ui/TempoDlg.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "editing/BaseDocument.h"
#include "editing/UndoList.h"
#include "editing/UndoTimeActions.h"
#include "model/Seq.h"
#include "model/TempoMap.h"
#include "model/TimeServer.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/UiClock.h"
#include "views/ui/resources.h"

namespace {

// Tempos run from 8.00 to 250.00 beats per minute.
constexpr int kMinTempo = 800;
constexpr int kMaxTempo = 25000;

// Applies the action and hands it to the document's undo list; FALSE when it was refused.
template <class TAction>
BOOL PerformTempoAction(CBaseDocument* pDoc, std::unique_ptr<TAction> pAction)
{
    if (!pAction->Perform(nullptr))
        return FALSE;
    pDoc->GetUndoList().Add(pAction.release());
    return TRUE;
}

} // namespace

CTempoDlg::CTempoDlg(CPropIntFix100* pTempo, CPropTime* pTime, CPropEnum<ETempoType>* pType, CWnd* pParent)
    : CGenDialog(IDD_TEMPO, pParent), m_pTempo(pTempo), m_pType(pType)
{
    AddProperty(IDC_TEMPO_VALUE, pTempo);
    AddProperty(IDC_TEMPO_TYPE_CHANGE, pType);
    AddProperty(IDC_TEMPO_TIME, pTime);
}

int CTempoDlg::TappedTempo(DWORD dwInterval)
{
    const auto nInterval = static_cast<long long>(std::max<DWORD>(dwInterval, 1));
    return static_cast<int>(std::clamp<long long>(60000 / nInterval * 100, kMinTempo, kMaxTempo));
}

void CTempoDlg::DoDataExchange(CDataExchange* pDX)
{
    CGenDialog::DoDataExchange(pDX);
    // The time only counts for an insert; a change keeps the entry's place.
    if (CWnd* pTime = GetDlgItem(IDC_TEMPO_TIME))
        pTime->EnableWindow(m_pType->Get() == kInsert);
}

BOOL CTempoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        if (nID == IDC_TEMPO_TAP) {
            OnTap();
            return TRUE;
        }
        if (nID == IDC_TEMPO_TYPE_CHANGE || nID == IDC_TEMPO_TYPE_INSERT)
            UpdateData(TRUE);
    }
    return CGenDialog::OnCommand(wParam, lParam);
}

void CTempoDlg::OnTap()
{
    const DWORD dwNow = GetUiTime();
    MessageBeep(0xFFFFFFFF);
    if (m_bTapped) {
        UpdateData(TRUE);
        m_pTempo->Set(TappedTempo(dwNow - m_dwLastTap));
        UpdateData(FALSE);
    }
    m_bTapped = true;
    m_dwLastTap = dwNow;
}

BOOL RunTempoDialog(CBaseDocument* pDoc, BOOL bInsert)
{
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    const CTempoMap& map = *pSeq->GetTempoMap();
    const int nNow = pSeq->GetNowTicks();
    CPropIntFix100 tempo(map.GetEntry(std::max(0, map.IndexAtTick(nNow))).nTempo, kMinTempo, kMaxTempo, 1, 10);
    CPropTime time(nNow, 0, INT_MAX);
    CPropEnum<CTempoDlg::ETempoType> type(bInsert ? CTempoDlg::kInsert : CTempoDlg::kChange, CTempoDlg::kChange,
                                          CTempoDlg::kInsert);
    CTempoDlg dlg(&tempo, &time, &type);
    dlg.SetContextSeq(pSeq);
    if (dlg.DoModal() != IDOK)
        return FALSE;

    // The map may have changed while the dialog was open: look the entry up afresh.
    const CTempoMap& current = *pSeq->GetTempoMap();
    CTempoEntry entry{};
    entry.nTempo = tempo.Get();
    entry.nTick = time.Get();
    const int nAt = std::max(0, current.IndexAtTick(entry.nTick));
    if (type.Get() == CTempoDlg::kInsert && current.GetEntry(nAt).nTick != entry.nTick)
        return PerformTempoAction(pDoc, std::make_unique<CAddTempo>(pSeq, entry));
    // The map must keep an entry at tick 0: a change of the first entry takes only its tempo.
    if (type.Get() == CTempoDlg::kChange && nAt == 0)
        entry.nTick = current.GetEntry(0).nTick;
    return PerformTempoAction(pDoc, std::make_unique<CModifyTempo>(pSeq, nAt, entry));
}
