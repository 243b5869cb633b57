/*
 * Shows one hardware mixer system as a console inside a song project. ConnectSystem does the
 * binding in a fixed order: class id, automation document, remote-control manager, system object,
 * strips, then the saved strip and control blocks. OnInitialUpdate starts it for a new console and
 * LoadViewData for a restored one. The blocks are kept in the song's bags under names built from
 * the system's block number; WriteBlocks puts them back before a save and when the view is
 * destroyed. A non-null m_pSystem is what counts as bound throughout, so nothing may leave it set
 * after a failed creation.
 */
#include "console/ui/QarvexConsoleView.h"

#include "automation/ConsoleGroupBlock.h"

#include <algorithm>

#include "automation/MidiAutomationHost.h"
#include "automation/RemoteControlMgr.h"
#include "console/ConsoleProjectData.h"
#include "console/ui/ConsoleChannelStrip.h"
#include "console/ui/ConsoleViewFrames.h"
#include "console/ui/QarvexDialogs.h"
#include "console/ui/QrvxBusStrip.h"
#include "console/ui/resources.h"
#include "engine/QrvxClassList.h"
#include "foundation/ResString.h"
#include "model/Seq.h"
#include "model/SeqBag.h"
#include "model/TimeServer.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Com.h"
#include "platform/base/Guid.h"
#include "platform/base/MessageBox.h"
#include "platform/hwmixer/QrvxInterfaces.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/WinDefs.h"
#include "shell/ui/MDIHost.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/RecordIo.h"

namespace {

// Started at the end of ConnectSystem and killed by OnMeterTimerReady, so it fires once per
// binding and the meters begin about 1000 ms after the strips are shown.
constexpr UINT_PTR kBindTimer = 1;
constexpr UINT kBindMeterDelayMs = 1000;

// The system's name as its class registers it; empty when it has none.
CString SystemName(REFCLSID clsid)
{
    CString strName;
    GetQrvxClassTypeName(clsid, strName);
    return strName;
}

// Consumes the caller's reference on the enumerator, which is released at the end and must not be
// used afterwards. Each item is released as soon as the callback returns, so a callback that keeps
// the item needs a reference of its own.
template <class TEnum, class TItem>
void ForEachEnumerated(TEnum* pEnum, const std::function<void(TItem*)>& each)
{
    if (!pEnum)
        return;
    TItem* pItem = nullptr;
    // Next answers S_OK only when it delivered the one item asked for; S_FALSE at the end and a
    // failure both stop the walk.
    while (pEnum->Next(1, &pItem, nullptr) == S_OK && pItem) {
        each(pItem);
        pItem->Release();
        pItem = nullptr;
    }
    pEnum->Release();
}

} // namespace

CQarvexConsoleView::CQarvexConsoleView() : CZentConsoleView(TRUE)
{
    AddCommand(ID_QARVEX_RESET_HARDWARE, [this] { ResetHardware(); });
    // The commands that talk to m_pSystem are greyed while the view is unbound. Updating the
    // controls needs no such test, because RefreshAllStrips only walks the strips that exist.
    AddUpdateCommandUI(ID_QARVEX_RESET_HARDWARE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(IsBound()); });
    AddCommand(ID_QARVEX_UPDATE_CONTROLS, [this] { RefreshAllStrips(); });
    AddCommand(ID_QARVEX_OUTPUT_PATCHER, [this] { OpenOutputPatcher(); });
    AddUpdateCommandUI(ID_QARVEX_OUTPUT_PATCHER, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(IsBound()); });
    AddCommand(ID_QARVEX_CLOCK_SOURCE, [this] { OpenClockSource(); });
    AddUpdateCommandUI(ID_QARVEX_CLOCK_SOURCE, [this](CCmdUI* pCmdUI) { pCmdUI->Enable(IsBound()); });
    AddCommand(ID_QARVEX_REMOTE_CONTROL, [this] { m_bRemoteControlEnabled = !m_bRemoteControlEnabled; });
    AddUpdateCommandUI(ID_QARVEX_REMOTE_CONTROL,
                       [this](CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bRemoteControlEnabled ? 1 : 0); });
}

