/*
 * Runs the mixing page in a real parent window against songs built for each test. The page finds
 * the song through the active song lookup and exchanges its state with a MixingTabProps object. A
 * test therefore makes the song and sets the properties first, then activates the page, which
 * fills its controls, and reads the result from the controls or the properties. The track number
 * helpers are static and are tested without an active page.
 */
#include "plugins/ui/MixingPropPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "platform/base/CodePage.h"
#include "platform/base/TaskMem.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CtrlDefs.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "plugins/ui/resources.h"
#include "uikit/ActiveSong.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/resources.h"

namespace {

// Kept outside the fixture because the lookup lambda captures nothing. Null until MakeSong runs
// and again after TearDown.
CSeq* g_pMixingSong = nullptr;

struct CTrackSpec
{
    // Counted from 0, while the box shows one more: track 2 appears as "3: Guitar".
    int nNumber;
    int nPort;   // below 0 for an audio track
    const char* pszName;
};

class MixingPropPage : public testing::Test
{
protected:
    void SetUp() override
    {
        InitUiForTesting();
        RegisterUikitUiResources();
        RegisterPluginsUiResources();
        CBaseApp::CreateFonts(8, 0, 700);
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "plug-in", WS_POPUP | WS_VISIBLE, CRect(100, 100, 600, 400), nullptr, 0));
        // The lambda reads the pointer at each call, so it can be installed before there is a
        // song.
        SetActiveSongLookup([] { return g_pMixingSong; });
    }
    void TearDown() override
    {
        // The page goes before the parent that holds its window. The result is ignored, since a
        // page that is not active answers E_UNEXPECTED.
        m_page.Deactivate();
        m_parent.DestroyWindow();
        // Removed before the song is destroyed, so that no lookup can return a dead song.
        SetActiveSongLookup(nullptr);
        if (g_pMixingSong)
            CSeq::Destroy(g_pMixingSong);
        g_pMixingSong = nullptr;
        PumpUiEvents();
    }
    // Call it once per test: a second call would overwrite the only pointer to the first song.
    void MakeSong(const std::vector<CTrackSpec>& tracks)
    {
        g_pMixingSong = CSeq::Create();
        for (const CTrackSpec& spec : tracks)
            CTrack::Create(g_pMixingSong, spec.nNumber, spec.nPort)->SetName(spec.pszName);
    }
    void Activate()
    {
        const RECT rc{10, 10, 410, 210};
        ASSERT_EQ(S_OK, m_page.Activate(m_parent.m_hWnd, &rc, TRUE));
    }
    // Needs an active page, since the box is looked up in the page's window.
    std::vector<std::string> Entries()
    {
        auto* pCombo = static_cast<CComboBox*>(m_page.GetDlgItem(IDC_MIX_RETURN_TRACK));
        std::vector<std::string> entries;
        for (int i = 0; i < pCombo->GetCount(); ++i) {
            CString strEntry;
            pCombo->GetLBText(i, strEntry);
            entries.emplace_back(strEntry.c_str());
        }
        return entries;
    }
    int Selected() { return static_cast<CComboBox*>(m_page.GetDlgItem(IDC_MIX_RETURN_TRACK))->GetCurSel(); }

    CWnd m_parent;
    MixingTabProps m_props;
    // Holds the address of m_props, which is declared first and so outlives the page.
    CMixingPropPage m_page{&m_props};
};

} // namespace

// Audio tracks 0 and 2 around a MIDI track 1: entries for tracks 1 and 3 and the new track, in
// that order. The return track chosen before is selected; one that is no longer an audio track
// gives way to the new track, which the page stores.
TEST_F(MixingPropPage, TheReturnTrackBoxListsAudioTracksAndANewTrack)
{
    MakeSong({{0, -1, "Vox"}, {1, 0, "Piano"}, {2, -1, "Guitar"}});
    struct CCase { int nReturnBefore; int nSelected; int nReturnAfter; };
    // Return track 2 is the second entry and stays 2. Track 1 is MIDI and -1 is no track, so both
    // select the third entry, and the new track's number, 3, is stored.
    for (const CCase& c : {CCase{2, 1, 2}, CCase{0, 0, 0}, CCase{1, 2, 3}, CCase{-1, 2, 3}}) {
        SCOPED_TRACE(c.nReturnBefore);
        m_props.returnTrack.Set(c.nReturnBefore);
        Activate();
        EXPECT_EQ((std::vector<std::string>{"1: Vox", "3: Guitar", "4: <new>"}), Entries());
        EXPECT_EQ(c.nSelected, Selected());
        EXPECT_EQ(c.nReturnAfter, m_props.returnTrack.Get());
        // Each pass needs a fresh activation, because the page takes up the return track there.
        ASSERT_EQ(S_OK, m_page.Deactivate());
    }
}

// With a gap in the numbers the new track takes the first number no track uses.
TEST_F(MixingPropPage, TheNewTrackTakesAFreeNumber)
{
    MakeSong({{0, -1, "A"}, {1, -1, "B"}, {3, -1, "D"}});
    // Numbers 0, 1 and 3 are taken and the result is 4, one past the highest; the gap at 2 is not
    // filled. The box shows this as 5.
    EXPECT_EQ(4, CMixingPropPage::NewReturnTrackNumber(g_pMixingSong));
    Activate();
    EXPECT_EQ((std::vector<std::string>{"1: A", "2: B", "4: D", "5: <new>"}), Entries());
    EXPECT_EQ(4, m_props.returnTrack.Get());
}

