// A track the user deletes keeps its automation parameters while the deletion waits on the undo
// list, and the undo finds them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "app/tests/ProgramSongFiles.h"
#include "automation/MidiConnectionRecord.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/base/Paths.h"
#include "shell/ui/resources.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/resources.h"

namespace {

constexpr int kTracks = 40;

// kTracks tracks of one note each.
std::string WriteSong()
{
    std::vector<CSmfEvents> tracks(kTracks);
    for (int i = 0; i < kTracks; ++i) {
        tracks[static_cast<size_t>(i)].emplace_back(0, ShortMessage(0x90 + i % 16, 60, 100));
        tracks[static_cast<size_t>(i)].emplace_back(480, ShortMessage(0x80 + i % 16, 60, 0));
    }
    const std::string strPath = GetConfigFolder() + "/tracks-to-delete.mid";
    EXPECT_TRUE(WriteFile(QString::fromStdString(strPath), SmfBytes(1, 120, std::move(tracks))));
    return strPath;
}

// The parameters of track nTrack in the document.
int CountTrackParams(CAudAutomationDoc* pAutomation, int nTrack)
{
    int nCount = 0;
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        CParamDescription description;
        pParam->GetDescription(&description);
        nCount += description.type == kTrackTargetType && description.nIndex == nTrack ? 1 : 0;
        pParam->Release();
    }
    return nCount;
}

// The program started on the song, and the song's automation document.
class CProgramOnTheSong
{
public:
    CProgramOnTheSong()
    {
        m_pDoc = GetActiveProjectDoc();
        if (m_pDoc)
            m_pAutomation = CAudAutomationDoc::Of(m_pDoc->GetSeq()->GetAudDocument());
    }
    ~CProgramOnTheSong()
    {
        if (m_pAutomation)
            m_pAutomation->Release();
        m_program.Close();
    }

    bool IsReady() const { return m_program.IsStarted() && m_pAutomation; }
    CZentrickDoc* Doc() { return m_pDoc; }
    CAudAutomationDoc* Automation() { return m_pAutomation; }

    // Deletes the last track through the track view, as one step of the undo list.
    bool DeleteTheLastTrack()
    {
        auto* pFrame = FindAppView<CTrackViewFrame>();
        if (!pFrame)
            return false;
        CTrackView* pView = pFrame->GetTrackView();
        pView->SelectTrack(kTracks - 1, TRUE);
        pView->SendMessage(WM_COMMAND, ID_STRIP_DELETE_TRACK, 0);
        PumpUiEvents();
        return m_pDoc->GetSeq()->GetTrack(kTracks - 1) == nullptr;
    }
    void Command(UINT nId)
    {
        m_program.MainFrame()->SendMessage(WM_COMMAND, nId, 0);
        PumpUiEvents();
    }

private:
    CInProcessProgram m_program{WriteSong()};
    CZentrickDoc* m_pDoc = nullptr;
    CAudAutomationDoc* m_pAutomation = nullptr;
};

}   // namespace

TEST(DeletedTrackUndoProgram, ADeletedTrackKeepsItsParametersForTheUndo)
{
    CProgramOnTheSong program;
    ASSERT_TRUE(program.IsReady());
    ASSERT_TRUE(program.DeleteTheLastTrack());
    EXPECT_NE(0, CountTrackParams(program.Automation(), kTracks - 1));
    program.Command(ID_EDIT_UNDO);
    ASSERT_NE(nullptr, program.Doc()->GetSeq()->GetTrack(kTracks - 1));
    EXPECT_NE(0, CountTrackParams(program.Automation(), kTracks - 1));
}