CQarvexConsoleView::~CQarvexConsoleView()
{
    // The strips go first: their controls leave the automation document while it still exists.
    DeleteStrips();
    // The manager was loaded against m_pAutomationDoc in LoadRemoteControlBlock, so it goes before
    // the view gives up its reference on that document.
    m_pRemoteMgr.reset();
    if (m_pSystem)
        m_pSystem->Release();
    if (m_pAutomationDoc)
        m_pAutomationDoc->Release();
    if (m_pTimeServer)
        m_pTimeServer->Release();
}

std::vector<CQarvexConsoleView*> CQarvexConsoleView::FindViews(CBaseDocument* pDoc)
{
    std::vector<CQarvexConsoleView*> views;
    for (CBaseConsoleView* pView : GetConsoleViews()) {
        // The list holds console views of other classes as well; the cast leaves only the hardware
        // ones.
        auto* pHardware = dynamic_cast<CQarvexConsoleView*>(pView);
        if (pHardware && (!pDoc || pHardware->GetBaseDocument() == pDoc))
            views.push_back(pHardware);
    }
    return views;
}

CBaseAppViewFactory* CQarvexConsoleView::GetFactory()
{
    return &GetQarvexConsoleViewFactory();
}

void CQarvexConsoleView::GetCaption(CString& strCaption)
{
    strCaption = GetDocument() ? GetDocument()->GetTitle() : CString();
    strCaption += LoadResString(nullptr, IDS_QARVEX_CONSOLE_CAPTION);
    const CString strName = SystemName(m_clsid);
    if (!strName.IsEmpty())
        strCaption += " - " + strName;
}

CZentrickDoc* CQarvexConsoleView::GetProject() const
{
    // Null when the view's document is of another class or not there, so callers test the result
    // before they touch project data.
    return dynamic_cast<CZentrickDoc*>(GetBaseDocument());
}

int CQarvexConsoleView::GetBlockNumber() const
{
    CZentrickDoc* pProject = GetProject();
    return pProject ? QarvexBlockNumber(pProject->m_qarvexSystems, m_clsid) : 0;
}

// --- Binding ---------------------------------------------------------------------------------------

void CQarvexConsoleView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CZentrickDoc* pProject = GetProject();
    if (!pProject)
        return;
    // A number outside 0 to the count less one means no console was asked for, as when a layout is
    // being restored. The view then stays unbound until LoadViewData brings a class id.
    const int nSystem = pProject->m_nPendingConsoleSystem;
    if (nSystem < 0 || nSystem >= CountQarvexSystems())
        return;
    CLSID clsid{};
    if (SUCCEEDED(GetQarvexSystemClsid(nSystem, &clsid)))
        m_clsid = clsid;
    // The request is used up here, so that the next hardware console to open does not bind to the
    // same system by mistake.
    pProject->m_nPendingConsoleSystem = -1;
    if (!ConnectSystem())
        RequestClose();
}

void CQarvexConsoleView::RequestClose()
{
    // LoadViewData may still run before the posted close arrives. It skips ConnectSystem when this
    // flag is set, so the user does not get the same failure message twice.
    m_bCloseRequested = TRUE;
    // Posted rather than sent, because the caller is still inside a method of this view and a
    // close handled at once could destroy the view under it.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->PostMessage(WM_CLOSE);
}

