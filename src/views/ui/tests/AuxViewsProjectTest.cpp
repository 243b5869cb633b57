/*
 * Opens the markers, meter/key, file information and big time views of one project, gives their
 * frames four different rectangles, saves and closes the project, then opens the file and compares
 * the rectangles. The expected rectangles, the views moved and the views found again share one
 * order, so a single index links them. UI events are pumped after the steps that open, move or
 * close windows, so that pending work is done before the next step relies on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/WindowPlacement.h"
#include "shell/ui/ZentrickDocTemplate.h"
#include "views/ui/BigTimeView.h"
#include "views/ui/FileInfoView.h"
#include "views/ui/MarkersView.h"
#include "views/ui/MeterKeyView.h"
#include "AuxViewTestSupport.h"

namespace {

// Takes the restored rectangle from the window placement, which keeps its meaning even when a
// window is minimised or maximised.
CRect NormalRect(CBaseAppView* pView)
{
    WINDOWPLACEMENT placement;
    pView->GetFramePlacement(&placement);
    return CRect(placement.rcNormalPosition);
}

// A project saved with the three views open reopens them where they were, the markers view
// too, which no command opens.
TEST_F(AuxViewTest, AProjectReopensItsMarkersFileInformationBigTimeAndMeterKeyViewsInPlace)
{
    CMarkersView* pMarkers = OpenMarkersView(m_pDoc);
    CMeterKeyView* pMeterKey = OpenMeterKeyView(m_pDoc);
    auto* pInfo = dynamic_cast<CFileInfoView*>(OpenDocumentView(m_pDoc, ID_VIEW_FILE_INFO, TRUE));
    auto* pTime = dynamic_cast<CBigTimeView*>(OpenDocumentView(m_pDoc, ID_VIEW_BIG_TIME, TRUE));
    ASSERT_TRUE(pMarkers && pInfo && pTime && pMeterKey);
    PumpUiEvents();
    const CRect rects[] = {CRect(10, 10, 410, 210), CRect(60, 40, 460, 300), CRect(120, 90, 420, 190),
                           CRect(30, 20, 330, 400)};
    CBaseAppView* views[] = {pMarkers, pInfo, pTime, pMeterKey};
    for (int i = 0; i < 4; ++i)
        views[i]->GetMDIChildFrame()->MoveWindow(&rects[i]);
    PumpUiEvents();
    const std::string strPath = GetConfigFolder() + "/aux-views.wrk";
    ASSERT_TRUE(m_pDoc->DoSave(strPath.c_str(), TRUE));
    m_pDoc->OnCloseDocument();
    PumpUiEvents();
    // With no project left open, the views found further down can only come from reading the file.
    ASSERT_TRUE(GetOpenProjects().empty());

    m_pDoc = dynamic_cast<CZentrickDoc*>(GetZentrickDocTemplate()->OpenDocumentFile(strPath.c_str()));
    ASSERT_NE(nullptr, m_pDoc);
    PumpUiEvents();
    CBaseAppView* reopened[] = {GetMarkersViewFactory().FindDocumentView(m_pDoc),
                                GetFileInfoViewFactory().FindDocumentView(m_pDoc),
                                GetBigTimeViewFactory().FindDocumentView(m_pDoc),
                                GetMeterKeyViewFactory().FindDocumentView(m_pDoc)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, reopened[i]);
        EXPECT_EQ(rects[i], NormalRect(reopened[i]));
    }
}

} // namespace
