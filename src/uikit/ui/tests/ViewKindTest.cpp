/*
 * Checks CViewKind, which answers the framework's questions from one row of values, and
 * CKindFrame, which joins a frame class to a part whose hooks run around the frame's own handling.
 * The row test opens no window. The frame tests open a real view whose frame carries a recording
 * part, then compare the order of the noted hooks. The framework creates the part, so its log and
 * its refusal switch are static and must be reset before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "uikit/ui/KindFrame.h"
#include "uikit/ui/ViewKind.h"
#include "ViewTestKinds.h"

namespace {

const GUID kOlderGuid{0x12345678, 0x1234, 0x1234, {1, 1, 1, 1, 1, 1, 1, 1}};

// Makes the same class as NewFrame<CTestMDIFrame> but has an address of its own, so the test can
// tell which function was chosen.
CFrameWnd* NewFloating()
{
    return new CTestMDIFrame;
}

class CPlainView : public CView
{
protected:
    void OnDraw(CDC*) override {}
};

// A row answers the framework's questions; the frame follows the frame kind only where the kind
// has a floating frame.
TEST(ViewKind, AnswersFromItsRow)
{
    CViewKind floats({.guid = kKindAGuid,
                      .hostId = kKindBGuid,
                      .pfnNewView = &NewView<CPlainView>,
                      .pfnFrame = &NewFrame<CTestMDIFrame>,
                      .pfnFloatingFrame = &NewFloating,
                      .nIconId = 7,
                      .nNameId = 8,
                      .nHelpId = 9,
                      .bOnePerDocument = FALSE,
                      .pfnMatchesGUID = [](REFGUID guid, DWORD cbData) -> BOOL {
                          // The rule accepts one id at exactly one length: 60 matches and 61 does
                          // not.
                          return guid == kOlderGuid && cbData == 60;
                      }});
    // Leaves the optional fields out to test their defaults: one view per document, no floating
    // frame and no matching rule.
    CViewKind fixed({.guid = kKindCGuid, .hostId = GUID_NULL, .pfnNewView = &NewView<CPlainView>,
                     .pfnFrame = &NewFrame<CTestMDIFrame>});

    GUID guid{};
    floats.GetGUID(guid);
    EXPECT_EQ(kKindAGuid, guid);
    floats.GetHostId(guid);
    EXPECT_EQ(kKindBGuid, guid);
    EXPECT_EQ(7u, floats.GetIconId());
    EXPECT_EQ(8u, floats.GetNameId());
    EXPECT_EQ(9u, floats.GetHelpId());
    EXPECT_FALSE(floats.IsOnePerDocument());
    EXPECT_TRUE(fixed.IsOnePerDocument());

    struct CFrameCase { const char* szName; CViewKind* pKind; const GUID* pFrameKind; FrameClassFn expected; };
    const CFrameCase kFrames[] = {
        {"no frame kind", &floats, nullptr, &NewFrame<CTestMDIFrame>},
        {"the MDI kind", &floats, &kMDIFrameKind, &NewFrame<CTestMDIFrame>},
        {"the floating kind", &floats, &kFloatingFrameKind, &NewFloating},
        {"a kind that does not float", &fixed, &kFloatingFrameKind, &NewFrame<CTestMDIFrame>},
    };
    for (const CFrameCase& c : kFrames) {
        SCOPED_TRACE(c.szName);
        // Compares function addresses only; no frame is created.
        EXPECT_EQ(c.expected, c.pKind->GetFrameClass(c.pFrameKind));
    }

    // Without a rule only the kind's own id is its, at any length; a rule replaces that.
    EXPECT_TRUE(fixed.MatchesGUID(kKindCGuid, 0));
    EXPECT_TRUE(fixed.MatchesGUID(kKindCGuid, 999));
    EXPECT_FALSE(fixed.MatchesGUID(kKindAGuid, 0));
    EXPECT_TRUE(floats.MatchesGUID(kOlderGuid, 60));
    EXPECT_FALSE(floats.MatchesGUID(kOlderGuid, 61));
    EXPECT_FALSE(floats.MatchesGUID(kKindAGuid, 60));
}

constexpr UINT kPartCommand = 41001;
constexpr UINT kLateCommand = 41002;

// A frame part that notes which hooks the frame ran, in order.
class CRecordingPart : public CKindFramePart
{
public:
    explicit CRecordingPart(CFrameWnd& frame) : m_frame(frame) {}

    static inline std::vector<std::string> s_calls;
    // Makes the next frame's creation fail; it stays set until SetUp clears it.
    static inline bool s_bRefuse = false;

protected:
    int CreateFrame(LPCREATESTRUCT, const std::function<int()>& createBase)
    {
        // Returning -1 before createBase runs means the base window is never made, and nothing is
        // logged.
        if (s_bRefuse)
            return -1;
        s_calls.push_back("before create");
        const int nResult = createBase();
        // The handle tells whether the base really made a window, whatever result it returned.
        s_calls.push_back(m_frame.m_hWnd ? "after create" : "no window");
        return nResult;
    }
    BOOL RouteCommand(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*)
    {
        // Commands come through here with other notification codes too, so the code is checked as
        // well as the id. FALSE lets the frame and its view try next.
        if (nCode != CN_COMMAND || nID != kPartCommand)
            return FALSE;
        s_calls.push_back("part command");
        return TRUE;
    }
    BOOL RouteCommandLast(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*)
    {
        if (nCode != CN_COMMAND)
            return FALSE;
        // Takes any command that gets this far but logs an unexpected one under another name, so
        // the comparison of the log would fail.
        s_calls.push_back(nID == kLateCommand ? "late command" : "other late command");
        return TRUE;
    }
    void SizeFrame(UINT, int, int, const std::function<void()>& sizeBase)
    {
        s_calls.push_back("before size");
        // The base handles the size only when the part calls this, so leaving it out would skip
        // the frame's own layout.
        sizeBase();
        s_calls.push_back("after size");
    }
    void BeforeDestroy() { s_calls.push_back("destroy"); }

private:
    CFrameWnd& m_frame;
};

using CRecordingFrame = CKindFrame<CTestMDIFrame, CRecordingPart>;

class KindFrame : public ViewFrameworkFixture
{
protected:
    void SetUp() override
    {
        ViewFrameworkFixture::SetUp();
        CRecordingPart::s_calls.clear();
        CRecordingPart::s_bRefuse = false;
        // g_kindC is shared by the whole program, so this replacement lasts until TearDown
        // restores the plain frame. It has to be in place before the first Open, which creates the
        // frame.
        g_kindC.m_pfnMDIFrame = &NewFrame<CRecordingFrame>;
        ASSERT_TRUE(m_registry.Add(kKindCCommand, &g_kindC));
    }
    void TearDown() override
    {
        // Views close while the main frame and the document still exist; the base TearDown
        // destroys both.
        CloseAll();
        g_kindC.m_pfnMDIFrame = &NewFrame<CTestMDIFrame>;
        ViewFrameworkFixture::TearDown();
    }
};

TEST_F(KindFrame, TheFrameRunsThePartsHooksAroundItsBase)
{
    CTestView* pView = Open(kKindCCommand);
    ASSERT_NE(nullptr, pView);
    // The cast succeeds only if the kind's replaced frame function was used.
    auto* pFrame = dynamic_cast<CRecordingFrame*>(pView->GetParentFrame());
    ASSERT_NE(nullptr, pFrame);
    // The base frame is made, and sized, between the part's two steps.
    const auto& calls = CRecordingPart::s_calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("before create", calls.front());
    // Sizing during creation may add entries of its own, so only the first entry and the single
    // "after create" are checked, not the whole list.
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "after create"));

    // The part is asked first; what the frame and its view leave goes to the part last.
    CRecordingPart::s_calls.clear();
    // No view is registered under either id and the test frame handles neither, so any answer
    // comes from the part. The first is taken at once; the second is refused by RouteCommand and
    // comes back through RouteCommandLast.
    EXPECT_TRUE(pFrame->OnCmdMsg(kPartCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(pFrame->OnCmdMsg(kLateCommand, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"part command", "late command"}), CRecordingPart::s_calls);

    CRecordingPart::s_calls.clear();
    pFrame->MoveWindow(0, 0, 321, 234);
    PumpUiEvents();
    // One move may cause more than one size message, so the test asks for at least one pair and
    // checks only the two ends.
    ASSERT_GE(CRecordingPart::s_calls.size(), 2u);
    EXPECT_EQ("before size", CRecordingPart::s_calls.front());
    EXPECT_EQ("after size", CRecordingPart::s_calls.back());

    CRecordingPart::s_calls.clear();
    CloseAll();
    // Closing must run the destroy hook exactly once and no other hook.
    EXPECT_EQ(std::vector<std::string>{"destroy"}, CRecordingPart::s_calls);
}

TEST_F(KindFrame, APartThatRefusesLeavesNoView)
{
    CRecordingPart::s_bRefuse = true;
    EXPECT_EQ(nullptr, Open(kKindCCommand));
    // A null result alone could hide a leftover window, so the MDI client is searched as well.
    EXPECT_TRUE(ViewsTopFirst().empty());
}

} // namespace
