// Drags two selected clips of notes out of the clips pane, off screen, and writes what the
// independent check (tests/tools/clips_drag_midi.py) reads with mido:
//   OUT/smf        the "Standard MIDI File" payload (the file, then from and thru)
//   OUT/plain.mid  what other programs get under audio/midi
//   OUT/expected   "note KEY QUARTERS" for each dragged note, then "range FROM END" in uticks:
//                  the selection's from and the end of the last dragged clip
// usage: zk_clips_drag_payload_dump OUT
#include <QMimeData>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <string>

#include "editing/TrkEvtSelection.h"
#include "fileio/SongFile.h"
#include "model/Event.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/OleData.h"
#include "platform/ui/SystemMetrics.h"
#include "shell/SeqClipboard.h"
#include "shell/ui/SystemClipboardLink.h"
#include "trackview/ui/tests/ClipsProject.h"

using namespace clips_test;

namespace {

struct CNote
{
    int nTrack;
    int nClipStart;   // ticks
    int nAt;          // ticks into the clip
    int nKey;
};
constexpr CNote kNotes[] = {{0, 480, 0, 60}, {0, 480, 240, 64}, {1, 1920, 120, 67}};
constexpr int kClipLength = 960;

void Write(const std::string& strPath, const QByteArray& bytes)
{
    std::ofstream out(strPath, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

int Dump(const std::string& strOut)
{
    CClipsProject project(0);
    CSeq* pSeq = project.m_doc.m_pSeq;
    auto* pSelection = dynamic_cast<CTrkEvtSelection*>(project.m_doc.GetCommandSelection());
    CStream* pClips[2] = {};
    for (const CNote& note : kNotes) {
        CStream*& pClip = pClips[note.nTrack];
        if (!pClip) {
            CTrack* pTrack = pSeq->GetTrack(note.nTrack) ? pSeq->GetTrack(note.nTrack)
                                                         : CTrack::Create(pSeq, note.nTrack, 0);
            pClip = CStream::Create(pTrack, 0, TRUE);
            pClip->SetStart(CXTime(pSeq->GetTimeServer(), note.nClipStart));
            pClip->SetOffset(CXTime(pSeq->GetTimeServer(), 0));
            pClip->SetLength(CXTime(pSeq->GetTimeServer(), kClipLength));
        }
        CEvent event;
        event.SetKind(CEvent::Note, note.nAt);
        event.SetKey(note.nKey);
        event.SetVelocity(90);
        event.SetDuration(60);
        pClip->InsertEvent(pClip->GetEventCount(), event);
    }
    pSelection->Clear();
    for (CStream* pClip : pClips)
        pSelection->SelectWholeStream(pClip);

    QByteArray smf;
    QByteArray plain;
    SetDragLoopHook([&](QMimeData* pData, DROPEFFECT) {
        smf = pData->data(MimeTypeOfFormat(GetSongClipFormat(kSongClipMidi)));
        plain = pData->data(QStringLiteral("audio/midi"));
        return DROPEFFECT_NONE;
    });
    // Wide clips, pressed in the middle of the first: the crop and fade tools keep its edges.
    project.m_pRuler->SetZoom(project.m_pRuler->GetZoom() * 10.0f);
    QWidget* pWidget = project.m_pPane->GetSafeWidget();
    const QPoint press(project.m_pPane->PixelOf(CXTime::TicksToUTicks(960)), 15);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(pWidget, press + QPoint(8, 0));
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, press + QPoint(8, 0));
    PumpUiEvents();
    SetDragLoopHook(nullptr);
    if (smf.isEmpty() || plain.isEmpty()) {
        std::fprintf(stderr, "the drag offered no MIDI data\n");
        return 1;
    }
    Write(strOut + "/smf", smf);
    Write(strOut + "/plain.mid", plain);
    std::ofstream expected(strOut + "/expected");
    for (const CNote& note : kNotes)
        expected << "note " << note.nKey << ' ' << static_cast<double>(note.nClipStart + note.nAt) / CXTime::kTicksPerQuarter
                 << '\n';
    CXTime from;
    pSelection->GetFrom(from);
    expected << "range " << from.GetTicks() << ' ' << CXTime::TicksToUTicks(kNotes[2].nClipStart + kClipLength) << '\n';
    GetSeqClipboard().Release();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    SetSystemColorSource(&GetSysColor);
    InitClipsWindowLayer();
    InstallSongFileLink();
    CWinApp app;
    CCommandSink mainWnd;
    mainWnd.Create(nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    app.m_pMainWnd = &mainWnd;
    InstallSystemClipboard();
    const int nResult = Dump(argv[1]);
    RemoveSystemClipboard();
    app.m_pMainWnd = nullptr;
    mainWnd.DestroyWindow();
    PumpUiEvents();
    return nResult;
}
