/*
 * Checks the stored form of a document's open windows: what saving writes, what reading it back
 * reopens and which damaged records are refused. The tests open views with known values and
 * rectangles, save them, copy the bytes out of the document's named bag, and read them back
 * through the document or, often after altering them, as bare bytes. Windows are stored bottom of
 * the z-order first while the lists of views and values run top first, so expected lists are the
 * reverse of the record. Closing the windows before a read makes those counted afterwards the ones
 * that the read opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/SeqBag.h"
#include "platform/base/Guid.h"
#include "platform/base/Paths.h"
#include "platform/ui/SystemMetrics.h"
#include "uikit/ui/ViewState.h"
#include "ViewTestKinds.h"
#include "platform/testing/Corpus.h"

namespace {

// Gives the tests the record as plain bytes, so that they can check or damage exact offsets.
class WindowRecord : public ViewFrameworkFixture
{
protected:
    // Copies the bytes out of the bag, so the result does not depend on what later happens to the
    // document. Without such a bag the vector is empty, so callers check the size or read the
    // record before they index it.
    std::vector<BYTE> StoredRecord()
    {
        CSeqBag* pBag = nullptr;
        if (!m_pDoc->GetSeq()->GetBags().FindBag(kWindowInstanceBagName, &pBag))
            return {};
        return std::vector<BYTE>(pBag->GetData(), pBag->GetData() + pBag->GetSize());
    }
    // The value identifies the window after a restore, and the rectangle is given to the frame,
    // not to the view inside it. A failed open counts as a test failure and returns null, so a
    // caller that uses the pointer has to check it first.
    CTestView* OpenAt(UINT nCommand, DWORD nValue, const CRect& rc)
    {
        CTestView* pView = Open(nCommand, FALSE);
        EXPECT_NE(nullptr, pView);
        if (!pView)
            return nullptr;
        pView->m_nValue = nValue;
        pView->GetMDIChildFrame()->MoveWindow(&rc);
        return pView;
    }
    // Writes the low byte first: 0x7FFFFFFF becomes FF FF FF 7F. The vector is not grown, so nAt +
    // 4 must not exceed its size.
    static void PutDword(std::vector<BYTE>& bytes, size_t nAt, DWORD dwValue)
    {
        for (int i = 0; i < 4; ++i)
            bytes[nAt + i] = BYTE(dwValue >> (8 * i));
    }
};

// The smallest record: a signature of 16 bytes, the current-item chunk at 16 (kind 16, length 4,
// value 4) and the end chunk at 40, whose length is 0. That makes 16 + 24 + 20 = 60 bytes.
TEST_F(WindowRecord, AProjectWithoutWindowsStoresSignatureCurrentItemAndEnd)
{
    m_pDoc->m_nCurrentItem = 3;
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    const std::vector<BYTE> bytes = StoredRecord();
    ASSERT_EQ(60u, bytes.size());
    EXPECT_EQ(kWindowRecordSignature, GuidFromBytes(&bytes[0]));
    EXPECT_EQ(kCurrentItemChunk, GuidFromBytes(&bytes[16]));
    EXPECT_EQ(4, bytes[32]);
    EXPECT_EQ(3, bytes[36]);
    EXPECT_EQ(kEndChunk, GuidFromBytes(&bytes[40]));
    EXPECT_EQ(0, bytes[56] | bytes[57] | bytes[58] | bytes[59]);
}

TEST_F(WindowRecord, ThreeViewsOfTwoKindsReopenInPlaceAndInZOrder)
{
    CTestView* pA = OpenAt(kKindACommand, 1, CRect(10, 10, 310, 210));
    OpenAt(kKindBCommand, 2, CRect(40, 50, 440, 250));
    CTestView* pB3 = OpenAt(kKindBCommand, 3, CRect(90, 20, 290, 320));
    ASSERT_TRUE(pA && pB3);
    // Opening leaves the order 3, 2, 1 from the top. Raising A makes it 1, 3, 2, which differs
    // from both the opening order and its reverse, so a restore that ignores the z-order cannot
    // pass.
    pA->GetMDIChildFrame()->MDIActivate();    // A on top, then B3, then B2
    const std::vector<DWORD> order = ValuesTopFirst();
    ASSERT_EQ((std::vector<DWORD>{1, 3, 2}), order);
    std::vector<CRect> rects;
    for (CTestView* pView : ViewsTopFirst())
        rects.push_back(NormalRect(pView));
    m_pDoc->m_nCurrentItem = 6;
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    // Header, chunk header, 48 bytes of view data, 24 bytes of MDI frame record per window.
    EXPECT_EQ(60u + 3 * (40 + 20 + 48 + 24), StoredRecord().size());

    // Cleared so that the 6 expected below can only come from the record. The windows stay open
    // here, so the equal lists also show that a restore replaces them instead of adding a second
    // set.
    m_pDoc->m_nCurrentItem = 0;
    ASSERT_TRUE(RestoreWindowState(m_pDoc));
    PumpUiEvents();
    EXPECT_EQ(order, ValuesTopFirst());
    std::vector<CRect> restored;
    for (CTestView* pView : ViewsTopFirst())
        restored.push_back(NormalRect(pView));
    EXPECT_EQ(rects, restored);
    EXPECT_EQ(6, m_pDoc->m_nCurrentItem);
    EXPECT_TRUE(HasSingleView(m_pDoc, kKindACommand));
    EXPECT_EQ(ViewsTopFirst().front()->GetMDIChildFrame(), m_pMain->MDIGetActive());
}

TEST_F(WindowRecord, AWindowOfAnUnknownKindIsSkippedAndTheLaterOnesRestored)
{
    CViewFactoryRegistry withC;
    withC.Add(kKindACommand, &g_kindA);
    withC.Add(kKindBCommand, &g_kindB);
    withC.Add(kKindCCommand, &g_kindC);
    ASSERT_TRUE(SetViewFactoryRegistry(&withC));
    OpenAt(kKindBCommand, 2, CRect(0, 0, 200, 100));
    // The kind that will be unknown lies between the two others in the record, so the reader has
    // to skip exactly its bytes to find the window of kind A behind it.
    OpenAt(kKindCCommand, 9, CRect(20, 20, 220, 120));
    OpenAt(kKindACommand, 1, CRect(40, 40, 240, 140));
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    CloseAll();

    // From here on kind C is unknown to the reader, although its window is in the stored record.
    ASSERT_TRUE(SetViewFactoryRegistry(&m_registry));
    EXPECT_TRUE(ReadRecord(StoredRecord()));
    EXPECT_EQ((std::vector<DWORD>{1, 2}), ValuesTopFirst());
}

// A kind that no command opens comes after the commanded kinds, is never reached by a command
// id, and its windows reopen from the record like any other's.
TEST_F(WindowRecord, AKindWithoutACommandIsRestoredByItsGuid)
{
    CViewFactoryRegistry registry;
    ASSERT_TRUE(registry.Add(0, &g_kindC));
    ASSERT_TRUE(registry.Add(kKindBCommand, &g_kindB));
    ASSERT_TRUE(registry.Add(kKindACommand, &g_kindA));
    // A second entry without a command is refused, and the count stays at 3. The kinds were added
    // as C, B, A but are listed as A, B, C.
    EXPECT_FALSE(registry.Add(0, &g_kindC));
    ASSERT_EQ(3, registry.GetCount());
    EXPECT_EQ(&g_kindA, registry.GetAt(0));
    EXPECT_EQ(&g_kindB, registry.GetAt(1));
    EXPECT_EQ(&g_kindC, registry.GetAt(2));
    EXPECT_EQ(nullptr, registry.Lookup(0));
    ASSERT_TRUE(SetViewFactoryRegistry(&registry));
    EXPECT_EQ(nullptr, OpenDocumentView(m_pDoc, 0, FALSE));

    // Command id 0 finds no factory, so the view has to be opened through the factory itself.
    auto* pC = dynamic_cast<CTestView*>(g_kindC.OpenView(m_pDoc, nullptr));
    ASSERT_NE(nullptr, pC);
    pC->m_nValue = 9;
    pC->GetMDIChildFrame()->MoveWindow(CRect(20, 20, 220, 120));
    OpenAt(kKindACommand, 1, CRect(40, 40, 240, 140));
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    CloseAll();
    ASSERT_TRUE(ViewsTopFirst().empty());

    ASSERT_TRUE(RestoreWindowState(m_pDoc));
    PumpUiEvents();
    EXPECT_EQ((std::vector<DWORD>{1, 9}), ValuesTopFirst());
    ASSERT_EQ(2u, ViewsTopFirst().size());
    EXPECT_EQ(CRect(20, 20, 220, 120), NormalRect(ViewsTopFirst()[1]));
    CloseAll();
    // The registry set above is a local of this test, so the fixture's own is put back before it
    // goes out of scope.
    ASSERT_TRUE(SetViewFactoryRegistry(&m_registry));
}

// The item is 2 when the layout is saved and 5 when it is loaded. It must still be 5 afterwards,
// unlike in a project restore, which brings the stored item back.
TEST_F(WindowRecord, ALayoutFileLeavesTheCurrentItemAlone)
{
    OpenAt(kKindACommand, 4, CRect(0, 0, 200, 100));
    m_pDoc->m_nCurrentItem = 2;
    const std::string strPath = GetConfigFolder() + "/test.lay";
    ASSERT_TRUE(SaveLayoutFile(m_pDoc, strPath.c_str()));
    EXPECT_FALSE(SaveLayoutFile(m_pDoc, (GetConfigFolder() + "/missing/test.lay").c_str()));
    CloseAll();
    m_pDoc->m_nCurrentItem = 5;
    ASSERT_TRUE(LoadLayoutFile(m_pDoc, strPath.c_str()));
    EXPECT_EQ(5, m_pDoc->m_nCurrentItem);
    ASSERT_EQ(1u, ViewsTopFirst().size());
    EXPECT_TRUE(ViewsTopFirst()[0]->m_loads.at(0).bFromLayout);
    EXPECT_FALSE(LoadLayoutFile(m_pDoc, (GetConfigFolder() + "/none.lay").c_str()));
}

TEST_F(WindowRecord, AWindowWithNothingToKeepIsLeftOutAndTheOthersKept)
{
    CTestView* pNothing = OpenAt(kKindACommand, 1, CRect(10, 10, 310, 210));
    OpenAt(kKindBCommand, 2, CRect(40, 50, 440, 250));
    ASSERT_NE(nullptr, pNothing);
    // This window is the lower of the two, so its turn to be written comes first and the kept
    // window has to follow as if it had not been there.
    pNothing->m_bKeepNothing = true;
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    CloseAll();
    // The record ends right after the window kept: nothing of the left-out one trails it.
    const std::vector<BYTE> bytes = StoredRecord();
    ASSERT_TRUE(ReadRecord(bytes));
    EXPECT_EQ((std::vector<DWORD>{2}), ValuesTopFirst());
    // The end chunk takes the last 20 bytes, 16 of kind and 4 of length, so its kind must start
    // there.
    EXPECT_EQ(kEndChunk, GuidFromBytes(&bytes[bytes.size() - 20]));
}

TEST_F(WindowRecord, AViewThatRefusesItsStateEndsTheRestoreKeepingTheWindowsBefore)
{
    OpenAt(kKindBCommand, 2, CRect(0, 0, 200, 100));
    OpenAt(kKindACommand, 1, CRect(40, 40, 240, 140));
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    CloseAll();
    const std::vector<BYTE> bytes = StoredRecord();
    // The second window's view refuses.
    std::vector<BYTE> oneGood(bytes.begin(), bytes.begin() + 40 + 132);
    // The cut record has 172 bytes: signature, current item and one whole window. That window
    // opens and stays, and the answer is FALSE because nothing follows it.
    CTestView::s_bFailLoad = false;
    EXPECT_FALSE(ReadRecord(oneGood));
    EXPECT_EQ(1u, ViewsTopFirst().size());
    CloseAll();
    // Now the first view read already refuses its state, so no window may remain.
    CTestView::s_bFailLoad = true;
    EXPECT_FALSE(ReadRecord(bytes));
    PumpUiEvents();
    EXPECT_TRUE(ViewsTopFirst().empty());
}

// Restoring runs from the bottom up, so the first B takes its stored place and the second finds it
// occupied by its own kind. With a frame of 4 and a caption of 19 the step is 23, and the second B
// lands at (53, 53, 353, 253).
TEST_F(WindowRecord, RestoredWindowsStepAsideFromTheirKindAndKeepTheirCaptionsReachable)
{
    const CRect rcSame(30, 30, 330, 230);
    OpenAt(kKindBCommand, 1, rcSame);
    OpenAt(kKindBCommand, 2, rcSame);
    OpenAt(kKindACommand, 3, CRect(-900, -700, -600, -500));
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    ASSERT_TRUE(RestoreWindowState(m_pDoc));
    PumpUiEvents();
    std::vector<CRect> rects;
    for (CTestView* pView : ViewsTopFirst())
        rects.push_back(NormalRect(pView));
    ASSERT_EQ(3u, rects.size());
    const int nCaption = GetSystemMetrics(SM_CYCAPTION);
    const int dx = GetSystemMetrics(SM_CXFRAME) + nCaption, dy = GetSystemMetrics(SM_CYFRAME) + nCaption;
    // Top first: A, then the second B, which found the first at its stored place.
    EXPECT_EQ(rcSame, rects[2]);
    EXPECT_EQ(CRect(rcSame.left + dx, rcSame.top + dy, rcSame.right + dx, rcSame.bottom + dy), rects[1]);
    const int nFrame = GetSystemMetrics(SM_CYFRAME);
    // The stored rectangle lies wholly above and to the left of the visible area. It keeps its
    // size of 300 x 200 and is moved until only the frame's thickness is outside: with a frame of
    // 4, (-4, -4, 296, 196).
    EXPECT_EQ(CRect(-nFrame, -nFrame, 300 - nFrame, 200 - nFrame), rects[0]);
}

// Damaged and unusual records: a damaged one answers FALSE without reading past its bytes
// (each is held in a block of exactly its size); the windows before the damage stay.
TEST_F(WindowRecord, EveryTruncationOfARecordIsRefused)
{
    OpenAt(kKindACommand, 1, CRect(0, 0, 200, 100));
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    const std::vector<BYTE> bytes = StoredRecord();
    ASSERT_EQ(60u + 132, bytes.size());
    // Runs from the empty record to the one lacking only its last byte. A cut in the end chunk,
    // from 172 bytes on, comes after a whole window, which may stay open, so the windows are
    // closed on each pass.
    for (size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        CloseAll();
        EXPECT_FALSE(ReadRecord(std::vector<BYTE>(bytes.begin(), bytes.begin() + n)));
    }
    CloseAll();
    // The uncut record is accepted, so the refusals above come from the cuts alone.
    EXPECT_TRUE(ReadRecord(bytes));
}

TEST_F(WindowRecord, DamagedAndNewerRecords)
{
    OpenAt(kKindACommand, 1, CRect(0, 0, 200, 100));
    ASSERT_TRUE(SaveWindowState(m_pDoc));
    // The window takes bytes 40 to 171 of 192: its header from 40, with the frame kind at 64; the
    // view's kind at 80, its length at 96 and its 48 bytes of data at 100; the frame record at
    // 148, with the version at 164. The end chunk starts at 172.
    const std::vector<BYTE> good = StoredRecord();
    // Offsets in the one-window record.
    constexpr size_t kItemLength = 32, kHeader = 40, kHeaderKind = 64, kViewLength = 96, kFrameVersion = 148 + 16;

    // bResult is the expected answer of the read, and nWindows the number of windows open after
    // it. A refused record may still leave one open.
    struct CCase
    {
        const char* pszName;
        std::vector<BYTE> bytes;
        BOOL bResult;
        size_t nWindows;
    };
    std::vector<CCase> cases;
    // Changes a fresh copy of the intact record, so the damage of one case does not reach the
    // next.
    auto with = [&](auto change) {
        std::vector<BYTE> bytes = good;
        change(bytes);
        return bytes;
    };
    cases.push_back({"intact", good, TRUE, 1});
    cases.push_back({"bad signature", with([](auto& b) { b[0] ^= 1; }), FALSE, 0});
    cases.push_back({"current item of 5 bytes", with([&](auto& b) { PutDword(b, kItemLength, 5); }), FALSE, 0});
    // In 32 bits 100 + 0xFFFFFFF0 wraps round to 84, which looks like a place inside the record.
    // The length has to be compared with the bytes that are left, not added to the position.
    cases.push_back({"view length past the end", with([&](auto& b) { PutDword(b, kViewLength, 0xFFFFFFF0); }), FALSE, 0});
    // 192 - 100 = 92, so the view's data takes in the frame record and the end chunk as well. The
    // length itself fits, so the window opens, but no end chunk is left to find.
    cases.push_back({"view length to the end", with([&](auto& b) { PutDword(b, kViewLength, DWORD(b.size() - 100)); }), FALSE, 1});
    cases.push_back({"view length one short", with([&](auto& b) { PutDword(b, kViewLength, 47); }), FALSE, 1});
    // Skipping an unknown kind relies on its length too, so that path needs the same bounds check.
    cases.push_back({"unknown kind past the end", with([&](auto& b) {
                         b[kViewLength - 16] ^= 0xFF;
                         PutDword(b, kViewLength, 0x7FFFFFFF);
                     }), FALSE, 0});
    cases.push_back({"unknown kind", with([&](auto& b) { b[kViewLength - 16] ^= 0xFF; }), TRUE, 0});
    cases.push_back({"newer frame record version", with([&](auto& b) { PutDword(b, kFrameVersion, 9); }), TRUE, 1});
    cases.push_back({"unknown frame kind in the header", with([&](auto& b) { b[kHeaderKind] ^= 0xFF; }), TRUE, 1});
    cases.push_back({"no end chunk", std::vector<BYTE>(good.begin(), good.end() - 20), FALSE, 1});
    // Removes bytes 40 to 79, so the view chunk follows the current item directly. The window must
    // still open.
    cases.push_back({"view chunk without a window header", with([&](auto& b) {
                         b.erase(b.begin() + kHeader, b.begin() + kHeader + 40);
                     }), TRUE, 1});
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        CloseAll();
        EXPECT_EQ(c.bResult, ReadRecord(c.bytes));
        PumpUiEvents();
        EXPECT_EQ(c.nWindows, ViewsTopFirst().size());
    }
}

} // namespace

// The corpus of records (seeds and every record that once failed a reader): each reads or is
// refused, never reading past its bytes (the ASan build of these tests checks that). The seeds
// the framework wrote ("windows-*": windows of each kind, maximized, minimized) reopen their
// windows, so the corpus reaches the views' own readers and not only the record's frame.
TEST_F(WindowRecord, EveryCorpusRecordReadsOrIsRefused)
{
    const std::vector<CCorpusFile> files = ReadCorpus("src/uikit/ui/tests/window-record-corpus");
    int nWritten = 0;
    for (const CCorpusFile& file : files) {
        SCOPED_TRACE(file.strName);
        const bool bWritten = file.strName.starts_with("windows-");
        nWritten += bWritten;
        // Reads the record once as a project's and once as a layout's, as views are told which of
        // the two it is.
        for (BOOL bFromLayout : {FALSE, TRUE}) {
            const BOOL bRead = ReadRecord(std::vector<BYTE>(file.bytes.begin(), file.bytes.end()), bFromLayout);
            if (bWritten) {
                EXPECT_TRUE(bRead);
                EXPECT_FALSE(ViewsTopFirst().empty());
            }
            // Windows left over would satisfy the check for reopened windows in the next pass.
            CloseAll();
        }
    }
    // Without this the test would pass with no framework-written record found, for instance after
    // the files were renamed.
    EXPECT_GT(nWritten, 0);
}
