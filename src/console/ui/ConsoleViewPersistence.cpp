// The console view's stored state: its blocks in the song's bags (version, strips, controls,
// the older remote-control block), its view data, the one-step track insertion from the strip
// menu, and the restore of the older remote-control block.
#include "console/ui/ZentConsoleView.h"

#include <map>
#include <utility>

#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/RemoteControlBinding.h"
#include "commands/TrackInsertStep.h"
#include "commands/TrackRenumbering.h"
#include "commands/resources.h"
#include "console/ConsoleProjectData.h"
#include "console/ui/ConsoleEventObserver.h"
#include "console/ui/ConsoleRemoteSettings.h"
#include "editing/BaseDocument.h"
#include "engine/Transport.h"
#include "foundation/WComPtr.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "platform/ui/MessageBeep.h"
#include "uikit/ui/RecordIo.h"

namespace {

// The number a strip is saved under: the aux group has none of its own.
int SavedStripNumber(CBaseConsoleStrip* pStrip)
{
    // CStripsBySavedNumber::FindNamed looks the group up under this same -1, so the two have to
    // change together.
    return pStrip->GetKind() == kAuxGroupStrip ? -1 : pStrip->GetStripNumber();
}

// The console's strips by kind and saved number, the first in the console's order for each: a
// block of many records finds each record's strip without a walk over all the strips.
class CStripsBySavedNumber
{
public:
    // The map borrows the view's own SStripInfo pointers, so an index must not outlive the strip
    // list it was built from. Both users build it as a local for a single pass.
    explicit CStripsBySavedNumber(const std::vector<SStripInfo*>& infos)
    {
        // try_emplace leaves an existing key alone, which is why the first strip wins when two
        // share a kind and number; plain assignment would let the last one win.
        for (SStripInfo* pInfo : infos)
            m_infos.try_emplace({pInfo->pStrip->GetKind(), SavedStripNumber(pInfo->pStrip)}, pInfo);
    }

    SStripInfo* Find(int nKind, int nSavedNumber) const
    {
        const auto it = m_infos.find({nKind, nSavedNumber});
        return it == m_infos.end() ? nullptr : it->second;
    }
    // As FindStrip finds it: an aux bus's number names the group, which answers for all.
    CBaseConsoleStrip* FindNamed(int nKind, int nNumber) const
    {
        // An aux bus record with number 3, for example, looks up the group under -1. The 3 is not
        // lost: ReadControlChunk passes it on to ControlOfStrip along with the group's strip.
        const bool bGroup = nKind == kAuxBusStrip || nKind == kAuxGroupStrip;
        const SStripInfo* pInfo = bGroup ? Find(kAuxGroupStrip, -1) : Find(nKind, nNumber);
        return pInfo ? pInfo->pStrip : nullptr;
    }

private:
    std::map<std::pair<int, int>, SStripInfo*> m_infos;
};

} // namespace

// Null when the view has no document or the document has no sequence. The writers then return
// FALSE, while ReadVersionChunk treats it like a song without a version bag.
CSeqBagArray* CZentConsoleView::GetBags()
{
    CBaseDocument* pDoc = GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    return pSeq ? &pSeq->GetBags() : nullptr;
}

// An aux bus and the aux group share one flag, and a kind not named here falls under the mains
// flag.
int CZentConsoleView::GetShowFlag(int nKind) const
{
    switch (nKind) {
    case kMidiTrackStrip:
        return m_nShowMidi;
    case kAudioTrackStrip:
        return m_nShowAudio;
    case kAuxBusStrip:
    case kAuxGroupStrip:
        return m_nShowAux;
    default:
        return m_nShowMains;
    }
}

// Writes the constant id rather than m_version, so a song that was read with another id carries
// this one once it is saved.
BOOL CZentConsoleView::WriteVersionChunk()
{
    CSeqBagArray* pBags = GetBags();
    if (!pBags)
        return FALSE;
    std::vector<BYTE> bytes(GUID_BYTES);
    GuidToBytes(kConsoleViewGuid, bytes.data());
    return WriteConsoleBag(*pBags, kConsoleVersionBag, bytes) ? TRUE : FALSE;
}

// Has to run before ReadStripChunk, which takes its record size from m_version, and before
// ApplySavedStrips, which decides by it whether meter ranges apply. A song without the bag counts
// as the first version and still succeeds; a bag shorter than a GUID fails and leaves m_version as
// it was.
BOOL CZentConsoleView::ReadVersionChunk()
{
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag = pBags ? FindConsoleBag(*pBags, kConsoleVersionBag) : nullptr;
    if (!pBag) {
        m_version = kConsoleViewGuidV1;
        return TRUE;
    }
    if (pBag->GetSize() < GUID_BYTES || !pBag->GetData())
        return FALSE;
    m_version = GuidFromBytes(pBag->GetData());
    return TRUE;
}