BOOL CQarvexConsoleView::ConnectSystem()
{
    CZentrickDoc* pProject = GetProject();
    CSeq* pSeq = pProject ? pProject->GetSeq() : nullptr;
    if (!pSeq)
        return FALSE;
    // Each of the three helpers is made only when it is still missing, so a second call keeps the
    // existing one and its reference. The result is not tested here; a failed creation leaves the
    // pointer null, which LoadAutomationBlock and WriteBlocks check.
    if (!m_pAutomationDoc)
        CoCreateInstance(CLSID_AutomationDoc, nullptr, CLSCTX_INPROC_SERVER, IID_IAutomationDoc,
                         reinterpret_cast<void**>(&m_pAutomationDoc));
    if (!m_pTimeServer)
        m_pTimeServer = NewTimeServerForSeq(pSeq->GetTimeServer());
    if (!m_pRemoteMgr) {
        // Without a MIDI automation host of this class there is no manager, and the remote-control
        // block is then neither loaded nor saved.
        if (auto* pHost = dynamic_cast<CMidiAutomationHost*>(pSeq->GetMidiAutomationHost()))
            m_pRemoteMgr = std::make_unique<CRemoteControlMgr>(*pHost);
    }
    // A reference to the project's own list, so the push_back below changes it for every console
    // of the project.
    std::vector<CLSID>& systems = pProject->m_qarvexSystems;
    CSeqBagArray& bags = pSeq->GetBags();
    // The stored list is read only while the project has none in memory; after that the list in
    // memory is the one that counts.
    if (systems.empty())
        systems = ReadQarvexSystemList(bags);
    // New systems go to the end and an already listed one is not added twice, so the order of the
    // earlier entries stays as it was.
    if (std::find(systems.begin(), systems.end(), m_clsid) == systems.end()) {
        systems.push_back(m_clsid);
        WriteQarvexSystemList(bags, systems);
    }
    // Asked for only now, since the number is looked up from the project's list and m_clsid has to
    // be in it. Every block name below depends on this number.
    const int nNumber = GetBlockNumber();
    // The automation document is loaded before the remote-control block, because the manager's
    // Load is handed that document.
    LoadAutomationBlock(nNumber);
    LoadRemoteControlBlock(nNumber);
    // Comes after the load, so that it sees the groups the project saved.
    EnsureDefaultAutomationGroups(m_pAutomationDoc);
    if (!CreateStrips())
        return FALSE;
    // ReadBlocks applies saved strip data, so the strips have to exist by now.
    ReadBlocks();
    ShowBuiltStrips();
    SetTimer(kBindTimer, kBindMeterDelayMs);
    return TRUE;
}

void CQarvexConsoleView::ReportSystemFailure()
{
    const CString strName = SystemName(m_clsid);
    CString strText;
    // A class without a registered name is reported by its id, so that the message still tells
    // which system failed.
    if (strName.IsEmpty())
        strText.Format(LoadResString(nullptr, IDS_QARVEX_CLASS_FAILED), GuidToString(m_clsid).c_str());
    else
        strText.Format(LoadResString(nullptr, IDS_QARVEX_SYSTEM_FAILED), static_cast<const char*>(strName));
    MessageBox(GetSafeHwnd(), strText, LoadResString(nullptr, IDS_QARVEX_INIT_FAILED_CAPTION), MB_OK);
}

BOOL CQarvexConsoleView::CreateStrips()
{
    // A system that is already there is kept, with its single reference; only a missing one is
    // created.
    if (!m_pSystem &&
        FAILED(CoCreateInstance(m_clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQrvxSystem,
                                reinterpret_cast<void**>(&m_pSystem)))) {
        // IsBound, WriteBlocks and OnDestroyView all judge by this pointer, so a failed creation
        // must leave it null.
        m_pSystem = nullptr;
        ReportSystemFailure();
        return FALSE;
    }
    // The mixer takes the values the project kept before any strip reads them.
    LoadSystemState(GetBlockNumber());
    CreateChannelStrips();
    // Each new strip gets the meter settings at creation. On a restored view they already hold the
    // window record's values, because LoadViewData sets them before it calls ConnectSystem.
    CreateStripRow(TRUE, [this](CBaseConsoleStrip* pStrip) {
        pStrip->SetPlaybackMetering(m_play.nOn);
        pStrip->SetPeaksOnlyMetering(m_bPeaksOnly);
    });
    return TRUE;
}

