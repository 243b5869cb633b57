// Paints a wave file as an audio clip in the clips pane, off screen, and prints what the
// independent check (tests/tools/clips_waveforms.py) compares with the file's samples:
//   segment LEFT TOP RIGHT BOTTOM     the rectangle the waveform is drawn in
//   spp SAMPLES_PER_PIXEL
//   channels N
//   column X TOP BOTTOM [TOP BOTTOM]  the drawn span of each channel's half, -1 -1 for none
// usage: zk_clips_waveform_dump FILE.wav
#include <cstdio>
#include <memory>

#include "platform/audioengine/AudEvent.h"
#include "platform/ui/SystemMetrics.h"
#include "trackview/ui/tests/ClipsProject.h"

using namespace clips_test;

namespace {

constexpr int kClipStartTicks = 192;
constexpr int kRowHeight = 80;

int Dump(const char* pszWave)
{
    CClipsProject project(0, {30, kRowHeight, 30}, CSize(900, 300));
    CSeq* pSeq = project.m_doc.m_pSeq;
    std::unique_ptr<CAudEvent, void (*)(CAudEvent*)> pAudio(CAudEvent::Create(), &CAudEvent::Destroy);
    if (!pAudio->ImportRiffWave(pszWave)) {
        std::fprintf(stderr, "cannot read %s\n", pszWave);
        return 1;
    }
    CTrack* pTrack = CTrack::Create(pSeq, 1, -1);
    CStream* pStream = CStream::Create(pTrack, 0, TRUE);
    CEvent audio;
    audio.InitAudio(pAudio.get());
    audio.SetTimeFromTickValue(0);
    pStream->InsertEvent(0, audio);
    pStream->SetStart(CXTime(pSeq->GetTimeServer(), kClipStartTicks));
    pStream->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
    pStream->SetLength(CXTime(pSeq->GetTimeServer(), 40 * 3840));
    CClipsView* pPane = project.m_pPane;
    // About 220 samples a pixel: pixels start between samples.
    project.m_pRuler->SetZoom(project.m_pRuler->GetZoom() * 10.0f);
    // The name would lie over the waveform in its colour.
    pPane->GetSettings().bDrawClipNames = FALSE;
    pPane->Invalidate(FALSE);
    pPane->UpdateWindow();

    const RECT rcClip = pPane->GetClipRect(1, pStream);
    const int l = pPane->PixelOf(CXTime::TicksToUTicks(kClipStartTicks));
    const int t = rcClip.top + 1;
    const int b = rcClip.bottom - 1;
    const int r = rcClip.right;
    const int nChannels = pAudio->GetInterleave();
    std::printf("segment %d %d %d %d\n", l, t, r, b);
    std::printf("spp %.9g\n", static_cast<double>(project.m_pRuler->GetSamplesPerPixel(0)));
    std::printf("channels %d\n", nChannels);
    const COLORREF crWave = GetTrackColor(1);
    const int nMiddle = (t + b) / 2;
    for (int x = l; x < r; ++x) {
        std::printf("column %d", x);
        for (int nChannel = 0; nChannel < nChannels; ++nChannel) {
            const int y0 = nChannels == 1 ? t : (nChannel == 0 ? t : nMiddle);
            const int y1 = nChannels == 1 ? b : (nChannel == 0 ? nMiddle : b);
            int nTop = -1;
            int nBottom = -1;
            for (int y = y0; y < y1; ++y)
                if (project.Pixel(x, y) == crWave) {
                    if (nTop < 0)
                        nTop = y;
                    nBottom = y;
                }
            std::printf(" %d %d", nTop, nBottom);
        }
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.wav\n", argv[0]);
        return 2;
    }
    SetSystemColorSource(&GetSysColor);
    InitClipsWindowLayer();
    CWinApp app;
    CCommandSink mainWnd;
    mainWnd.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    app.m_pMainWnd = &mainWnd;
    const int nResult = Dump(argv[1]);
    app.m_pMainWnd = nullptr;
    mainWnd.DestroyWindow();
    PumpUiEvents();
    return nResult;
}
