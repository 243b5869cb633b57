// The system-exclusive and remote-control list views in the started program: their rows, the
// bank commands and their messages, and the sends through the virtual driver's first output.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineIni.h"
#include "engine/MidiPort.h"
#include "engine/Transport.h"
#include "model/SysxBank.h"
#include "platform/seqdriver/SeqCore.h"
#include "platform/seqdriver/VirtualMidi.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CtrlDefs.h"
#include "shell/ui/AppProgress.h"
#include "shell/ui/CanDoCmdUI.h"
#include "shell/ui/DocumentAutomation.h"
#include "shell/ui/MainFrame.h"
#include "uikit/ui/BaseApp.h"
#include "views/ui/RemoteControlView.h"
#include "views/ui/SysxResources.h"
#include "views/ui/SysxView.h"
#include "AuxViewTestSupport.h"

namespace {

// A block of nSize bytes, one message F0 ... F7.
std::vector<BYTE> SysxBytes(size_t nSize)
{
    std::vector<BYTE> bytes(nSize, 0x11);
    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}

size_t BytesSent()
{
    size_t nBytes = 0;
    for (const CVirtualMidiMessage& message : dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().GetSent(0))
        nBytes += message.bytes.size();
    return nBytes;
}

class SysxViewTest : public AuxViewTest
{
protected:
    void SetUp() override
    {
        AuxViewTest::SetUp();
        ASSERT_TRUE(AddOutputPort("Virtual MIDI Out 1"));
        m_nPort = GetHardwareOutPortCount() - 1;
        dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().ClearSent(0);
        // No pauses between pieces: the tests send many.
        WriteEngineIniInt("SysxDelayAfterF7", 0);
        WriteEngineIniInt("SysxSendPacketSize", 7000);
    }
    void TearDown() override
    {
        WriteEngineIniInt("SysxDelayAfterF7", 1);
        WriteEngineIniInt("SysxSendPacketSize", 1024);
        AuxViewTest::TearDown();
    }
    // Opened as a bound key or the session bus does, through the main window.
    CSysxView* Open()
    {
        AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_VIEW_SYSX, 0);
        PumpUiEvents();
        return dynamic_cast<CSysxView*>(GetSysxViewFactory().FindDocumentView(m_pDoc));
    }
    CSysxBank* AddBank(CSysxView* pView, int nNumber, size_t nSize, int nPort, const char* pszName = "")
    {
        CSysxBank* pBank = CSysxBank::Create(m_pSeq, m_pSeq->GetSysxBanks(), nNumber);
        if (pBank) {
            const std::vector<BYTE> bytes = SysxBytes(nSize);
            pBank->AppendData(bytes.data(), static_cast<DWORD>(bytes.size()));
            pBank->SetPort(nPort);
            pBank->SetName(pszName);
            pView->RefreshRows(-1);
        }
        return pBank;
    }
    static void Select(CSysxView* pView, int nSlot) { pView->GetList().SetCurSel(nSlot); }
    static std::string Row(CSysxView* pView, int nSlot)
    {
        CString strText;
        pView->GetRowText(nSlot, strText);
        return strText.str();
    }
    std::string StatusText() const
    {
        return dynamic_cast<CStatusBar*>(GetAppMainFrame()->GetMessageBar())->GetPaneText(0).str();
    }

    int m_nPort = 0;
};

// The project's command opens the view on all 8192 slots, every one empty, and other programs
// read its rows while it is active; with no bank there is nothing to send.
TEST_F(SysxViewTest, AnEmptyProjectShowsEveryEmptySlotFromTheProjectsCommand)
{
    EXPECT_TRUE(CCanDoCmdUI().CanDo(ID_VIEW_SYSX));
    CSysxView* pView = Open();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(CSysxView::kSlotCount, pView->GetList().GetCount());
    EXPECT_EQ(0, pView->GetList().GetCurSel());
    EXPECT_EQ("  0  <empty>--", Row(pView, 0));
    EXPECT_EQ("8191  <empty>--", Row(pView, 8191));
    CString strText;
    EXPECT_FALSE(pView->GetRowText(8192, strText));
    EXPECT_FALSE(pView->GetRowText(-1, strText));
    EXPECT_TRUE(strText.IsEmpty());
    for (UINT nID : {ID_SYSX_SEND_ALL, ID_SYSX_SEND, ID_SYSX_CLEAR, ID_SYSX_AUTO_SEND, ID_SYSX_EDIT, ID_SYSX_LOAD})
        EXPECT_FALSE(CCanDoCmdUI().CanDo(nID)) << nID;

    AddBank(pView, 12, 9, m_nPort, "Reset");
    EXPECT_EQ(" 12  Reset-- " + std::to_string(m_nPort + 1), Row(pView, 12));
    CString strAsked;
    EXPECT_EQ(1, GetViewListItem(m_pDoc, EExternalViewKind::kSysx, 12, strAsked));
    EXPECT_EQ(Row(pView, 12), strAsked.str());
    EXPECT_EQ(-4, GetViewListItem(m_pDoc, EExternalViewKind::kSysx, 8192, strAsked));
    EXPECT_TRUE(CCanDoCmdUI().CanDo(ID_SYSX_SEND_ALL));
    EXPECT_FALSE(CCanDoCmdUI().CanDo(ID_SYSX_NAME)) << "never offered";
}

