#include "panels/ui/WidgetTargetLists.h"

#include <string>

#include "engine/MidiPort.h"
#include "model/Seq.h"
#include "model/Track.h"
#include "panels/Panel.h"
#include "panels/Variable.h"
#include "platform/base/CString.h"
#include "platform/ui/Controls.h"

namespace {

std::string NumberedEntry(int nNumber, const char* pszName)
{
    CString strEntry;
    strEntry.Format("%d: %s", nNumber, pszName ? pszName : "");
    return strEntry.c_str();
}

// Redrawing stays off while entries are added; the list is repainted afterwards.
class CListFill
{
public:
    explicit CListFill(CComboBox& list) : m_list(list) { m_list.SetRedraw(FALSE); }
    ~CListFill()
    {
        m_list.SetRedraw(TRUE);
        m_list.Invalidate(TRUE);
    }
    CListFill(const CListFill&) = delete;
    CListFill& operator=(const CListFill&) = delete;

private:
    CComboBox& m_list;
};

}   // namespace

int FillVariableEntries(CComboBox& list, CPanel& panel, const char* pszText)
{
    CListFill fill(list);
    list.ResetContent();
    for (int i = 0; i < panel.GetVariableCount(); ++i) {
        const CVariable* pVariable = panel.GetVariableAt(i);
        if (pVariable)
            list.AddString(std::string(pVariable->GetName()).c_str());
    }
    if (pszText) {
        int nEntry = list.FindStringExact(-1, pszText);
        if (nEntry < 0)
            nEntry = list.AddString(pszText);
        list.SetCurSel(nEntry);
    }
    return list.GetCount();
}

CTrackEntryNumbers AddTrackEntries(CComboBox& list, CSeq* pSeq)
{
    CTrackEntryNumbers numbers;
    if (!pSeq)
        return numbers;
    CListFill fill(list);
    CDict<int, CTrack*>& tracks = pSeq->GetTrackDict();
    for (int i = 0; i < tracks.GetCount(); ++i) {
        CTrack* pTrack = tracks.GetAt(i);
        // The buses' pseudo-track is no track a widget targets.
        if (!pTrack || pTrack->IsBusTrack())
            continue;
        const int nNumber = pTrack->GetNumber() + 1;
        list.AddString(NumberedEntry(nNumber, pTrack->GetName().c_str()).c_str());
        numbers.push_back(nNumber);
    }
    return numbers;
}

void AddPortEntries(CComboBox& list, CSeq* pSeq)
{
    CListFill fill(list);
    const int nBuses = GetVirtualBusCount();
    for (int k = 0; k < nBuses; ++k)
        list.AddString(NumberedEntry(k + 1, GetOutPortName(-(k + 1), pSeq).c_str()).c_str());
    const int nHardware = GetHardwareOutPortCount();
    for (int nPort = 0; nPort < nHardware; ++nPort)
        list.AddString(NumberedEntry(nPort + 1, GetOutPortName(nPort, pSeq).c_str()).c_str());
}

int PortOfEntry(int nEntry)
{
    const int nBuses = GetVirtualBusCount();
    return nEntry < nBuses ? -(nEntry + 1) : nEntry - nBuses;
}

int EntryOfPort(int nPort)
{
    const int nBuses = GetVirtualBusCount();
    if (nPort < 0)
        return nPort >= -nBuses ? -nPort - 1 : -1;
    return nPort < GetHardwareOutPortCount() ? nBuses + nPort : -1;
}

void SelectTargetEntry(CComboBox& list, int nFirst, int nEntry, bool bGiven, int nNumber)
{
    if (nEntry >= 0) {
        list.SetCurSel(nFirst + nEntry);
    } else if (bGiven) {
        const int nAdded = list.AddString(std::to_string(nNumber).c_str());
        list.SetCurSel(nAdded);
    }
}