void CQarvexConsoleView::CreateChannelStrips()
{
    // The meter tick runs on another thread under this lock. It is held across the bus strips too,
    // which CreateBusStrips expects of its caller.
    CSingleLock lock(&m_lock, TRUE);
    int nNumber = 0;
    IEnumQrvxChannels* pChannels = nullptr;
    if (SUCCEEDED(m_pSystem->EnumChannels(&pChannels)))
        ForEachEnumerated<IEnumQrvxChannels, IQrvxChannel>(pChannels, [&](IQrvxChannel* pChannel) {
            // Only the success of the call matters, not the state it returns: a channel that
            // cannot report its state gets no strip.
            DWORD dwState = 0;
            if (SUCCEEDED(pChannel->GetState(&dwState)))
                AppendStrip(new CConsoleChannelStrip(this, m_pSystem, pChannel, nNumber));
            // Counts skipped channels as well, so a strip's number is its position in the
            // hardware. If channel 1 of 0, 1 and 2 fails, the strips are numbered 0 and 2 and the
            // first bus gets 3.
            ++nNumber;
        });
    CreateBusStrips(nNumber);
}

void CQarvexConsoleView::CreateBusStrips(int nFirstNumber)
{
    // Bus numbers carry on from the channels: with 8 channels, numbered 0 to 7, the first bus is
    // 8.
    int nNumber = nFirstNumber;
    IEnumQrvxBuses* pBuses = nullptr;
    if (SUCCEEDED(m_pSystem->EnumBuses(&pBuses)))
        ForEachEnumerated<IEnumQrvxBuses, IQrvxBus>(pBuses, [&](IQrvxBus* pBus) {
            DWORD dwState = 0;
            if (SUCCEEDED(pBus->GetState(&dwState)))
                AppendStrip(new CConsoleQrvxBusStrip(this, GetBaseDocument(), pBus, m_pSystem, nNumber));
            ++nNumber;
        });
}

void CQarvexConsoleView::OpenOutputPatcher()
{
    // No test for a bound system is needed here or in OpenClockSource: both functions return FALSE
    // on a null system without opening a dialog.
    RunQrvxOutputPatcher(m_pSystem, this);
}

void CQarvexConsoleView::OpenClockSource()
{
    RunQarvexClockSources(m_pSystem, this);
}

// --- Blocks ----------------------------------------------------------------------------------------

HRESULT CQarvexConsoleView::LoadAutomationBlock(int nNumber)
{
    if (!m_pAutomationDoc)
        return E_UNEXPECTED;
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag = pBags ? FindConsoleBag(*pBags, QarvexBlockName(kQarvexAutoDocBag, nNumber).c_str()) : nullptr;
    // A system used for the first time in a project has no block yet. That is no error, and the
    // document keeps the content it was created with.
    if (!pBag)
        return S_OK;
    return LoadPersistFromBytes(m_pAutomationDoc, pBag->GetData(), pBag->GetSize());
}

HRESULT CQarvexConsoleView::LoadRemoteControlBlock(int nNumber)
{
    if (!m_pRemoteMgr)
        return E_POINTER;
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag =
        pBags ? FindConsoleBag(*pBags, QarvexBlockName(kQarvexRemoteMgrBag, nNumber).c_str()) : nullptr;
    if (!pBag || pBag->GetSize() == 0)
        return S_OK;
    // CMemFile works directly on the buffer it is given, so bytes is declared first and outlives
    // file.
    std::vector<BYTE> bytes(pBag->GetData(), pBag->GetData() + pBag->GetSize());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    // The status goes in as 21 and has to come back as 21; any other value is taken as a failed
    // load. WriteBlocks uses the same convention for Save.
    int nStatus = 21;
    m_pRemoteMgr->Load(&file, &nStatus, m_pAutomationDoc);
    return nStatus == 21 ? S_OK : E_FAIL;
}

void CQarvexConsoleView::LoadSystemState(int nNumber)
{
    CSeqBagArray* pBags = GetBags();
    const CSeqBag* pBag =
        pBags ? FindConsoleBag(*pBags, QarvexBlockName(kQarvexSystemStateBag, nNumber).c_str()) : nullptr;
    // A failed load is not reported and does not stop the binding; the strips then show whatever
    // values the system has.
    if (pBag && m_pSystem)
        LoadPersistFromBytes(m_pSystem, pBag->GetData(), pBag->GetSize());
}

