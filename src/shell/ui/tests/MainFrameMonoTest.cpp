// Mono playback from the main frame: with any main bus mono it puts every bus that has an
// interleave parameter back to stereo, else makes them all mono; checked while any bus is mono.
#include <gtest/gtest.h>

#include "foundation/ParamFormat.h"
#include "model/Seq.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudAutomationParam.h"
#include "platform/audioengine/AudDocument.h"
#include "platform/audioengine/DocParamCollection.h"
#include "platform/base/MessageBox.h"
#include "platform/ui/CCmdUI.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/MainFrame.h"
#include "shell/ui/ZentrickApp.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/resources.h"
#include "ShellUiTestSupport.h"

namespace {

// Keeps what an update handler gave.
struct CItemState : CCmdUI
{
    explicit CItemState(UINT nID) { m_nID = nID; }
    void Enable(BOOL bOn) override { bEnabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { this->nCheck = nCheck; }
    bool bEnabled = false;
    int nCheck = -1;
};

CItemState StateOf(CMainFrame* pFrame)
{
    CItemState state(ID_MONO_PLAYBACK);
    state.DoUpdate(pFrame, FALSE);
    return state;
}

// Gives main bus nBus an interleave parameter, as its strip's switch binds one.
void AddInterleaveParam(CAudDocument* pAudio, int nBus)
{
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(pAudio);
    ASSERT_NE(nullptr, pAutomation);
    IAutomationParam* pParam = nullptr;
    GUID id{};
    id.Data1 = 0x1000 + static_cast<DWORD>(nBus);
    ASSERT_EQ(S_OK, pAutomation->CreateParam(id, 0, &pParam));
    CParamDescription description;
    description.type = kMainBusOwnerClass;
    description.nIndex = nBus;
    description.paramId = PARAMKIND_BusInterleave;
    CAudAutomationParam::From(pParam)->SetDescription(description);
    pParam->Release();
    pAutomation->Release();
}

class MainFrameMono : public ::testing::Test
{
protected:
    void SetUp() override { InitShellUiForTesting(); }
    CMessageBoxScript m_boxes;
};

} // namespace

TEST_F(MainFrameMono, MonoPlaybackSwitchesEveryBusWithAnInterleaveParameter)
{
    CStartedApp started({});
    ASSERT_TRUE(started.bStarted);
    CMainFrame* pFrame = started.app.GetMainFrame();
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    CAudDocument* pAudio = pDoc->GetSeq()->GetAudDocument();
    ASSERT_NE(nullptr, pAudio);
    ASSERT_GE(pAudio->GetVirtualBusCount(), 3);
    AddInterleaveParam(pAudio, 0);
    AddInterleaveParam(pAudio, 1);
    EXPECT_TRUE(StateOf(pFrame).bEnabled);
    EXPECT_EQ(0, StateOf(pFrame).nCheck);

    pFrame->SendMessage(WM_COMMAND, ID_MONO_PLAYBACK, 0);
    EXPECT_EQ(1, pAudio->GetVirtualBusInterleave(0));
    EXPECT_EQ(1, pAudio->GetVirtualBusInterleave(1));
    EXPECT_EQ(2, pAudio->GetVirtualBusInterleave(2)) << "a bus without the parameter stays";
    EXPECT_EQ(1, StateOf(pFrame).nCheck);

    pFrame->SendMessage(WM_COMMAND, ID_MONO_PLAYBACK, 0);
    EXPECT_EQ(2, pAudio->GetVirtualBusInterleave(0));
    EXPECT_EQ(2, pAudio->GetVirtualBusInterleave(1));
    EXPECT_EQ(0, StateOf(pFrame).nCheck);

    // One bus made mono elsewhere (the console's switch): the command makes all stereo.
    ASSERT_TRUE(pAudio->SetVirtualBusInterleave(2, 1));
    EXPECT_EQ(1, StateOf(pFrame).nCheck);
    pFrame->SendMessage(WM_COMMAND, ID_MONO_PLAYBACK, 0);
    EXPECT_EQ(2, pAudio->GetVirtualBusInterleave(0));
    EXPECT_EQ(2, pAudio->GetVirtualBusInterleave(1));
    EXPECT_EQ(1, StateOf(pFrame).nCheck) << "the bus without a parameter is left mono";
    pDoc->SetModifiedFlag(FALSE);
    EXPECT_EQ(0, started.Close());
}
