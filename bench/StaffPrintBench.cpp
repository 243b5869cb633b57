// A score printed to a PDF file from the staff view: one track of quarter notes, long enough for
// about 6 and about 60 pages at the default rastral size. Each page is found from where the page
// before it ended, so a page costs the same however far into the score it lies.
// Goal: the time per page of the 60-page score at most 1.5 times that of the 6-page score.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editing/UndoEventActions.h"
#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "notation/StaffDoc.h"
#include "notation/resources.h"
#include "notation/ui/NotationFont.h"
#include "notation/ui/StaffView.h"
#include "notation/ui/StaffViewFrame.h"
#include "notation/ui/resources.h"
#include "platform/base/Paths.h"
#include "platform/ui/PrintDC.h"
#include "shell/ui/AppServices.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ViewKinds.h"
#include "shell/ui/tests/ShellUiTestSupport.h"
#include "uikit/ui/AppView.h"

namespace {

const CViewKindRow kStaffKind[] = {{ID_VIEW_STAFF, &GetStaffViewFactory()}};

// The program with a staff view open on nMeasures measures of quarter notes.
class CStaffScore
{
public:
    explicit CStaffScore(int nMeasures)
    {
        m_pStarted = std::make_unique<CStartedApp>(std::vector<std::string>{});
        CZentrickDoc* pDoc = GetActiveProjectDoc();
        CSeq* pSeq = pDoc->GetSeq();
        CStream* pStream = FindOrCreateClipAt(pSeq, 0, 0, FALSE, TRUE, nullptr);
        for (int i = 0; i < 4 * nMeasures; ++i) {
            CEvent event;
            event.SetKind(CEvent::Note, i * 960);
            event.SetKey(55 + i % 17);
            event.SetVelocity(100);
            event.SetDuration(960);
            UndoableInsertEvent(pStream, pStream->GetEventCount(), event, nullptr);
        }
        pDoc->OnCmdMsg(ID_VIEW_STAFF, CN_COMMAND, nullptr, nullptr);
        PumpUiEvents();
        for (CBaseAppView* pView : GetAppViews())
            if (auto* pFrame = dynamic_cast<CStaffViewFrame*>(pView))
                m_pFrame = pFrame;
        if (m_pFrame)
            m_pFrame->GetStaffView()->GetStaffDoc()->SetRastralSize(CStaffDoc::kDefaultRastral);
    }
    ~CStaffScore()
    {
        for (CZentrickDoc* pDoc : GetOpenProjects())
            pDoc->SetModifiedFlag(FALSE);
    }
    CStaffViewFrame* m_pFrame = nullptr;

private:
    std::unique_ptr<CStartedApp> m_pStarted;
};

int PdfPages(const std::string& strPdf)
{
    int nPages = 0;
    if (FILE* pPipe = popen(("pdfinfo '" + strPdf + "' 2>/dev/null").c_str(), "r")) {
        char szLine[512];
        while (std::fgets(szLine, sizeof szLine, pPipe))
            std::sscanf(szLine, "Pages: %d", &nPages);
        pclose(pPipe);
    }
    return nPages;
}

void PrintScore(benchmark::State& state)
{
    static bool s_bInit = [] {
        InitShellUiForTesting();
        InstallNotationFont();
        RegisterUndoActionResources();
        RegisterNotationResources();
        RegisterStaffViewResources();
        SetViewKindTable(kStaffKind);
        return true;
    }();
    (void)s_bInit;
    // The print commands need a printer when the view opens: the PDF file stands for one.
    const std::string strPdf = GetConfigFolder() + "/bench-score.pdf";
    SetDefaultPrintPdfPath(strPdf.c_str());
    CStaffScore score(static_cast<int>(state.range(0)));
    if (!score.m_pFrame) {
        state.SkipWithError("no staff view");
        return;
    }
    for (auto _ : state) {
        score.m_pFrame->GetStaffView()->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    }
    SetDefaultPrintPdfPath(nullptr);
    const int nPages = PdfPages(strPdf);
    state.counters["pages"] = nPages;
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * nPages, benchmark::Counter::kIsRate);
}

}  // namespace

// About 34 measures a page.
BENCHMARK(PrintScore)->ArgName("measures")->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