void CQarvexConsoleView::ReadBlocks()
{
    const int nNumber = GetBlockNumber();
    CSeqBagArray* pBags = GetBags();
    if (!pBags)
        return;
    // An earlier project's version block has no number and goes once it was read.
    GUID version = kQarvexConsoleViewGuid;
    // The unnumbered block wins over the numbered one. With neither of them, or with one too short
    // for a GUID, version stays at the current id and nothing is migrated.
    if (const CSeqBag* pOld = FindConsoleBag(*pBags, kQarvexVersionBag)) {
        if (pOld->GetSize() >= GUID_BYTES && pOld->GetData())
            version = GuidFromBytes(pOld->GetData());
        // The id was copied out just above, because the block's data goes with the bag.
        pBags->RemoveBag(pOld, TRUE);
    } else if (const CSeqBag* pBag = FindConsoleBag(*pBags, QarvexBlockName(kQarvexVersionBag, nNumber).c_str())) {
        if (pBag->GetSize() >= GUID_BYTES && pBag->GetData())
            version = GuidFromBytes(pBag->GetData());
    }
    // Has to come before the chunks are read, since the reads below look only under the numbered
    // names.
    if (version == kQarvexConsoleViewGuidOld)
        MigrateQarvexBlocks(*pBags, m_clsid, nNumber);
    SetConsoleVersion(kQarvexConsoleViewGuid);
    // The groups of this system's consoles move into its automation document.
    ConvertConsoleGroups(m_pAutomationDoc, *pBags, CSeqConsoleGroupSong(*GetBaseDocument()->GetSeq()),
                         QarvexBlockName(kQarvexGroupsBag, nNumber).c_str());
    // The strip chunk is read, applied and then turned into the visible list, in that order.
    // LoadViewData repeats the last two steps once it has set the strip mode.
    ReadStripChunk(QarvexBlockName(kQarvexStripsBag, nNumber).c_str());
    ApplySavedStrips();
    RebuildVisibleList();
    ReadRemoteControlChunk(QarvexBlockName(kQarvexRemoteBag, nNumber).c_str());
    ReadControlChunk(QarvexBlockName(kQarvexConfigBag, nNumber).c_str());
}

void CQarvexConsoleView::WriteBlocks(BOOL bWithVersion)
{
    CSeqBagArray* pBags = GetBags();
    // Without a system nothing is written, so a console whose system could not be made leaves the
    // project's earlier blocks as they are.
    if (!pBags || !m_pSystem)
        return;
    const int nNumber = GetBlockNumber();
    // OnBeforeSave leaves the version out; OnDestroyView includes it.
    if (bWithVersion) {
        std::vector<BYTE> version(GUID_BYTES);
        GuidToBytes(kQarvexConsoleViewGuid, version.data());
        WriteConsoleBag(*pBags, QarvexBlockName(kQarvexVersionBag, nNumber).c_str(), version);
    }
    WriteStripChunk(QarvexBlockName(kQarvexStripsBag, nNumber).c_str());
    std::vector<BYTE> bytes;
    // A failed or empty save writes nothing, so the block already in the project stays.
    if (m_pAutomationDoc && SUCCEEDED(SavePersistToBytes(m_pAutomationDoc, bytes)) && !bytes.empty())
        WriteConsoleBag(*pBags, QarvexBlockName(kQarvexAutoDocBag, nNumber).c_str(), bytes);
    if (m_pRemoteMgr) {
        CMemFile file;
        int nStatus = 21;
        m_pRemoteMgr->Save(&file, &nStatus);
        // The length is taken before Detach, which leaves the file without its buffer.
        const auto nLength = static_cast<size_t>(file.GetLength());
        BYTE* pData = file.Detach();
        if (nStatus == 21 && nLength > 0)
            WriteConsoleBag(*pBags, QarvexBlockName(kQarvexRemoteMgrBag, nNumber).c_str(),
                            std::vector<BYTE>(pData, pData + nLength));
        // Detach handed the buffer over, so it is freed here whether or not it was written; free
        // accepts the null pointer of an empty file.
        free(pData);
    }
    WriteControlChunk(QarvexBlockName(kQarvexConfigBag, nNumber).c_str());
    // Saving the mixer's values clears its changed flag: the project now holds them.
    if (SUCCEEDED(SavePersistToBytes(m_pSystem, bytes)))
        WriteConsoleBag(*pBags, QarvexBlockName(kQarvexSystemStateBag, nNumber).c_str(), bytes);
}

