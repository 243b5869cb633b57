// Every view kind of the program as main() installs it, opened as the program opens it (its
// command, or its kind for the few without one), lays out its windows at once: each sits where a
// resize of the frame and everything in it to the size it has puts it. A window sized only in a
// resize handler that ran before the window was made would show wrong until the user resized.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/tests/AppViews.h"
#include "app/tests/InProcessProgram.h"
#include "platform/testing/SourceFolder.h"

namespace {

using CWindowRects = std::map<CWnd*, CRect>;

// Every window below pWnd, with its rectangle in its parent's client area.
void CollectRects(CWnd* pWnd, CWindowRects& rects)
{
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        CRect rc;
        pChild->GetWindowRect(&rc);
        pWnd->ScreenToClient(&rc);
        rects[pChild] = rc;
        CollectRects(pChild, rects);
    }
}

// pWnd and every window below it told their own size again, parents first, as a resize does.
void ResizeToOwnSize(CWnd* pWnd)
{
    CRect rc;
    pWnd->GetClientRect(&rc);
    pWnd->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        ResizeToOwnSize(pChild);
}

std::string RectText(const CRect& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.Width()) + "x" +
           std::to_string(rc.Height()) + ")";
}

// The windows of opened that the resize moved or sized, one a line; empty when none.
std::string MovedWindows(const CWindowRects& opened, const CWindowRects& resized)
{
    std::string text;
    for (const auto& [pWnd, rc] : opened) {
        const auto it = resized.find(pWnd);
        const CRect after = it == resized.end() ? CRect() : it->second;
        if (after != rc)
            text += std::string(pWnd->GetClassName().c_str()) + " " + std::to_string(pWnd->GetDlgCtrlID()) + ": " +
                    RectText(rc) + " -> " + RectText(after) + "\n";
    }
    return text;
}

} // namespace

TEST(ViewLayoutProgram, EveryKindOpensWithItsWindowsWhereAResizePutsThem)
{
    CInProcessProgram program(SourcePath("src/app/tests/OneNote.mid"));
    ASSERT_TRUE(program.IsStarted());
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    ASSERT_NE(nullptr, pDoc);
    size_t nViews = 0;
    ForEveryKindOpened(*program.MainFrame(), pDoc, [&](CBaseAppView& view) {
        ++nViews;
        CString strCaption;
        view.GetCaption(strCaption);
        SCOPED_TRACE(strCaption.c_str());
        CWnd* pFrame = view.GetFrame();
        ASSERT_NE(nullptr, pFrame);
        CWindowRects opened;
        CollectRects(pFrame, opened);
        ASSERT_FALSE(opened.empty());
        ResizeToOwnSize(pFrame);
        PumpUiEvents();
        CWindowRects resized;
        CollectRects(pFrame, resized);
        EXPECT_EQ("", MovedWindows(opened, resized));
    });
    EXPECT_GE(nViews, GetProgramViewKindRows().size()) << "every kind opened a view";
    EXPECT_EQ(0, program.Close());
}
