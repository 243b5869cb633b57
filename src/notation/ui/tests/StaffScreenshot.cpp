// Writes a picture of a staff view's drawing for review: a two-track score with beams, a tie,
// a triplet, lyrics, chord symbols with a grid, an expression with a hairpin and pedal marks,
// laid out and rendered as the staff view does, into a PNG (scripts/screenshot).
// With --verify it reads the file back and fails unless it holds staff lines and notes.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <QString>

#include "model/Event.h"
#include "model/Seq.h"
#include "model/Stream.h"
#include "model/Track.h"
#include "notation/StaffDoc.h"
#include "notation/StaffLayout.h"
#include "notation/StaffRows.h"
#include "notation/resources.h"
#include "notation/ui/NotationFont.h"
#include "notation/ui/StaffDrawing.h"
#include "notation/ui/StaffFonts.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ColorTable.h"

namespace {

constexpr int kQuarter = 960;
constexpr int kWidth = 1200;

// A track of one clip over the whole song, events added in time order.
class CScoreTrack
{
public:
    CScoreTrack(CSeq* pSeq, int nTrack, const char* pszName, int nClef)
    {
        CTrack* pTrack = CTrack::Create(pSeq, nTrack);
        pTrack->SetName(pszName);
        pTrack->SetTabValue(0, nClef);
        m_pStream = CStream::Create(pTrack, 0, TRUE);
        m_pStream->SetLength(CXTime(pSeq->GetTimeBase(), 1 << 24));
    }
    void Add(const CEvent& event) { m_pStream->InsertEvent(m_pStream->FindEventAfterTick(event.GetTickTime()), event); }
    void Note(int nTick, int nDuration, int nKey)
    {
        CEvent event;
        event.SetKind(CEvent::Note, nTick);
        event.SetKey(nKey);
        event.SetVelocity(90);
        event.SetDuration(nDuration);
        Add(event);
    }
    void Text(int nKind, int nTick, const char* pszText)
    {
        CEvent event;
        event.SetKind(nKind, nTick);
        event.SetText(pszText);
        Add(event);
    }
    void Pedal(int nTick, int nValue)
    {
        CEvent event;
        event.SetKind(CEvent::Control, nTick);
        event.SetControlNum(64);
        event.SetControlValue(nValue, FALSE);
        Add(event);
    }

private:
    CStream* m_pStream;
};

void WriteScore(CSeq* pSeq)
{
    CScoreTrack melody(pSeq, 0, "Melody", kClefTreble);
    // Measure 1: eighths under one beam and a quarter tied into measure 2.
    const int nMelody[][3] = {
        {0, 480, 67},    {480, 480, 69},   {960, 480, 71},    {1440, 480, 72},  {1920, 960, 74},
        {2880, 1920, 76}, {4800, 320, 74}, {5120, 320, 72},  {5440, 320, 71},  {5760, 1920, 72},
        {7680, 1920, 79}, {9600, 960, 78}, {10560, 960, 77}, {11520, 3840, 76},
    };
    for (const auto& note : nMelody)
        melody.Note(note[0], note[1], note[2]);
    const char* const pszLyrics[] = {"Sing", "a", "mer-", "ry", "song", "to", "the", "morn-", "ing", "light"};
    const int nLyricTicks[] = {0, 480, 960, 1440, 1920, 2880, 4800, 5120, 5440, 5760};
    for (size_t i = 0; i < std::size(pszLyrics); ++i)
        melody.Text(CEvent::Lyric, nLyricTicks[i], pszLyrics[i]);
    melody.Text(CEvent::Expression, 0, "mf");
    CEvent hairpin;
    hairpin.SetKind(CEvent::Hairpin, 4800);
    hairpin.SetCrescendo(TRUE);
    hairpin.SetDuration(2880);
    melody.Add(hairpin);
    melody.Text(CEvent::Expression, 7680, "sfz");

    // One event each: giving an event another kind does not free the chord data it held.
    CEvent first;
    first.SetKind(CEvent::Chord, 0);
    first.SetText("C");
    melody.Add(first);
    CEvent second;
    second.SetKind(CEvent::Chord, 3840);
    second.SetText("Bb7");
    melody.Add(second);
    CEvent chord;
    chord.SetKind(CEvent::Chord, 7680);
    chord.SetText("G");
    chord.SetChordStringCount(6);
    const int nFrets[6] = {3, 2, 0, 0, 0, 3};
    const int nFingers[6] = {2, 1, 0, 0, 0, 3};
    for (int i = 0; i < 6; ++i) {
        chord.SetChordFret(i, nFrets[i]);
        chord.SetChordFinger(i, nFingers[i]);
    }
    melody.Add(chord);

    CScoreTrack bass(pSeq, 1, "Bass", kClefBass);
    const int nBass[][3] = {
        {0, 1920, 48}, {0, 1920, 55}, {1920, 1920, 53}, {3840, 3840, 46}, {7680, 1920, 43},
        {9600, 960, 47}, {10560, 960, 50}, {11520, 3840, 48},
    };
    for (const auto& note : nBass)
        bass.Note(note[0], note[1], note[2]);
    bass.Pedal(0, 127);
    bass.Pedal(3600, 0);
    bass.Pedal(3840, 127);
    bass.Pedal(7500, 0);
}

// Whether the file holds a picture with staff lines: rows mostly dark across the width.
bool VerifyScreenshot(const std::string& strFile)
{
    QImage image;
    if (!image.load(QString::fromStdString(strFile)) || image.width() < 200 || image.height() < 100)
        return false;
    int nLineRows = 0;
    int nColoured = 0;
    for (int y = 0; y < image.height(); ++y) {
        int nDark = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            nDark += qGray(rgb) < 128 ? 1 : 0;
            nColoured += qRed(rgb) != qGreen(rgb) || qGreen(rgb) != qBlue(rgb) ? 1 : 0;
        }
        nLineRows += nDark > image.width() / 2 ? 1 : 0;
    }
    // Ten staff lines, and the sounding notes in their colour.
    return nLineRows >= 10 && nColoured > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool bVerify = false;
    std::string strOutput = "staff-screenshot.png";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0)
            bVerify = true;
        else
            strOutput = argv[i];
    }
    InitUiForTesting();
    RegisterNotationResources();
    CopyDefaultColors(0x1000000);
    if (!InstallNotationFont()) {
        std::fprintf(stderr, "zk_staff_screenshot: the notation font is not installed\n");
        return 1;
    }
    CSeq* pSeq = CSeq::Create();
    WriteScore(pSeq);
    CStaffDoc settings(nullptr);
    CStaffLayout layout(settings);
    CStaffFonts fonts;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (!fonts.CreateFonts(dc, 26, settings)) {
        std::fprintf(stderr, "zk_staff_screenshot: the staff fonts cannot be made\n");
        return 1;
    }
    layout.SetMetrics(&fonts);
    std::vector<int> tracks{0, 1};
    layout.SetupStaffRows(pSeq, tracks);
    layout.SetViewStartTime(0);
    layout.SetClientSize(kWidth, 600);
    // The first pass finds the marks; the rows then grow to hold them.
    layout.LayoutMeasures(-1, 1, kWidth, nullptr);
    bool bGrew = false;
    layout.ComputeRowHeights(&bGrew);
    const int nHeight = layout.GetTotalHeight() + 40;
    layout.SetClientSize(kWidth, nHeight);

    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kWidth, nHeight);
    dc.SelectObject(&bitmap);
    CStaffDrawing drawing(layout, fonts);
    // Playback stands in measure 3, so its notes show in the sounding colour.
    layout.SetPlaying(true);
    drawing.Render(dc, CRect(0, 0, kWidth, nHeight), 7680 + 100);

    QImage image(kWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const COLORREF cr = dc.GetPixel(x, y);
            image.setPixel(x, y, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
        }
    }
    CSeq::Destroy(pSeq);
    if (!image.save(QString::fromStdString(strOutput), "PNG")) {
        std::fprintf(stderr, "zk_staff_screenshot: could not write %s\n", strOutput.c_str());
        return 1;
    }
    if (bVerify && !VerifyScreenshot(strOutput)) {
        std::fprintf(stderr, "zk_staff_screenshot: %s is not a picture of a score\n", strOutput.c_str());
        return 1;
    }
    return 0;
}
