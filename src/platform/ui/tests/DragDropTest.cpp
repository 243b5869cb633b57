/*
 * Tests drag and drop between data sources and drop targets by sending Qt drag events straight to
 * a window's widget. A source packs a small payload under a registered format, Qt carries it as
 * mime data, and the registered target reads it back and answers with an effect. A dragged object
 * never travels itself: the payload holds an id that resolves to the object only within limits the
 * tests check. The target records its calls and what it received for comparison afterwards.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/CFile.h"
#include "platform/ui/DragInternal.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/OleData.h"
#include "platform/ui/OleDropTarget.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

struct CPane
{
    int nRow = 0;
};

// The bytes a drag of a pane carries: a row and the id standing for the pane.
struct CPanePayload
{
    int nRow;
    // An id handed out by AddLocalObject, not an address; the receiver has to look it up before
    // using it.
    DWORD_PTR nPane;
};

const UINT kPaneFormat = RegisterClipboardFormat("Zentrick Pane Drag");

// GHND makes a movable block, so it has to be locked to get at its bytes. It is returned unlocked,
// ready to hand to CacheGlobalData.
HGLOBAL BlockOf(const void* p, SIZE_T cb)
{
    HGLOBAL hMem = GlobalAlloc(GHND, cb);
    std::memcpy(GlobalLock(hMem), p, cb);
    GlobalUnlock(hMem);
    return hMem;
}

// Takes pane drags: copy with Ctrl, else move.
class CPaneDropTarget : public COleDropTarget
{
public:
    std::vector<UINT> m_calls;           // 'E'nter, 'O'ver, 'L'eave, 'D'rop
    CPoint m_ptDrop;
    CPanePayload m_payload{};
    CPane* m_pDroppedPane = nullptr;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) override
    {
        m_calls.push_back('E');
        return Effect(pWnd, pData, dwKeyState, point);
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) override
    {
        m_calls.push_back('O');
        return Effect(pWnd, pData, dwKeyState, point);
    }
    void OnDragLeave(CWnd*) override { m_calls.push_back('L'); }
    BOOL OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint point) override
    {
        m_calls.push_back('D');
        m_ptDrop = point;
        HGLOBAL hMem = pData->GetGlobalData(kPaneFormat);
        if (!hMem || GlobalSize(hMem) != sizeof m_payload)
            return FALSE;
        // Copied out before the block is released, so the payload can still be examined after the
        // drop.
        std::memcpy(&m_payload, GlobalLock(hMem), sizeof m_payload);
        GlobalUnlock(hMem);
        GlobalFree(hMem);
        // The payload is already stored at this point, so a drop whose id is unknown is refused
        // but still leaves its row behind.
        m_pDroppedPane = FindLocalObject<CPane>(m_payload.nPane);
        return m_pDroppedPane != nullptr;
    }

private:
    // Enter and over share this answer. It only asks whether the format is offered and does not
    // read the data, so a delayed source is not made to render while the mouse moves.
    static DROPEFFECT Effect(CWnd*, COleDataObject* pData, DWORD dwKeyState, CPoint)
    {
        if (!pData->IsDataAvailable(static_cast<CLIPFORMAT>(kPaneFormat)))
            return DROPEFFECT_NONE;
        return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
};

// Renders the pane format only when a target reads it.
class CDelayedSource : public COleDataSource
{
public:
    int m_nRenders = 0;
    CPanePayload m_payload{};

protected:
    // Called when the data is wanted; what is written to pFile becomes the content. Returning
    // FALSE says the format is not supplied here.
    BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile) override
    {
        if (lpFormatEtc->cfFormat != kPaneFormat)
            return FALSE;
        ++m_nRenders;
        pFile->Write(&m_payload, sizeof m_payload);
        return TRUE;
    }
};

class DragDropTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(m_wnd.CreateTopLevel());
        ASSERT_TRUE(m_target.Register(&m_wnd));
    }

    // Drags data over the window from (10, 10) to pt and drops it there; the drop event's
    // answer: the action, or IgnoreAction when refused.
    Qt::DropAction DragAndDrop(QMimeData* pData, QPoint pt, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent returns after the handlers have run, so the target's records are complete when
        // this method ends.
        QWidget* pWidget = m_wnd.GetSafeWidget();
        const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(10, 10), allowed, pData, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pWidget, &enter);
        QDragMoveEvent move(pt, allowed, pData, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pWidget, &move);
        QDropEvent drop(QPointF(pt), allowed, pData, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pWidget, &drop);
        // The drop action counts only for an accepted event, so a refusal is reported as
        // IgnoreAction.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    CRecordingWnd m_wnd;
    // Declared after the window and therefore destroyed before it.
    CPaneDropTarget m_target;
};

TEST_F(DragDropTest, ADropDeliversTheDataAndTheTargetsEffect)
{
    struct CCase { const char* szName; Qt::KeyboardModifiers modifiers; Qt::DropAction action; };
    const CCase kCases[] = {
        {"plain drag moves", Qt::NoModifier, Qt::MoveAction},
        {"Ctrl copies", Qt::ControlModifier, Qt::CopyAction},
    };
    for (const CCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        CPane pane;
        COleDataSource source;
        // The id must be obtained first, because the next line copies the payload's bytes into the
        // block.
        const CPanePayload payload{7, source.AddLocalObject(&pane)};
        source.CacheGlobalData(static_cast<CLIPFORMAT>(kPaneFormat), BlockOf(&payload, sizeof payload));
        std::unique_ptr<QMimeData> pData(source.CreateMimeData());
        m_target.m_calls.clear();

        EXPECT_EQ(c.action, DragAndDrop(pData.get(), QPoint(50, 40), c.modifiers));
        EXPECT_EQ((std::vector<UINT>{'E', 'O', 'D'}), m_target.m_calls);
        EXPECT_EQ(CPoint(50, 40), m_target.m_ptDrop);
        EXPECT_EQ(7, m_target.m_payload.nRow);
        // The id led back to the very object that was registered, not to a copy.
        EXPECT_EQ(&pane, m_target.m_pDroppedPane);
    }
}

TEST_F(DragDropTest, DataWithoutTheFormatIsRefused)
{
    QMimeData data;
    data.setText(QStringLiteral("nothing for panes"));
    EXPECT_EQ(Qt::IgnoreAction, DragAndDrop(&data, QPoint(20, 20)));
    // The drop event was sent as well, but OnDrop did not run because the target had answered with
    // no effect.
    EXPECT_EQ((std::vector<UINT>{'E', 'O'}), m_target.m_calls);

    // Qt only lets a leave through while its own drag runs, so it is handed over directly.
    QDragLeaveEvent leave;
    DeliverDragEvent(m_wnd.m_hWnd, &leave);
    EXPECT_EQ((std::vector<UINT>{'E', 'O', 'L'}), m_target.m_calls);
}

TEST_F(DragDropTest, DelayedDataIsRenderedWhenTheTargetReadsIt)
{
    CPane pane;
    CDelayedSource source;
    source.m_payload = CPanePayload{3, source.AddLocalObject(&pane)};
    // Offers the format without any content; OnRenderFileData supplies it later.
    source.DelayRenderFileData(static_cast<CLIPFORMAT>(kPaneFormat));
    std::unique_ptr<QMimeData> pData(source.CreateMimeData());

    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, pData.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_wnd.GetSafeWidget(), &enter);
    EXPECT_EQ(0, source.m_nRenders);        // offered, not yet read

    EXPECT_EQ(Qt::MoveAction, DragAndDrop(pData.get(), QPoint(5, 5)));
    // A second enter, a move and the drop have followed, and only the read in OnDrop rendered the
    // data.
    EXPECT_EQ(1, source.m_nRenders);
    EXPECT_EQ(3, m_target.m_payload.nRow);
    EXPECT_EQ(&pane, m_target.m_pDroppedPane);
}

TEST_F(DragDropTest, DataObjectsReadFormatsAsBlocksOrFiles)
{
    COleDataSource source;
    // The zero in the middle would cut the data short if it were handled as a string anywhere on
    // the way.
    const BYTE bytes[] = {1, 0, 2, 0xFF};
    source.CacheGlobalData(static_cast<CLIPFORMAT>(kPaneFormat), BlockOf(bytes, sizeof bytes));
    std::unique_ptr<QMimeData> pData(source.CreateMimeData());
    COleDataObject data(pData.get());
    const auto cfOther = static_cast<CLIPFORMAT>(RegisterClipboardFormat("Zentrick Other"));

    EXPECT_TRUE(data.IsDataAvailable(static_cast<CLIPFORMAT>(kPaneFormat)));
    EXPECT_FALSE(data.IsDataAvailable(cfOther));
    EXPECT_EQ(nullptr, data.GetGlobalData(cfOther));
    EXPECT_EQ(nullptr, data.GetFileData(cfOther));
    // GetFileData hands over a file that the caller owns.
    std::unique_ptr<CFile> pFile(data.GetFileData(static_cast<CLIPFORMAT>(kPaneFormat)));
    ASSERT_NE(nullptr, pFile);
    EXPECT_EQ(sizeof bytes, pFile->GetLength());
    BYTE read[8] = {};
    // Eight bytes are asked for but only the four present are read.
    EXPECT_EQ(sizeof bytes, pFile->Read(read, sizeof read));
    EXPECT_EQ(0, std::memcmp(bytes, read, sizeof bytes));
}

// An id names its object only for the right type and only while the drag lasts.
TEST_F(DragDropTest, ALocalIdIsRefusedAfterTheDragEnds)
{
    CPane pane;
    COleDataSource source;
    const DWORD_PTR nId = source.AddLocalObject(&pane);
    const CPanePayload payload{1, nId};
    source.CacheGlobalData(static_cast<CLIPFORMAT>(kPaneFormat), BlockOf(&payload, sizeof payload));
    // Made before the drag, so it still carries the id after the drag has ended.
    std::unique_ptr<QMimeData> pLateData(source.CreateMimeData());
    EXPECT_EQ(&pane, FindLocalObject<CPane>(nId));
    // The id exists but was registered for a CPane, so asking for another type gives null.
    EXPECT_EQ(nullptr, FindLocalObject<CPanePayload>(nId));
    EXPECT_EQ(nullptr, FindLocalObject<CPane>(nId + 1));

    // Offscreen, the drag ends at once without a drop.
    EXPECT_EQ(DROPEFFECT_NONE, source.DoDragDrop(DROPEFFECT_MOVE));
    // The pane itself is still alive; it is the end of the drag that made the id invalid.
    EXPECT_EQ(nullptr, FindLocalObject<CPane>(nId));

    // Its data dropped late still arrives, but names no pane.
    EXPECT_EQ(Qt::IgnoreAction, DragAndDrop(pLateData.get(), QPoint(30, 30)));
    EXPECT_EQ(1, m_target.m_payload.nRow);
    EXPECT_EQ(nullptr, m_target.m_pDroppedPane);
}

TEST_F(DragDropTest, AWindowTakesOneTargetAndATargetOneWindow)
{
    CPaneDropTarget other;
    EXPECT_FALSE(other.Register(&m_wnd));
    // Refused even for the window it already serves; a target has to be revoked before it can
    // register again.
    EXPECT_FALSE(m_target.Register(&m_wnd));
    m_target.Revoke();
    EXPECT_TRUE(other.Register(&m_wnd));
    // The target is free by now, so it is the null window that is refused.
    EXPECT_FALSE(m_target.Register(nullptr));
}

} // namespace
