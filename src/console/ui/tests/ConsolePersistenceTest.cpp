// What the console keeps with its project: its blocks in the song and its view data, through a
// save and a reopening in the running program, and the older remote-control block turned into
// connections.
#include "automation/MidiAutomationHost.h"
#include "automation/MidiInConnection.h"
#include "automation/RemoteControlMgr.h"
#include "automation/tests/InputConnectionKit.h"
#include "console/ConsoleProjectData.h"
#include "console/ui/tests/ConsoleProjectFixture.h"
#include "model/SeqBag.h"
#include "platform/base/CMemFile.h"
#include "shell/ui/ZentrickDocTemplate.h"

namespace {

class ConsolePersistence : public CConsoleProjectTest
{
protected:
    static CBaseConsoleStrip* TrackStrip(CZentConsoleView* pView, int nTrack)
    {
        for (SStripInfo* pInfo : pView->GetStripInfos()) {
            CBaseConsoleStrip* pStrip = pInfo->pStrip;
            if (pStrip->GetKind() <= kAudioTrackStrip && pStrip->GetTrackNumber() == nTrack)
                return pStrip;
        }
        return nullptr;
    }
    static SStripInfo* InfoOf(CZentConsoleView* pView, CBaseConsoleStrip* pStrip)
    {
        for (SStripInfo* pInfo : pView->GetStripInfos()) {
            if (pInfo->pStrip == pStrip)
                return pInfo;
        }
        return nullptr;
    }
    std::vector<BYTE> Bag(const char* pszName)
    {
        const CSeqBag* pBag = FindConsoleBag(m_pSeq->GetBags(), pszName);
        return pBag ? std::vector<BYTE>(pBag->GetData(), pBag->GetData() + pBag->GetSize()) : std::vector<BYTE>{};
    }
    // Saves the project, closes it and opens it again; the reopened console, or null.
    CZentConsoleView* SaveAndReopen()
    {
        const std::string strPath = GetConfigFolder() + "/console-state.wrk";
        if (!m_pDoc->DoSave(strPath.c_str(), TRUE))
            return nullptr;
        m_pDoc->OnCloseDocument();
        PumpUiEvents();
        m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
        if (!m_pDoc)
            return nullptr;
        m_pSeq = m_pDoc->GetSeq();
        PumpUiEvents();
        return dynamic_cast<CZentConsoleView*>(GetConsoleViewFactory().FindDocumentView(m_pDoc));
    }
    static SLegacyRemoteRecord LegacyRecord(int nType, int nController, int nNrpn, int nChannel, int nTrack)
    {
        SLegacyRemoteRecord record;
        record.nRemoteType = nType;
        record.controller[0] = nController;
        record.controller[2] = 119;
        record.nrpn[0] = nNrpn;
        record.feedbackPort[0] = -1;
        record.channel[0] = nChannel;
        record.nStripNumber = nTrack;
        record.nStripKind = kMidiTrackStrip;
        record.nControlId = kStripVolume;
        return record;
    }
};

} // namespace

TEST_F(ConsolePersistence, AReopenedProjectKeepsTheConsolesSettings)
{
    MakeSong(3);
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    // A project saved without a console has none of its blocks: the oldest version.
    EXPECT_EQ(kConsoleViewGuidV1, pView->GetConsoleVersion());
    pView->SetContextStrip(TrackStrip(pView, 1));
    pView->SendMessage(WM_COMMAND, ID_CONSOLE_HIDE_STRIP);
    pView->SendMessage(WM_COMMAND, ID_CONSOLE_SHOW_AUX);
    pView->SetPlayMeterStyle(3);
    pView->SetPlayMeterRange(42);
    pView->SetMainMeterTap(5);
    auto* pFader = dynamic_cast<CZentConsoleControl*>(TrackStrip(pView, 0)->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pFader);
    pFader->SetDefaultValue(33.0f);

    CZentConsoleView* pReopened = SaveAndReopen();
    ASSERT_NE(nullptr, pReopened);
    EXPECT_EQ(kConsoleViewGuid, pReopened->GetConsoleVersion());
    CBaseConsoleStrip* pHidden = TrackStrip(pReopened, 1);
    ASSERT_NE(nullptr, pHidden);
    EXPECT_EQ(0, InfoOf(pReopened, pHidden)->nVisible);
    EXPECT_EQ(1, InfoOf(pReopened, TrackStrip(pReopened, 0))->nVisible);
    EXPECT_EQ(0, pReopened->GetShowFlag(kAuxGroupStrip));
    EXPECT_EQ(1, pReopened->GetShowFlag(kMidiTrackStrip));
    // A playback style of peak and RMS comes back as peak.
    EXPECT_EQ(1, pReopened->GetPlayMeters().nStyle);
    EXPECT_EQ(42, pReopened->GetPlayMeters().nRange);
    EXPECT_EQ(5, pReopened->GetMainMeters().nTap);
    auto* pReopenedFader = dynamic_cast<CZentConsoleControl*>(TrackStrip(pReopened, 0)->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pReopenedFader);
    EXPECT_FLOAT_EQ(33.0f, pReopenedFader->GetDefaultValue());

    // Saving twice writes the same blocks.
    pReopened->WriteProjectData();
    const std::vector<BYTE> strips = Bag(kConsoleStripsBag);
    const std::vector<BYTE> controls = Bag(kConsoleControlsBag);
    pReopened->WriteProjectData();
    EXPECT_EQ(strips, Bag(kConsoleStripsBag));
    EXPECT_EQ(controls, Bag(kConsoleControlsBag));
    EXPECT_FALSE(strips.empty());
}