BOOL CZentConsoleView::WriteStripChunk(const char* pszName)
{
    const char* pszBag = pszName ? pszName : kConsoleStripsBag;
    CSeqBagArray* pBags = GetBags();
    if (!pBags)
        return FALSE;
    std::vector<SStripInfoPersist> records;
    for (SStripInfo* pInfo : GetStripInfos()) {
        CBaseConsoleStrip* pStrip = pInfo->pStrip;
        records.push_back({SavedStripNumber(pStrip), pStrip->GetKind(), pInfo->nKindHidden, pInfo->nVisible,
                           pStrip->GetMeterRange(), pStrip->GetMeterDivisions(), true});
    }
    // With no strips the bag is not touched, so a strip block stored earlier stays in the song,
    // and the call still succeeds. WriteControlChunk differs: it writes its bag even when it has
    // no records.
    if (records.empty())
        return TRUE;
    return WriteConsoleBag(*pBags, pszBag, WriteStripRecords(records)) ? TRUE : FALSE;
}

// Only parks the records in m_savedStrips; ApplySavedStrips puts them on the strips later. The
// list is cleared first, so a missing bag leaves it empty instead of holding the records of an
// earlier read.
BOOL CZentConsoleView::ReadStripChunk(const char* pszName)
{
    const char* pszBag = pszName ? pszName : kConsoleStripsBag;
    m_savedStrips.clear();
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag = pBags ? FindConsoleBag(*pBags, pszBag) : nullptr;
    if (!pBag)
        return FALSE;
    m_savedStrips = ReadStripRecords(pBag->GetData(), pBag->GetSize(), StripRecordSize(m_version));
    return TRUE;
}

BOOL CZentConsoleView::WriteControlChunk(const char* pszName)
{
    const char* pszBag = pszName ? pszName : kConsoleControlsBag;
    CSeqBagArray* pBags = GetBags();
    if (!pBags)
        return FALSE;
    std::vector<ControlPersistRecord> records;
    for (SStripInfo* pInfo : GetStripInfos()) {
        std::vector<CBaseConsoleControl*> controls;
        pInfo->pStrip->AddControls(controls);
        for (CBaseConsoleControl* pControl : controls) {
            // These starting values for strip kind and number stay in the record when the
            // control's base strip is not a CBaseConsoleStrip.
            ControlPersistRecord record{pControl->GetControlId(), 8, -1, pControl->GetDefaultValue()};
            if (auto* pStrip = dynamic_cast<CBaseConsoleStrip*>(pControl->GetBaseStrip())) {
                record.nStripKind = pStrip->GetKind();
                // Kinds outside this test save their kind but keep the starting number.
                if (pStrip->GetKind() <= kAuxBusStrip || pStrip->GetKind() == kMainBusStrip)
                    record.nStripNumber = pStrip->GetStripNumber();
            }
            records.push_back(record);
        }
    }
    return WriteConsoleBag(*pBags, pszBag, WriteControlRecords(records)) ? TRUE : FALSE;
}

// Unlike ReadStripChunk this writes straight into the controls, so the strips and their controls
// must exist before it is called. It restores default values only, not the controls' current
// positions.
BOOL CZentConsoleView::ReadControlChunk(const char* pszName)
{
    const char* pszBag = pszName ? pszName : kConsoleControlsBag;
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag = pBags ? FindConsoleBag(*pBags, pszBag) : nullptr;
    if (!pBag)
        return FALSE;
    const CStripsBySavedNumber strips(GetStripInfos());
    for (const ControlPersistRecord& record : ReadControlRecords(pBag->GetData(), pBag->GetSize())) {
        CBaseConsoleStrip* pStrip = strips.FindNamed(record.nStripKind, record.nStripNumber);
        // A record that leads to no CZentConsoleControl is passed over, and the records after it
        // still apply.
        auto* pControl = dynamic_cast<CZentConsoleControl*>(ControlOfStrip(pStrip, record.nControlId, record.nStripNumber));
        if (pControl)
            pControl->SetDefaultValue(record.fDefaultValue);
    }
    return TRUE;
}