// Both list views open with their list filling the view below the header line, half a
// character in from each side, as a resize of the view places it.
TEST_F(SysxViewTest, BothListViewsOpenWithTheirListFillingTheView)
{
    const struct
    {
        const char* pszName;
        std::function<CListedView*()> open;
    } kViews[] = {
        {"system exclusive", [this]() -> CListedView* { return Open(); }},
        {"remote control",
         [this]() -> CListedView* { return OpenPlacedView<CRemoteControlView>(GetRemoteControlViewFactory(), m_pDoc); }},
    };
    for (const auto& view : kViews) {
        SCOPED_TRACE(view.pszName);
        CListedView* pView = view.open();
        ASSERT_NE(nullptr, pView);
        PumpUiEvents();
        CWnd* pList = pView->GetWindow(GW_CHILD);
        ASSERT_NE(nullptr, pList);
        CRect rcView;
        pView->GetClientRect(&rcView);
        ASSERT_GT(rcView.Height(), 4 * g_nFontLineHeight);
        CRect rcList;
        pList->GetWindowRect(&rcList);
        pView->ScreenToClient(&rcList);
        const int u = g_nFontAveCharWidth;
        EXPECT_EQ(CRect(u / 2, g_nFontLineHeight, u / 2 + rcView.Width() - u, rcView.Height()), rcList);
    }
}

// The keys move through the slots as through any list: Page Down and Page Up a page of the rows
// shown, End and Home to the last and the first slot.
TEST_F(SysxViewTest, ThePageKeysMoveThroughTheSlotsAPageAtATime)
{
    CSysxView* pView = Open();
    ASSERT_NE(nullptr, pView);
    CListBox& list = pView->GetList();
    CRect rcList;
    list.GetClientRect(&rcList);
    const int nPage = rcList.Height() / list.GetItemHeight(0) - 1;
    ASSERT_GT(nPage, 1);
    Select(pView, 0);
    list.SetFocus();
    const struct
    {
        Qt::Key key;
        int nSlot;
    } kCases[] = {{Qt::Key_PageDown, nPage},     {Qt::Key_PageDown, 2 * nPage}, {Qt::Key_PageUp, nPage},
                  {Qt::Key_End, CSysxView::kSlotCount - 1}, {Qt::Key_PageDown, CSysxView::kSlotCount - 1},
                  {Qt::Key_PageUp, CSysxView::kSlotCount - 1 - nPage}, {Qt::Key_Home, 0}};
    for (const auto& c : kCases) {
        QTest::keyClick(list.GetSafeWidget(), c.key);
        PumpUiEvents();
        EXPECT_EQ(c.nSlot, list.GetCurSel()) << "case " << (&c - kCases);
    }
}

// Delete on an empty slot does nothing; on a bank it asks first, and only OK removes it.
// Switching the automatic send marks the project changed; neither is undoable.
TEST_F(SysxViewTest, ClearingAsksFirstAndAutoSendMarksTheProjectChanged)
{
    CSysxView* pView = Open();
    ASSERT_NE(nullptr, pView);
    AddBank(pView, 3, 100, m_nPort);
    m_pDoc->SetModifiedFlag(FALSE);
    Select(pView, 2);
    pView->GetList().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(m_boxes.GetCalls().empty());

    Select(pView, 3);
    pView->SendMessage(WM_COMMAND, ID_SYSX_AUTO_SEND, 0);
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_EQ("  3  AS " + std::to_string(m_nPort + 1), Row(pView, 3));
    EXPECT_EQ(3, pView->GetList().GetCurSel());

    m_pDoc->SetModifiedFlag(FALSE);
    m_boxes.AddAnswer(IDCANCEL);
    m_boxes.AddAnswer(IDOK);
    pView->GetList().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(m_pSeq->GetSysxBanks().Lookup(3));
    EXPECT_FALSE(m_pDoc->IsModified());
    pView->GetList().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    const std::vector<CMessageBoxCall> calls = m_boxes.GetCalls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("Delete sysx bank?", calls[0].strText);
    EXPECT_FALSE(m_pSeq->GetSysxBanks().Lookup(3));
    EXPECT_EQ("  3  <empty>--", Row(pView, 3));
    EXPECT_TRUE(m_pDoc->IsModified());
    EXPECT_FALSE(m_pDoc->GetUndoList().CanUndo()) << "not an undoable change";
}