void CQarvexConsoleView::OnBeforeSave()
{
    WriteBlocks(FALSE);
}

HRESULT CQarvexConsoleView::GetAutomationDocument(IUnknown** ppDoc)
{
    if (!ppDoc)
        return E_POINTER;
    *ppDoc = m_pAutomationDoc;
    // The output pointer has already been set to null in this case, so the caller does not keep a
    // stale one.
    if (!m_pAutomationDoc)
        return E_UNEXPECTED;
    m_pAutomationDoc->AddRef();
    return S_OK;
}

// --- Window record -----------------------------------------------------------------------------------

BOOL CQarvexConsoleView::SaveViewData(CFile* pFile)
{
    CQarvexWindowRecord record;
    GetFramePlacement(&record.placement);
    record.nPlaybackMeters = m_play.nOn;
    // The field nDisplayB carries the zoomable-controls setting, and nDisplayD further down the
    // m_record switch.
    record.nDisplayB = m_bZoomableControls;
    record.nPeaksOnly = m_bPeaksOnly;
    record.nMeterPeriodMs = static_cast<int>(kMeterPeriodMs);
    record.nStripMode = GetStripMode();
    record.nDisplayD = m_record.nOn;
    record.clsid = m_clsid;
    const std::vector<BYTE> bytes = WriteQarvexWindowRecord(record);
    return TryWriteRecordBytes(pFile, bytes.data(), static_cast<UINT>(bytes.size())) ? TRUE : FALSE;
}

BOOL CQarvexConsoleView::LoadViewData(CFile* pFile, REFGUID, DWORD cbData, BOOL)
{
    // Only a record of exactly the expected size is read; for any other size nothing in the view
    // changes.
    if (cbData != kQarvexWindowRecordBytes)
        return FALSE;
    std::vector<BYTE> bytes(cbData);
    CQarvexWindowRecord record;
    if (!ReadRecordBytes(pFile, bytes.data(), cbData) || !ReadQarvexWindowRecord(bytes.data(), cbData, record))
        return FALSE;
    // These settings go in before ConnectSystem runs below, because CreateStrips passes them on to
    // the new strips.
    m_play.nOn = record.nPlaybackMeters;
    m_bZoomableControls = record.nDisplayB ? TRUE : FALSE;
    m_bPeaksOnly = record.nPeaksOnly ? TRUE : FALSE;
    SetStripMode(record.nStripMode);
    // The record's system is taken only by a view that has none. A view already bound through the
    // pending number keeps its system and uses just the display settings.
    if (m_clsid == GUID_NULL)
        m_clsid = record.clsid;
    RestoreFramePlacement(record.placement);
    if (!m_bStripsCreated) {
        if (!m_bCloseRequested)
            ConnectSystem();
        // Binding failed here or earlier. The record itself was read correctly, so the result is
        // TRUE and the view goes away through the posted close.
        if (!m_bStripsCreated) {
            RequestClose();
            return TRUE;
        }
    }
    ApplySavedStrips();
    RebuildVisibleList();
    m_bSuspendScrollBars = TRUE;
    RecalcLayout(FALSE);
    m_bSuspendScrollBars = FALSE;
    ApplyMeterVisibility();
    return TRUE;
}

// --- Closing -----------------------------------------------------------------------------------------

void CQarvexConsoleView::OnDestroyView()
{
    CSeqBagArray* pBags = GetBags();
    if (m_pSystem && pBags) {
        std::vector<BYTE> clsid(GUID_BYTES);
        GuidToBytes(m_clsid, clsid.data());
        // This name has no number, unlike the blocks of WriteBlocks, so all hardware consoles of
        // the project share it.
        WriteConsoleBag(*pBags, kQarvexSystemClsidBag, clsid);
    }
    UnregisterInstance(GetBaseDocument());
    if (m_pSystem) {
        // The automation document is saved before its groups are detached, so the block still
        // describes them as they were in use.
        WriteBlocks(TRUE);
        DetachAutomationGroups(m_pAutomationDoc);
    }
    // May still be pending when the view closes within its first second.
    KillTimer(kBindTimer);
    StopMeterTimer();
    EnableStripMeters(FALSE);
    UnregisterActiveDocumentSink(this);
}