// Only a submix send has a return track and a source to keep: choosing in-place mono disables
// and unchecks the keep-source box, and Apply stores the page's state.
TEST_F(MixingPropPage, InPlaceProcessingDisablesAndUnchecksKeepSource)
{
    MakeSong({{0, -1, "Vox"}, {1, -1, "Bass"}});
    // Starts from the mode in which both controls are enabled and the box is checked, so that the
    // click has something to change.
    m_props.mixMode.Set(kMixSubmixSend);
    m_props.returnTrack.Set(1);
    m_props.keepSource.Set(TRUE);
    Activate();
    EXPECT_TRUE(m_page.GetDlgItem(IDC_MIX_KEEP_SOURCE)->IsWindowEnabled());
    EXPECT_EQ(static_cast<UINT>(BST_CHECKED), m_page.IsDlgButtonChecked(IDC_MIX_KEEP_SOURCE));
    EXPECT_TRUE(m_page.GetDlgItem(IDC_MIX_RETURN_TRACK)->IsWindowEnabled());

    Click(m_page.GetDlgItem(IDC_MIX_IN_PLACE_MONO));
    PumpUiEvents();
    EXPECT_FALSE(m_page.GetDlgItem(IDC_MIX_KEEP_SOURCE)->IsWindowEnabled());
    EXPECT_EQ(static_cast<UINT>(BST_UNCHECKED), m_page.IsDlgButtonChecked(IDC_MIX_KEEP_SOURCE));
    EXPECT_FALSE(m_page.GetDlgItem(IDC_MIX_RETURN_TRACK)->IsWindowEnabled());
    EXPECT_FALSE(m_page.GetDlgItem(IDC_MIX_RETURN_LABEL)->IsWindowEnabled());

    ASSERT_EQ(S_OK, m_page.Apply());
    EXPECT_EQ(kMixInPlaceMono, m_props.mixMode.Get());
    EXPECT_FALSE(m_props.keepSource.Get());
    // The return track survives although its box is disabled; only the keep-source flag is reset.
    EXPECT_EQ(1, m_props.returnTrack.Get());
}

// The COM side: the answers a property frame relies on.
TEST_F(MixingPropPage, AnswersTheFrameAsAPropertyPage)
{
    MakeSong({{0, -1, "Vox"}});
    IPropertyPage* pPage = nullptr;
    ASSERT_EQ(S_OK, m_page.QueryInterface(IID_IPropertyPage, reinterpret_cast<void**>(&pPage)));
    EXPECT_EQ(static_cast<IPropertyPage*>(&m_page), pPage);
    pPage->Release();
    // Starts non-null, so the check below proves that a failed query clears the pointer.
    void* pOther = &m_page;
    EXPECT_EQ(E_NOINTERFACE, m_page.QueryInterface(IID_IPersistStream, &pOther));
    EXPECT_EQ(nullptr, pOther);

    EXPECT_EQ(E_POINTER, m_page.Activate(m_parent.m_hWnd, nullptr, TRUE));
    // Also shows that the refused call above did not leave the page active.
    EXPECT_EQ(E_UNEXPECTED, m_page.Deactivate());
    EXPECT_EQ(E_UNEXPECTED, m_page.Apply());

    PROPPAGEINFO info;
    ASSERT_EQ(S_OK, m_page.GetPageInfo(&info));
    ASSERT_NE(nullptr, info.pszTitle);
    EXPECT_EQ("Смешивание", Utf16ToUtf8(info.pszTitle));
    EXPECT_GT(info.size.cx, 0);
    EXPECT_EQ(nullptr, info.pszHelpFile);
    // GetPageInfo allocates the title, and the caller has to free it.
    CoTaskMemFree(info.pszTitle);

    Activate();
    // The refused SW_MAXIMIZE comes last, so the visibility check after the loop also shows that
    // it did not hide the page.
    for (const auto& [nCmd, hr] : {std::pair{SW_HIDE, S_OK}, std::pair{SW_SHOW, S_OK},
                                   std::pair{SW_SHOWNORMAL, S_OK}, std::pair{SW_MAXIMIZE, E_INVALIDARG}}) {
        SCOPED_TRACE(nCmd);
        EXPECT_EQ(hr, m_page.Show(static_cast<UINT>(nCmd)));
    }
    EXPECT_TRUE(m_page.IsWindowVisible());
    // S_OK means dirty, even though no control has been touched since activation.
    EXPECT_EQ(S_OK, m_page.IsPageDirty());
    EXPECT_EQ(E_NOTIMPL, m_page.Help(nullptr));
}

// The proposed return track: the first number that is free or whose track holds no clips.
TEST_F(MixingPropPage, TheProposedReturnTrackIsTheFirstWithoutClips)
{
    EXPECT_EQ(0, CMixingPropPage::DefaultReturnTrack(nullptr));
    MakeSong({{0, -1, "Drums"}, {1, -1, "Bass"}, {3, -1, "Pad"}});
    // All three tracks are still empty, so the first, 0, is proposed.
    EXPECT_EQ(0, CMixingPropPage::DefaultReturnTrack(g_pMixingSong));
    for (int nTrack : {0, 1})
        ASSERT_NE(nullptr, CStream::Create(g_pMixingSong->GetTrack(nTrack), 1, TRUE));
    // Tracks 0 and 1 now hold clips. Number 2 is unused and comes before the empty track 3.
    EXPECT_EQ(2, CMixingPropPage::DefaultReturnTrack(g_pMixingSong));
    ASSERT_NE(nullptr, CStream::Create(g_pMixingSong->GetTrack(3), 1, TRUE));
    CTrack::Create(g_pMixingSong, 2, -1);
    ASSERT_NE(nullptr, CStream::Create(g_pMixingSong->GetTrack(2), 1, TRUE));
    // Tracks 0 to 3 all exist and hold clips, so the next free number is 4.
    EXPECT_EQ(4, CMixingPropPage::DefaultReturnTrack(g_pMixingSong));
}
