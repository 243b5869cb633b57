#pragma once
// The piano roll's test world: the program started with the piano roll's view kind and a new
// project whose track 0 has a clip and plays on the virtual driver's first output, which
// records what it sends.
#include <gtest/gtest.h>

#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "engine/Transport.h"
#include "midiviews/ui/PianoRollFrame.h"
#include "midiviews/ui/PianoRollView.h"
#include "midiviews/ui/resources.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/ui/CDC.h"
#include "platform/ui/UiTesting.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "shell/ui/tests/ShellUiTestSupport.h"

inline const CViewKindRow kPianoRollKind[] = {{ID_VIEW_PIANO_ROLL, &GetPianoRollViewFactory()}};

class PianoRoll : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        WritePrivateProfileString("MIDI Output Devices", "0", "Virtual MIDI Out 1", "VMRSEQ.INI");
        WritePrivateProfileString("MIDI Output Devices", "MaxOutPort", "0", "VMRSEQ.INI");
        RegisterUndoActionResources();
        RegisterCommandUiResources();
        RegisterMidiViewsUiResources();
        SetViewKindTable(kPianoRollKind);
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
        ASSERT_NE(nullptr, FindOrCreateClipAt(m_pSeq, 0, 0, FALSE, FALSE, nullptr));
    }
    void TearDown() override
    {
        if (m_pStarted && m_pStarted->app.GetMainFrame())
        {
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        }
        m_pStarted.reset();
        SetViewKindTable({});
    }
    CPianoRollViewFrame* Open()
    {
        m_pDoc->OnCmdMsg(ID_VIEW_PIANO_ROLL, CN_COMMAND, nullptr, nullptr);
        PumpUiEvents();
        auto* pFrame = dynamic_cast<CPianoRollViewFrame*>(GetFocusedAppView());
        if (pFrame)
            pFrame->GetOwner()->MoveWindow(CRect(0, 0, 800, 600));
        PumpUiEvents();
        return pFrame;
    }
    // The track list shown, as H shows it: a frame sized out from its small new size gives the
    // room to its notes, and the track list keeps the width it had.
    static void ShowTrackList(CPianoRollViewFrame* pFrame)
    {
        int cx = 0;
        int cxMin = 0;
        pFrame->GetOuterSplitter().GetColumnInfo(1, cx, cxMin);
        if (cx == 0)
            pFrame->ToggleTrackPane();
        PumpUiEvents();
    }
    // A note inserted undoably into track nTrack's clip.
    void InsertNote(int nTrack, int nTick, int nDuration, int nKey)
    {
        CStream* pStream = FindOrCreateClipAt(m_pSeq, nTrack, 0, FALSE, TRUE, nullptr);
        ASSERT_NE(nullptr, pStream);
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nKey);
        event.SetVelocity(100);
        event.SetDuration(nDuration);
        ASSERT_TRUE(UndoableInsertEvent(pStream, pStream->FindEventAfterTick(nTick), event, nullptr));
    }
    static void Command(CPianoRollViewFrame* pFrame, UINT nID)
    {
        pFrame->GetOwner()->SendMessage(WM_COMMAND, nID, 0);
    }
    static COLORREF Pixel(CWnd* pWnd, int x, int y)
    {
        pWnd->UpdateWindow();
        PumpUiEvents();
        CClientDC dc(pWnd);
        return dc.GetPixel(x, y) & 0xFFFFFF;
    }

    // The middle of the row of nKey at nTicks.
    static QPoint NotePoint(CPianoRollView* pNotes, int nTicks, int nKey)
    {
        return QPoint(pNotes->XOfTicks(nTicks), (pNotes->GetTopPitch() - nKey) * pNotes->NoteHeight() + pNotes->NoteHeight() / 2);
    }
    CStream* FirstClip() const { return m_pSeq->GetTrack(0)->GetStreamArray().GetAt(0); }
    static CVirtualMidi& VirtualPorts() { return dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual(); }
    // (key, velocity) of every note message the first output sent since the last call.
    static std::vector<std::pair<int, int>> TakeSentNotes()
    {
        std::vector<std::pair<int, int>> notes;
        for (const CVirtualMidiMessage& m : VirtualPorts().GetSent(0))
            if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90)
                notes.emplace_back(m.bytes[1], m.bytes[2]);
        VirtualPorts().ClearSent(0);
        return notes;
    }
    // The project saved as a work file, without the file statistics chunk, which counts the
    // saves.
    std::string SavedSongBytes(const char* pszName)
    {
        const std::string strPath = GetConfigFolder() + "/" + pszName;
        EXPECT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
        std::ifstream file(strPath, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(file), {});
        const std::size_t nStats = bytes.find("FILESTATS");
        // The chunk: its mark 0x1A and length before the name, the name and data after.
        if (nStats != std::string::npos && nStats >= 5)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + nStats - 4);
            const std::size_t nLength = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
            bytes.erase(nStats - 5, 5 + nLength);
        }
        return bytes;
    }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};
