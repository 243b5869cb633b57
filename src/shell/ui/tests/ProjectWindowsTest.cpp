#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileio/SongFile.h"
#include "model/SeqBag.h"
#include "platform/base/MessageBox.h"
#include "shell/ui/ZentrickDoc.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "uikit/ui/ViewState.h"
#include "uikit/ui/tests/ViewTestKinds.h"
#include "ShellUiTestSupport.h"

namespace {

// Projects opened and saved through the project template, with windows of the test kinds.
class ProjectWindows : public ViewFrameworkFixture
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        // Projects are saved here without the application, which installs the writer when it
        // starts.
        InstallSongFileLink();
        ViewFrameworkFixture::SetUp();
    }
    void TearDown() override
    {
        for (CZentrickDoc* pDoc : GetOpenProjects())
            pDoc->OnCloseDocument();
        PumpUiEvents();
        ViewFrameworkFixture::TearDown();
    }

    // An empty path makes a new project.
    static CZentrickDoc* OpenProject(const std::string& strPath)
    {
        return dynamic_cast<CZentrickDoc*>(
            GetZentrickDocTemplate()->OpenDocumentFile(strPath.empty() ? nullptr : strPath.c_str()));
    }
    static CTestView* OpenAt(CZentrickDoc* pDoc, UINT nCommand, DWORD nValue, const CRect& rc)
    {
        auto* pView = dynamic_cast<CTestView*>(OpenDocumentView(pDoc, nCommand, FALSE));
        EXPECT_NE(nullptr, pView);
        if (!pView)
            return nullptr;
        pView->m_nValue = nValue;
        pView->GetMDIChildFrame()->MoveWindow(&rc);
        return pView;
    }
    // Saves the project with two windows, A (value 1) under B (value 2), and closes it; the
    // saved record is left in record.
    std::string SaveTwoWindows(std::vector<BYTE>& record)
    {
        CZentrickDoc* pDoc = OpenProject("");
        EXPECT_NE(nullptr, pDoc);
        OpenAt(pDoc, kKindACommand, 1, CRect(10, 10, 310, 210));
        OpenAt(pDoc, kKindBCommand, 2, CRect(40, 50, 440, 250));
        const std::string strPath = GetConfigFolder() + "/two.wrk";
        EXPECT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
        CSeqBag* pBag = nullptr;
        EXPECT_TRUE(pDoc->GetSeq()->GetBags().FindBag(kWindowInstanceBagName, &pBag));
        if (pBag)
            record.assign(pBag->GetData(), pBag->GetData() + pBag->GetSize());
        pDoc->OnCloseDocument();
        PumpUiEvents();
        return strPath;
    }
};

TEST_F(ProjectWindows, ASavedProjectReopensItsWindowsInPlaceAndInFront)
{
    CZentrickDoc* pDoc = OpenProject("");
    ASSERT_NE(nullptr, pDoc);
    CTestView* pA = OpenAt(pDoc, kKindACommand, 1, CRect(10, 10, 310, 210));
    OpenAt(pDoc, kKindBCommand, 2, CRect(40, 50, 440, 250));
    OpenAt(pDoc, kKindBCommand, 3, CRect(90, 20, 290, 320));
    ASSERT_NE(nullptr, pA);
    pA->GetMDIChildFrame()->MDIActivate();
    const std::vector<DWORD> order = ValuesTopFirst();
    ASSERT_EQ((std::vector<DWORD>{1, 3, 2}), order);
    std::vector<CRect> rects;
    for (CTestView* pView : ViewsTopFirst())
        rects.push_back(NormalRect(pView));
    const std::string strPath = GetConfigFolder() + "/windows.wrk";
    ASSERT_TRUE(pDoc->DoSave(strPath.c_str(), TRUE));
    pDoc->OnCloseDocument();
    PumpUiEvents();
    ASSERT_TRUE(ViewsTopFirst().empty());

    pDoc = OpenProject(strPath);
    ASSERT_NE(nullptr, pDoc);
    PumpUiEvents();
    EXPECT_EQ(order, ValuesTopFirst());
    std::vector<CRect> restored;
    for (CTestView* pView : ViewsTopFirst())
        restored.push_back(NormalRect(pView));
    EXPECT_EQ(rects, restored);
    // The project's own first frame opened after its windows and stays beneath them.
    ASSERT_FALSE(ViewsTopFirst().empty());
    EXPECT_EQ(ViewsTopFirst().front()->GetMDIChildFrame(), m_pMain->MDIGetActive());
    CWnd* pClient = CWnd::FromHandle(m_pMain->m_hWndMDIClient);
    CWnd* pBottom = nullptr;
    for (CWnd* pChild = pClient->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        pBottom = pChild;
    EXPECT_EQ(nullptr, FindAppView(pBottom));
    EXPECT_FALSE(pDoc->IsModified());
}

// Whatever the record holds, the project opens; the reader keeps the windows it can.
TEST_F(ProjectWindows, ProjectsWithoutWindowsOrWithADamagedRecordOpen)
{
    std::vector<BYTE> good;
    const std::string strPath = SaveTwoWindows(good);
    // Signature and current item, the first window (A), the second (B), the end chunk.
    constexpr size_t kWindowBytes = 40 + 20 + 48 + 24, kFirstKind = 40 + 40;
    ASSERT_EQ(60 + 2 * kWindowBytes, good.size());

    struct CCase
    {
        const char* pszName;
        bool bBlock;
        std::vector<BYTE> record;
        std::vector<DWORD> values;
    };
    std::vector<BYTE> unknownFirst = good;
    unknownFirst[kFirstKind] ^= 0xFF;
    std::vector<BYTE> noWindows(good.begin(), good.begin() + 40);
    noWindows.insert(noWindows.end(), good.end() - 20, good.end());
    const CCase cases[] = {
        {"an older file without the block", false, {}, {}},
        {"a project saved without windows", true, noWindows, {}},
        {"intact", true, good, {2, 1}},
        {"a window of an unknown kind", true, unknownFirst, {2}},
        {"cut inside the second window", true, std::vector<BYTE>(good.begin(), good.end() - 60), {1}},
        {"a bad signature", true, std::vector<BYTE>(good.begin() + 1, good.end()), {}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CZentrickDoc* pDoc = OpenProject("");
        ASSERT_NE(nullptr, pDoc);
        // Written as is: a plain write leaves the song's blocks as they are.
        if (c.bBlock) {
            CSeqBag* pBag = CSeqBag::Create();
            pBag->SetName(kWindowInstanceBagName);
            pBag->SetData(c.record.data(), static_cast<DWORD>(c.record.size()));
            ASSERT_TRUE(pDoc->GetSeq()->GetBags().AddBag(pBag));
        }
        ASSERT_TRUE(pDoc->OnSaveDocument(strPath.c_str()));
        pDoc->OnCloseDocument();
        PumpUiEvents();

        CMessageBoxScript boxes;
        pDoc = OpenProject(strPath);
        ASSERT_NE(nullptr, pDoc);
        PumpUiEvents();
        EXPECT_EQ(c.values, ValuesTopFirst());
        EXPECT_TRUE(boxes.GetCalls().empty());
        pDoc->OnCloseDocument();
        PumpUiEvents();
    }
}

} // namespace