// --- Meters --------------------------------------------------------------------------------------------

void CQarvexConsoleView::OnMeterTimerReady()
{
    // A Windows timer repeats until it is killed, and this one is wanted once.
    KillTimer(kBindTimer);
    m_bMeterTimerReady = TRUE;
    UpdateMeterTimer(TRUE);
}

void CQarvexConsoleView::UpdateMeterTimer(BOOL bEnable)
{
    // Until the delay has passed every request is ignored, so activating the document in the first
    // second does not start the meters early. OnMeterTimerReady makes the call that counts.
    if (!m_bMeterTimerReady)
        return;
    // Either setting alone keeps the timer going: with playback meters off and peaks only on, it
    // still runs. With both off it stops, even when bEnable is TRUE.
    if (!bEnable || !m_bStripsCreated || !(m_play.nOn || m_bPeaksOnly)) {
        StopMeterTimer();
        return;
    }
    StartMeterTimer();
}

void CQarvexConsoleView::OnDocumentActivated(CDocument* pNew, CDocument* pOld)
{
    // A view of neither document is left alone. The new document is tested first, so if both are
    // the same the meters go on.
    if (GetDocument() == pNew)
        UpdateMeterTimer(TRUE);
    else if (GetDocument() == pOld)
        UpdateMeterTimer(FALSE);
}

void CQarvexConsoleView::RunMeterTick()
{
    // Caller holds the strip lock. Only the meters' data changes; the repaint is posted.
    if (!m_bStripsCreated)
        return;
    for (const SStripInfo* pInfo : m_visible) {
        // Strips hidden by their kind remain in m_visible and are passed over here.
        if (!pInfo->nKindHidden)
            pInfo->pStrip->UpdateMeters();
    }
}

// --- Menus, keys and commands ----------------------------------------------------------------------

