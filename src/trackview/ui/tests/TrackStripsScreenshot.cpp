// Starts the program, gives its song an audio and a MIDI track, and writes a picture of the track
// view for each strip layout ("Все", "Mix", "FX", "I/O") as OUTPUT-all.png, OUTPUT-mix.png,
// OUTPUT-fx.png and OUTPUT-io.png, for review (scripts/screenshot). With --verify it also checks
// that the pictures were written and that the layouts look different.
#include <QImage>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/Seq.h"
#include "model/Track.h"
#include "platform/base/CMemFile.h"
#include "platform/ui/WindowImage.h"
#include "trackview/ui/TVStripBase.h"
#include "trackview/ui/TrackView.h"
#include "trackview/ui/TrackViewFrame.h"
#include "trackview/ui/tests/TrackViewTestProgram.h"

namespace {

const char* const kLayoutNames[] = {"all", "mix", "fx", "io"};

int Render(const std::string& strBase, bool bVerify)
{
    CTrackViewTestProgram program;
    program.Start();
    // On every way out, so that no project asks to be saved.
    struct CStopAtEnd
    {
        CTrackViewTestProgram& program;
        ~CStopAtEnd() { program.Stop(); }
    } stopAtEnd{program};
    CZentrickDoc* pDoc = GetActiveProjectDoc();
    CTrackViewFrame* pFrame = FindTestTrackViewFrame();
    auto* pPane = pFrame ? dynamic_cast<CTrackView*>(pFrame->GetPane(1, 0)) : nullptr;
    if (!program.IsStarted() || !pDoc || !pPane)
        return 1;
    pFrame->MDIRestore();
    pFrame->MoveWindow(CRect(0, 0, 900, 520));
    CSeq* pSeq = pDoc->GetSeq();
    for (int n = 0; n < 2; ++n)
        if (!pSeq->GetTrack(n))
            CTrack::Create(pSeq, n, n == 0 ? -1 : 0)->SetName(n == 0 ? "Голос" : "Рояль");
    pDoc->RebuildTrackDict();
    CMemFile none;
    pPane->LoadStripData(&none, 0);
    pPane->InitStrips();
    for (int i = 0; i < pPane->GetStripCount(true); ++i)
        pPane->GetStrip(i, true)->SetSize(400, 150);
    pPane->RecalcStripLayout(true, 0, false);
    std::vector<QImage> images;
    for (int nLayout = 0; nLayout < 4; ++nLayout) {
        pFrame->SetLayoutTab(nLayout);
        PumpUiEvents();
        const std::string strPath = strBase + "-" + kLayoutNames[nLayout] + ".png";
        if (!SaveWindowImage(pFrame->GetSafeHwnd(), strPath.c_str())) {
            std::fprintf(stderr, "zk_track_strips_screenshot: could not write %s\n", strPath.c_str());
            return 1;
        }
        images.emplace_back(QString::fromStdString(strPath));
        std::printf("%s\n", strPath.c_str());
    }
    pFrame->SetLayoutTab(0);
    if (bVerify) {
        for (size_t i = 0; i < images.size(); ++i) {
            if (images[i].isNull() || (i > 0 && images[i] == images[0])) {
                std::fprintf(stderr, "zk_track_strips_screenshot: layout %s shows nothing of its own\n",
                             kLayoutNames[i]);
                return 1;
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool bVerify = false;
    std::string strBase = "track-strips";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0)
            bVerify = true;
        else
            strBase = argv[i];
    }
    return Render(strBase, bVerify);
}
