#pragma once
// The program started with its auxiliary view kinds and a new project, for the views' tests;
// message boxes are answered by a script, and printing goes to a PDF file in the test's
// configuration folder, read back as text with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>

#include "commands/ui/resources.h"
#include "editing/UndoEventActions.h"
#include "model/MarkerList.h"
#include "model/TempoMap.h"
#include "model/Seq.h"
#include "platform/base/MessageBox.h"
#include "platform/base/Paths.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CommonDialogScript.h"
#include "platform/ui/PrintDC.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/tests/DialogSteps.h"
#include "platform/ui/WndWidget.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/InterfaceCharSet.h"
#include "uikit/ui/AppView.h"
#include "views/ui/AuxDocumentCommands.h"
#include "views/ui/ViewKindRows.h"
#include "views/ui/resources.h"

// A printed page as the views lay it out at the tests' resolution: its printable height, the
// half-inch margin, and the height of a text in a print font of the face, size and pitch.
struct CPrintedPage
{
    int nHeight = 0;
    int nMargin = 0;
    int nTextHeight = 0;
};

inline CPrintedPage MeasurePrintedPage(const char* pszFace, int nPoints, BYTE nPitchAndFamily, const char* pszText)
{
    CPrinterDC printer;
    CPrintedPage page;
    if (!printer.CreatePdfDC((GetConfigFolder() + "/measure.pdf").c_str(), 300))
        return page;
    page.nHeight = printer.GetDeviceCaps(VERTRES);
    page.nMargin = printer.GetDeviceCaps(LOGPIXELSY) / 2;
    LOGFONT lf;
    std::strncpy(lf.lfFaceName, pszFace, LF_FACESIZE - 1);
    lf.lfHeight = -(nPoints * printer.GetDeviceCaps(LOGPIXELSY) / 72);
    lf.lfPitchAndFamily = nPitchAndFamily;
    lf.lfCharSet = GetInterfaceCharSet();
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return page;
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    measure.SelectObject(&font);
    page.nTextHeight = measure.GetTextExtent(CString(pszText)).cy;
    return page;
}

// Tempo changes as (tick, hundredths of a beat per minute).
using TempoList = std::vector<std::pair<int, int>>;

class AuxViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitShellUiForTesting();
        RegisterUndoActionResources();
        RegisterViewsUiResources();
        RegisterCommandUiResources();
        SetViewKindTable(GetAuxViewKindRows());
        RegisterAuxDocumentCommands();
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        ASSERT_TRUE(m_pStarted->bStarted);
        m_pDoc = GetActiveProjectDoc();
        ASSERT_NE(nullptr, m_pDoc);
        m_pSeq = m_pDoc->GetSeq();
    }
    void TearDown() override
    {
        SetDefaultPrintPdfPath(nullptr);
        if (m_pStarted && m_pStarted->app.GetMainFrame()) {
            for (CZentrickDoc* pDoc : GetOpenProjects())
                pDoc->SetModifiedFlag(FALSE);
        }
        m_pStarted.reset();
        UnregisterAuxDocumentCommands();
        SetViewKindTable({});
    }

    // Tempos (hundredths) at ticks, the first at 0.
    void SetTempos(const TempoList& tempos)
    {
        CTempoMap& map = *m_pSeq->GetTempoMap();
        CTempoEntry first{};
        first.nTempo = tempos.front().second;
        ASSERT_TRUE(map.ReplaceAll(nullptr, first));
        for (size_t i = 1; i < tempos.size(); ++i) {
            CTempoEntry entry{};
            entry.nTick = tempos[i].first;
            entry.nTempo = tempos[i].second;
            ASSERT_TRUE(map.AddTempo(nullptr, entry, nullptr));
        }
        m_pDoc->NotifyViews(nullptr, kHintTempoMap, CBaseDocument::NumberHint(-1));
    }
    TempoList Tempos() const
    {
        TempoList tempos;
        const CTempoMap& map = *m_pSeq->GetTempoMap();
        for (int i = 0; i < map.GetCount(); ++i)
            tempos.emplace_back(map.GetEntry(i).nTick, map.GetEntry(i).nTempo);
        return tempos;
    }
    // A marker added straight to the song, the views told.
    void AddMarker(int nTicks, const char* pszName, bool bLocked = false)
    {
        CMarkerList& list = *m_pSeq->GetMarkerList();
        CMarkerList::Marker marker;
        marker.strName = pszName;
        marker.nTimeKind = bLocked ? CMarkerList::kTimeFrames : CMarkerList::kTimeMusical;
        list.SetMarkerTime(marker, static_cast<LONGLONG>(nTicks) << 16);
        ASSERT_TRUE(list.AddMarker(marker));
        m_pDoc->NotifyViews(nullptr, kHintMarkers, CBaseDocument::NumberHint(-1));
    }
    std::vector<std::string> MarkerNames() const
    {
        std::vector<std::string> names;
        const CMarkerList& list = *m_pSeq->GetMarkerList();
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(list.GetMarker(i).strName.str());
        return names;
    }
    // Runs the view's print command into a PDF and gives its text, pages split at form feeds.
    std::vector<std::string> PrintToText(CWnd* pView, const std::string& strName)
    {
        const std::string strPdf = GetConfigFolder() + "/" + strName + ".pdf";
        std::remove(strPdf.c_str());
        SetDefaultPrintPdfPath(strPdf.c_str());
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
        SetDefaultPrintPdfPath(nullptr);
        const std::string strCommand = "pdftotext -layout '" + strPdf + "' -";
        std::string text;
        if (FILE* pPipe = popen(strCommand.c_str(), "r")) {
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, pPipe)) > 0)
                text.append(buffer, n);
            pclose(pPipe);
        }
        std::vector<std::string> pages;
        size_t nStart = 0;
        for (size_t nFeed = text.find('\f'); nFeed != std::string::npos; nFeed = text.find('\f', nStart)) {
            pages.push_back(text.substr(nStart, nFeed - nStart));
            nStart = nFeed + 1;
        }
        if (nStart < text.size() && text.find_first_not_of(" \n", nStart) != std::string::npos)
            pages.push_back(text.substr(nStart));
        return pages;
    }

    CMessageBoxScript m_boxes;
    std::unique_ptr<CStartedApp> m_pStarted;
    CZentrickDoc* m_pDoc = nullptr;
    CSeq* m_pSeq = nullptr;
};