void CQarvexConsoleView::ShowStripMenu(CBaseConsoleStrip* pStrip, int x, int y)
{
    CMenu menu;
    // LoadMenu builds a fresh menu on each call, so the items deleted below are back the next
    // time.
    if (!menu.LoadMenu(IDR_CONSOLE_STRIP_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    // Only hiding a strip applies to hardware strips: no track is inserted from here.
    while (pPopup->GetMenuItemCount() > 1)
        pPopup->DeleteMenu(1, MF_BYPOSITION);
    // Noted before the menu opens, because the command the menu sends carries an id but not the
    // strip it was opened on.
    SetContextStrip(pStrip);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

void CQarvexConsoleView::OnCharKey(UINT nChar)
{
    UINT nCommand = 0;
    switch (nChar) {
    case 'c':
    case 'C':
        nCommand = ID_QARVEX_CLOCK_SOURCE;
        break;
    case 'h':
    case 'H':
        nCommand = ID_QARVEX_RESET_HARDWARE;
        break;
    case 'o':
    case 'O':
        nCommand = ID_QARVEX_OUTPUT_PATCHER;
        break;
    case 'u':
    case 'U':
        nCommand = ID_QARVEX_UPDATE_CONTROLS;
        break;
    default:
        CZentConsoleView::OnCharKey(nChar);
        return;
    }
    // Posting sends the keys through the same command handlers as the menu, and a dialog opens
    // only after the key message is finished.
    PostMessage(WM_COMMAND, nCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CQarvexConsoleView::RefreshAllStrips()
{
    for (SStripInfo* pInfo : GetStripInfos()) {
        // Strips of other classes have no values to fetch this way and are skipped.
        if (auto* pStrip = dynamic_cast<CZentConsoleStrip*>(pInfo->pStrip))
            pStrip->RefreshFromHardware();
    }
}

void CQarvexConsoleView::ResetHardware()
{
    if (!m_pSystem || AfxMessageBox(IDS_QARVEX_RESET_QUESTION, MB_OKCANCEL) != IDOK)
        return;
    IPersistStreamInit* pInit = nullptr;
    // A system without this interface is not reset, but its strips are still refreshed. If InitNew
    // fails the method returns early and the strips keep what they show.
    if (SUCCEEDED(m_pSystem->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pInit))) && pInit) {
        const HRESULT hr = pInit->InitNew();
        pInit->Release();
        if (FAILED(hr))
            return;
    }
    RefreshAllStrips();
}

BOOL CQarvexConsoleView::IsSystemDirty() const
{
    if (!m_pSystem)
        return FALSE;
    IPersistStream* pPersist = nullptr;
    if (FAILED(m_pSystem->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&pPersist))) || !pPersist)
        return FALSE;
    const HRESULT hr = pPersist->IsDirty();
    pPersist->Release();
    // IsDirty answers S_FALSE for unchanged and S_OK for changed. A failure code also counts as
    // changed, so that values are reported as unsaved rather than lost in silence.
    return hr != S_FALSE;
}

void CQarvexConsoleView::NoteSolo(BOOL bOn, CConsoleChannelStrip* pCaller)
{
    // Strips are told only when Change returns true; otherwise the console-wide solo state stands
    // and there is nothing to pass on.
    if (!m_solo.Change(bOn != FALSE))
        return;
    const BOOL bActive = IsSoloActive();
    for (SStripInfo* pInfo : GetStripInfos()) {
        // Bus strips fail the cast and hear nothing. Every channel strip is called, pCaller too,
        // and gets pCaller so that it can recognise its own change.
        if (auto* pStrip = dynamic_cast<CConsoleChannelStrip*>(pInfo->pStrip))
            pStrip->OnConsoleSoloChanged(bActive, pCaller);
    }
}

// --- The view kind and the document's questions ----------------------------------------------------

CQarvexConsoleViewFactory::CQarvexConsoleViewFactory()
    : CViewKind({.guid = kQarvexConsoleViewGuid,
                 .hostId = kMDIHostId,
                 .pfnNewView = &NewView<CQarvexConsoleView>,
                 .pfnFrame = &NewFrame<CConsoleViewMDIFrame>,
                 .pfnFloatingFrame = &NewFrame<CConsoleViewFloatingFrame>,
                 .nIconId = IDI_QARVEX_CONSOLE,
                 .nNameId = ID_VIEW_QARVEX_CONSOLE,
                 // One console per hardware system, so several per project.
                 .bOnePerDocument = FALSE})
{
}

CQarvexConsoleViewFactory& GetQarvexConsoleViewFactory()
{
    // Built on the first call and shared by every view, as GetFactory returns its address.
    static CQarvexConsoleViewFactory s_factory;
    return s_factory;
}

void RefreshQarvexConsoles(CBaseDocument* pDoc)
{
    for (CQarvexConsoleView* pView : CQarvexConsoleView::FindViews(pDoc))
        pView->RefreshAllStrips();
}

BOOL ShowQarvexConsole(CBaseDocument* pDoc, int nSystem)
{
    CLSID clsid{};
    if (FAILED(GetQarvexSystemClsid(nSystem, &clsid)))
        return FALSE;
    for (CQarvexConsoleView* pView : CQarvexConsoleView::FindViews(pDoc)) {
        // A view waiting to close after a failed binding already has the class id but no system;
        // IsBound keeps it from being brought up.
        if (pView->IsBound() && pView->GetSystemClsid() == clsid) {
            pView->Show(0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL AreQarvexSystemsDirty(CBaseDocument* pDoc)
{
    const std::vector<CQarvexConsoleView*> views = CQarvexConsoleView::FindViews(pDoc);
    // Stops at the first system with unsaved values, and gives FALSE when the document has no
    // hardware console.
    return std::any_of(views.begin(), views.end(), [](CQarvexConsoleView* pView) { return pView->IsSystemDirty(); })
               ? TRUE
               : FALSE;
}