// Send Bank and Send All Banks put every byte out; the progress dialog and the status text go
// with the send. A bank on a port without a device is passed over without a word.
TEST_F(SysxViewTest, SendsPutTheBanksOutAndCleanUpAfter)
{
    CSysxView* pView = Open();
    ASSERT_NE(nullptr, pView);
    AddBank(pView, 3, 100, m_nPort);
    AddBank(pView, 5, 70000, m_nPort);
    AddBank(pView, 7, 50, m_nPort);
    AddBank(pView, 9, 20, -1);
    struct CCase { const char* pszName; UINT nCommand; int nSlot; size_t nBytes; };
    const CCase cases[] = {
        {"a big bank", ID_SYSX_SEND, 5, 70000},
        {"a bank without a port", ID_SYSX_SEND, 9, 0},
        {"every bank", ID_SYSX_SEND_ALL, 0, 70150},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        dynamic_cast<CSeqCore&>(*CTransport::GetSeqCore()).GetVirtual().ClearSent(0);
        Select(pView, c.nSlot);
        pView->SendMessage(WM_COMMAND, c.nCommand, 0);
        EXPECT_EQ(c.nBytes, BytesSent());
        EXPECT_EQ(nullptr, GetPercentDoneDialog());
        EXPECT_EQ("Zentrick", StatusText());
        EXPECT_TRUE(m_boxes.GetCalls().empty());
    }
}

// Cancel in the progress dialog stops the send where it is, silently.
TEST_F(SysxViewTest, ACancelInTheProgressDialogStopsTheSendSilently)
{
    CSysxView* pView = Open();
    ASSERT_NE(nullptr, pView);
    AddBank(pView, 5, 70000, m_nPort);
    Select(pView, 5);
    bool bCancelled = false;
    QTimer::singleShot(0, [&bCancelled] {
        if (CWnd* pDialog = GetPercentDoneDialog()) {
            pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
            bCancelled = true;
        }
    });
    pView->SendMessage(WM_COMMAND, ID_SYSX_SEND, 0);
    EXPECT_TRUE(bCancelled);
    EXPECT_LT(BytesSent(), 70000u);
    EXPECT_EQ(nullptr, GetPercentDoneDialog());
    EXPECT_EQ("Zentrick", StatusText());
    EXPECT_TRUE(m_boxes.GetCalls().empty());
}

// The remote-control list: 256 empty rows, the first selected; the system-exclusive buttons it
// shows stay disabled, and its own three commands run and change nothing.
TEST_F(SysxViewTest, TheRemoteControlListShowsEmptyRowsAndDoesNothing)
{
    auto* pView = OpenPlacedView<CRemoteControlView>(GetRemoteControlViewFactory(), m_pDoc);
    ASSERT_NE(nullptr, pView);
    PumpUiEvents();
    EXPECT_EQ(CRemoteControlView::kRowCount, pView->GetList().GetCount());
    EXPECT_EQ(0, pView->GetList().GetCurSel());
    CString strText;
    pView->GetList().GetText(255, strText);
    EXPECT_TRUE(strText.IsEmpty());
    CSysxBank* pBank = CSysxBank::Create(m_pSeq, m_pSeq->GetSysxBanks(), 0);
    ASSERT_NE(nullptr, pBank);
    m_pDoc->SetModifiedFlag(FALSE);
    for (UINT nID : {ID_SYSX_SEND, ID_SYSX_SEND_ALL, ID_SYSX_AUTO_SEND, ID_SYSX_CLEAR})
        EXPECT_FALSE(CCanDoCmdUI().CanDo(nID)) << nID;
    // Their ids lie in the system commands' range, which the idle update passes over: the view
    // is asked directly.
    for (UINT nID = ID_REMOTE_CONTROL_FIRST; nID <= ID_REMOTE_CONTROL_LAST; ++nID) {
        CCommandUiState state(nID);
        EXPECT_TRUE(pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr));
        EXPECT_TRUE(state.bEnabled) << nID;
        pView->SendMessage(WM_COMMAND, nID, 0);
    }
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_EQ(CRemoteControlView::kRowCount, pView->GetList().GetCount());
    EXPECT_FALSE(pBank->GetAutoSend());
}

} // namespace