// Strip records go to the strip of their kind and number wherever it stands now; records of
// strips that no longer exist are dropped.
TEST_F(ConsolePersistence, StripRecordsAreMatchedByKindAndNumber)
{
    MakeSong(4);
    WriteConsoleBag(m_pSeq->GetBags(), kConsoleStripsBag,
                    WriteStripRecords({{2, kMidiTrackStrip, 0, 0, 42, 4, true}, {9, kMidiTrackStrip, 0, 0, 42, 4, true},
                                       {0, kMidiTrackStrip, 0, 1, 42, 4, true}}));
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CConsoleViewData data;
    const std::vector<BYTE> bytes = WriteConsoleViewData(data);
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    ASSERT_TRUE(pView->LoadViewData(&file, kConsoleViewGuid, static_cast<DWORD>(bytes.size()), FALSE));
    EXPECT_EQ(0, InfoOf(pView, TrackStrip(pView, 2))->nVisible);
    EXPECT_EQ(1, InfoOf(pView, TrackStrip(pView, 0))->nVisible);
    EXPECT_EQ(1, InfoOf(pView, TrackStrip(pView, 3))->nVisible);
}

// An older project's remote-control block: the record on track 0's fader becomes a connection
// that incoming controller 7 on channel 3 moves; the one with NRPN 1503 gets none. The block is
// gone afterwards; when a connection cannot be made the block keeps the records not restored.
TEST_F(ConsolePersistence, TheOlderRemoteControlBlockBecomesConnections)
{
    MakeSong(2);
    const SLegacyRemoteRecord bound = LegacyRecord(CBaseConsoleControl::kRemoteController, 7, 0, 2, 0);
    const SLegacyRemoteRecord unbound = LegacyRecord(CBaseConsoleControl::kRemoteNrpn, 0, 1503, 2, 1);
    WriteConsoleBag(m_pSeq->GetBags(), kConsoleLegacyRemoteBag, WriteLegacyRemoteRecords({bound, unbound}));
    CZentConsoleView* pView = Open();
    ASSERT_NE(nullptr, pView);
    auto* pHost = dynamic_cast<CMidiAutomationHost*>(m_pSeq->GetMidiAutomationHost());
    ASSERT_NE(nullptr, pHost);
    auto* pRemote = dynamic_cast<CRemoteControlMgr*>(pHost->GetRemoteControlMgr());
    ASSERT_NE(nullptr, pRemote);
    EXPECT_EQ(1, pRemote->GetCount());
    EXPECT_EQ(nullptr, FindConsoleBag(m_pSeq->GetBags(), kConsoleLegacyRemoteBag));
    auto* pFader = dynamic_cast<CZentConsoleControl*>(TrackStrip(pView, 0)->GetControl(kStripVolume));
    ASSERT_NE(nullptr, pFader);
    EXPECT_EQ(1503, dynamic_cast<CZentConsoleControl*>(TrackStrip(pView, 1)->GetControl(kStripVolume))
                        ->GetRemoteSettings()
                        .nrpn.Get());
    float fLow = 0.0f;
    float fHigh = 0.0f;
    pFader->GetRange(&fLow, &fHigh);
    Play(*pHost->GetMidiInConnectionMgr(), {0xB2, 7, 127});
    PumpUiEvents();
    EXPECT_FLOAT_EQ(fHigh, pFader->GetValue());

    // Track 1's fader without a parameter: its connection cannot be made.
    const SLegacyRemoteRecord failing = LegacyRecord(CBaseConsoleControl::kRemoteController, 9, 0, 4, 1);
    dynamic_cast<CZentConsoleControl*>(TrackStrip(pView, 1)->GetControl(kStripVolume))->Disconnect();
    WriteConsoleBag(m_pSeq->GetBags(), kConsoleLegacyRemoteBag, WriteLegacyRemoteRecords({unbound, failing}));
    pView->ReadRemoteControlChunk();
    EXPECT_EQ(WriteLegacyRemoteRecords({failing}), Bag(kConsoleLegacyRemoteBag));
    EXPECT_EQ(1, pRemote->GetCount());
}
