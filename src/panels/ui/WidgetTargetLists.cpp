/*
 * Fills combo boxes with variable names, track entries and port entries, and translates between an
 * entry and the number it stands for. The number travels as the entry's item data, written by
 * AddEntry and read back by GetTargetNumber, so the shown text is not parsed here. The start of a
 * run and the count returned by a Fill function are what GetTargetNumber and SelectTargetNumber
 * need to tell target entries from the others.
 */
#include "panels/ui/WidgetTargetLists.h"

#include <cstdint>
#include <string>

#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "platform/base/CString.h"
#include "platform/ui/Controls.h"

namespace {

// Adds "%d: %s" standing for nNumber (kept as the entry's data).
void AddEntry(CComboBox& list, int nShown, const char* pszName, int nNumber)
{
    CString strEntry;
    strEntry.Format("%d: %s", nShown, pszName);
    const int nEntry = list.AddString(strEntry);
    // A failed AddString gives a negative index. The cast through intptr_t keeps the sign, so bus
    // -1 comes back as -1.
    if (nEntry >= 0)
        list.SetItemData(nEntry, static_cast<DWORD_PTR>(static_cast<intptr_t>(nNumber)));
}

}   // namespace

CListRefill::CListRefill(CComboBox& list) : m_list(list)
{
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
}

CListRefill::~CListRefill()
{
    // Turning drawing back on does not repaint what changed meanwhile, hence the Invalidate.
    m_list.SetRedraw(TRUE);
    m_list.Invalidate(TRUE);
}

int AddVariableEntries(CComboBox& list, CPanel& panel, const char* pszText)
{
    const int nBefore = list.GetCount();
    for (int i = 0; i < panel.GetVariableCount(); ++i) {
        const CVariable* pVariable = panel.GetVariableAt(i);
        if (pVariable)
            list.AddString(std::string(pVariable->GetName()).c_str());
    }
    if (pszText) {
        int nEntry = list.FindStringExact(nBefore - 1, pszText);
        // The search wraps round to the top, so a hit below nBefore is an older entry and, like -1
        // for no hit, leads to a new entry.
        if (nEntry < nBefore)
            nEntry = list.AddString(pszText);
        list.SetCurSel(nEntry);
    }
    return list.GetCount() - nBefore;
}

int FillTrackEntries(CComboBox& list, CSeq* pSeq)
{
    if (!pSeq)
        return 0;
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    int nAdded = 0;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        int nIndex = 0;
        CTrack* pTrack = nullptr;
        // The buses' pseudo-track is no track a widget plays to.
        if (!tracks.GetEntryAt(i, nIndex, pTrack) || !pTrack || pTrack->IsBusTrack())
            continue;
        AddEntry(list, nIndex + 1, pTrack->GetName().c_str(), nIndex + 1);
        ++nAdded;
    }
    return nAdded;
}

int FillPortEntries(CComboBox& list, CSeq* pSeq, int nBuses, int nHardwarePorts)
{
    for (int nBus = 1; nBus <= nBuses; ++nBus)
        AddEntry(list, nBus, GetOutPortName(-nBus, pSeq).c_str(), -nBus);
    // Bus -1 and hardware port 0 both read "1: ...", so only the item data tells them apart.
    for (int nPort = 0; nPort < nHardwarePorts; ++nPort)
        AddEntry(list, nPort + 1, GetOutPortName(nPort, pSeq).c_str(), nPort);
    return nBuses + nHardwarePorts;
}

bool GetTargetNumber(const CComboBox& list, int nFirst, int nCount, int nEntry, int& nNumber)
{
    if (nEntry < nFirst || nEntry >= nFirst + nCount)
        return false;
    nNumber = static_cast<int>(static_cast<intptr_t>(list.GetItemData(nEntry)));
    return true;
}

void SelectTargetNumber(CComboBox& list, int nFirst, int nCount, int nNumber, bool bPort)
{
    for (int nEntry = nFirst; nEntry < nFirst + nCount; ++nEntry) {
        int nStandsFor = 0;
        if (GetTargetNumber(list, nFirst, nCount, nEntry, nStandsFor) && nStandsFor == nNumber) {
            list.SetCurSel(nEntry);
            return;
        }
    }
    // Track 0 or below leaves the selection as it was; a port may be negative, as the buses are.
    if (!bPort && nNumber <= 0)
        return;
    list.SetCurSel(list.AddString(std::to_string(nNumber).c_str()));
}