// Turns the older block into live connections and uses it up. RestoreRemoteControls returns how
// many leading records it dealt with: with 10 records and 7 taken, those at index 7 to 9 are
// written back under the same name for the next read. When all are taken, or the block held none,
// the bag is removed so that nothing is restored twice.
BOOL CZentConsoleView::ReadRemoteControlChunk(const char* pszName)
{
    const char* pszBag = pszName ? pszName : kConsoleLegacyRemoteBag;
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag = pBags ? FindConsoleBag(*pBags, pszBag) : nullptr;
    if (!pBag)
        return FALSE;
    const std::vector<SLegacyRemoteRecord> records = ReadLegacyRemoteRecords(pBag->GetData(), pBag->GetSize());
    const size_t nTaken = GetConsoleEventObserver().RestoreRemoteControls(this, records);
    if (nTaken < records.size()) {
        // What could not be restored stays for a later opening rather than being lost.
        const std::vector<SLegacyRemoteRecord> left(records.begin() + static_cast<std::ptrdiff_t>(nTaken),
                                                    records.end());
        return WriteConsoleBag(*pBags, pszBag, WriteLegacyRemoteRecords(left)) ? TRUE : FALSE;
    }
    pBags->RemoveBag(pBag, TRUE);
    return TRUE;
}

// The three results are not looked at, so a block that fails does not keep the next from being
// written. The older remote-control block is not among them; ReadRemoteControlChunk alone rewrites
// or removes it.
void CZentConsoleView::WriteProjectData()
{
    WriteVersionChunk();
    WriteStripChunk();
    WriteControlChunk();
}

// Covers the settings of the view as a whole. The state of single strips travels in the song's
// bags through WriteStripChunk, and LoadViewData brings the two together again.
BOOL CZentConsoleView::SaveViewData(CFile* pFile)
{
    CConsoleViewData data;
    GetFramePlacement(&data.placement);
    data.nStripCount = static_cast<int>(GetStripInfos().size());
    data.nShowMidi = m_nShowMidi;
    data.nShowAudio = m_nShowAudio;
    data.nShowAux = m_nShowAux;
    data.nShowMains = m_nShowMains;
    data.nStripMode = m_nStripMode;
    data.play = m_play;
    data.record = m_record;
    data.main = m_main;
    data.nPeaksOnly = m_bPeaksOnly;
    const std::vector<BYTE> bytes = WriteConsoleViewData(data);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

// The size must match exactly the form that chunkGuid names, and the bytes are read and parsed
// before a member changes, so a FALSE return leaves the view's settings as they were.
BOOL CZentConsoleView::LoadViewData(CFile* pFile, REFGUID chunkGuid, DWORD cbData, BOOL)
{
    const bool bOldForm = IsOldConsoleViewData(chunkGuid);
    if (cbData != (bOldForm ? kOldConsoleViewDataBytes : kConsoleViewDataBytes))
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    CConsoleViewData data;
    if (!ReadRecordBytes(pFile, bytes.data(), cbData) || !ReadConsoleViewData(bytes.data(), cbData, bOldForm, data))
        return FALSE;
    m_nShowMidi = data.nShowMidi;
    m_nShowAudio = data.nShowAudio;
    m_nShowAux = data.nShowAux;
    m_nShowMains = data.nShowMains;
    m_play.nOn = data.play.nOn;
    m_record.nOn = data.record.nOn;
    m_bPeaksOnly = data.nPeaksOnly ? TRUE : FALSE;
    // From the old form only the show flags, the play and record on states, the peaks setting and
    // the placement are taken; strip mode, main meters and meter details keep their present
    // values.
    if (!bOldForm) {
        m_nStripMode = data.nStripMode;
        m_main.nOn = data.main.nOn;
        SetPlayMeterStyle(data.play.nStyle);
        SetPlayMeterFlags(data.play.nFlags);
        SetPlayMeterRange(data.play.nRange);
        SetPlayMeterTap(data.play.nTap);
        SetRecordMeterStyle(data.record.nStyle);
        SetRecordMeterFlags(data.record.nFlags);
        SetRecordMeterRange(data.record.nRange);
        SetRecordMeterTap(data.record.nTap);
        SetMainMeterStyle(data.main.nStyle);
        SetMainMeterFlags(data.main.nFlags);
        SetMainMeterRange(data.main.nRange);
        SetMainMeterTap(data.main.nTap);
    }
    RestoreFramePlacement(data.placement);
    // The order matters: showing whole kinds comes first, so that a strip saved as hidden is
    // hidden afterwards and stays so. The visible list is rebuilt after both, and the layout then
    // works from that list.
    if (m_bStripsCreated) {
        for (int nKind : {kMidiTrackStrip, kAudioTrackStrip, kAuxGroupStrip, kMainBusStrip})
            ShowStripsOfKind(nKind, GetShowFlag(nKind));
        ApplySavedStrips();
        RebuildVisibleList();
        // Raised for this one layout pass only; a return added between these lines would leave it
        // set.
        m_bSuspendScrollBars = TRUE;
        RecalcLayout(FALSE);
        m_bSuspendScrollBars = FALSE;
        ApplyMeterVisibility();
    }
    // ApplySavedStrips has already emptied the list if it ran. This line covers a load made before
    // the strips exist, after which the parked records are gone as well.
    m_savedStrips.clear();
    return TRUE;
}

// Pairs records and strips by kind and saved number. A record without a strip is ignored, and a
// strip without a record keeps its state. The list is emptied at the end, so a second call changes
// nothing.
void CZentConsoleView::ApplySavedStrips()
{
    // A hardware console takes saved ranges whatever the version says, though still only from
    // records that have one.
    const bool bRanges = AppliesSavedMeterRanges(m_version) || m_bHardwareConsole;
    const CStripsBySavedNumber strips(GetStripInfos());
    for (const SStripInfoPersist& record : m_savedStrips) {
        SStripInfo* pInfo = strips.Find(record.nKind, record.nNumber);
        if (!pInfo)
            continue;
        pInfo->nKindHidden = record.nKindHidden;
        pInfo->nVisible = record.nVisible;
        // Only hiding is done here; for a visible strip the flag alone is set, and LoadViewData
        // rebuilds the visible list afterwards.
        if (!pInfo->nVisible)
            pInfo->pStrip->Hide();
        if (bRanges && record.bHasMeterRange)
            pInfo->pStrip->SetMeterRange(record.nMeterRange);
    }
    m_savedStrips.clear();
}

BOOL CZentConsoleView::InsertTrackFromConsole(int nNumber, int nType, BOOL bAtNumber)
{
    // Refused with a beep while the transport plays; a wrong type or a missing document is refused
    // silently.
    if (CTransport::IsPlaying()) {
        MessageBeep(static_cast<UINT>(-1));
        return FALSE;
    }
    CBaseDocument* pDoc = GetBaseDocument();
    if ((nType != 0 && nType != 1) || !pDoc)
        return FALSE;
    // This local lives until the function returns, so the pause spans the whole insertion.
    CMeterTimerPause pause(this, 0);
    // The new track's place: for nNumber 4 it is 4 when bAtNumber is set, otherwise 5, just after
    // the given track.
    const int nFirst = nNumber + (bAtNumber ? 0 : 1);
    auto* pPort = new CConsoleCmdTrackPort(nFirst, nType == 1 ? -1 : 0);
    return InsertTrackAsOneStep(pDoc, nFirst, pPort, IDS_INSERT_TRACK,
                                [](CCmdTrackShift* pShift, int nFrom, int nShift) {
                                    // The step counts as successful only if the shift is accepted
                                    // and also reports itself done.
                                    return pShift->Shift(nFrom, nShift) && pShift->IsDone();
                                });
}

// --- The older remote-control block ------------------------------------------------------------

size_t CConsoleEventObserver::RestoreRemoteControls(CZentConsoleView* pView,
                                                    const std::vector<SLegacyRemoteRecord>& records)
{
    // The result is a count of leading records, which the caller uses as the index of the first
    // one to keep. A record whose control is not found counts as taken, and so does an unbound
    // one, which gets its settings but no connection.
    CBaseDocument* pDoc = pView->GetBaseDocument();
    CSeq* pSeq = pDoc ? pDoc->GetSeq() : nullptr;
    auto* pHost = pSeq ? dynamic_cast<CMidiAutomationHost*>(pSeq->GetMidiAutomationHost()) : nullptr;
    size_t nTaken = 0;
    for (const SLegacyRemoteRecord& record : records) {
        auto* pControl = dynamic_cast<CZentConsoleControl*>(
            pView->FindControl(record.nStripKind, record.nControlId, record.nStripNumber));
        if (pControl) {
            CBaseConsoleControl::CRemoteSettings& settings = pControl->GetRemoteSettings();
            CopyLegacyRecordToRemoteSettings(record, settings);
            if (!IsUnboundLegacyNrpn(record.nrpn[0])) {
                CWidgetParamConnection* pOwn = nullptr;
                pControl->GetConnection(&pOwn);
                // Both raw pointers go straight into smart pointers, so they are let go at the end
                // of each pass, including one that ends in the break below.
                const CWComPtr<CWidgetParamConnection> own = Adopt(pOwn);
                const CWComPtr<CMidiInConnection> pConnection = Adopt(MakeRemoteConnection(pHost, own));
                // Stops instead of skipping, to keep the count a plain prefix. If the third of
                // five records fails, nTaken is 2 and the last three go back into the bag; the
                // third's settings are simply copied again next time.
                if (!pConnection)
                    break;
                ProgramRemoteConnection(pConnection, settings, false, false);
            }
        }
        ++nTaken;
    }
    return nTaken;
}

CConsoleEventObserver& GetConsoleEventObserver()
{
    // Made on the first call and kept until the program ends; each caller shares this one
    // observer.
    static CConsoleEventObserver s_observer;
    return s_observer;
}
