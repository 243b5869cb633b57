// A strip of the custom controls, as a console or track strip holds them: two vertical faders
// with scales, two pan sliders, three send faders (plain, reverb and chorus) and three knobs,
// over the console background; beside them two zoom faders, a stereo level meter with its scale
// and a horizontal one, lights, check-bit buttons, an edit look-alike and a menu button. Writes the strip to the PNG file named on the command line;
// with --verify it reads the file back and fails unless it holds a picture of many colours.
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WindowImage.h"
#include "uikit/ui/BaseApp.h"
#include "uikit/ui/ChkBit.h"
#include "uikit/ui/ControlConventions.h"
#include "uikit/ui/FakeEdit.h"
#include "uikit/ui/MFCFader.h"
#include "uikit/ui/MFCKnob.h"
#include "uikit/ui/MFCPanFader.h"
#include "uikit/ui/MenuButton.h"
#include "uikit/ui/MeterCtrl.h"
#include "uikit/ui/SharedBitmaps.h"
#include "uikit/ui/ZoomFader.h"
#include "uikit/ui/resources.h"
#include "uikit/ui/tests/FakeVUMeter.h"

namespace {

// The face bitmap and the fader windows in main both take their size from this pair, so a bitmap
// covers its window exactly.
constexpr int kFaderWidth = 48;
constexpr int kFaderHeight = 236;

// The strip: tiles the console background and labels its rows.
class CDemoStrip : public CWnd
{
protected:
    void OnPaint() override
    {
        // The loops step by the tile's 32 pixels and start a tile wherever a corner still lies
        // inside the client area. At 420 by 290 that gives 14 columns and 10 rows, the last ones
        // running past the edge, where they are clipped.
        CPaintDC dc(this);
        CRect rcClient;
        GetClientRect(&rcClient);
        CBitmap& tile = GetSharedBitmaps().consoleBackground;
        CDC dcTile;
        dcTile.CreateCompatibleDC(&dc);
        CBitmap* pOld = dcTile.SelectObject(&tile);
        for (int y = 0; y < rcClient.bottom; y += 32)
            for (int x = 0; x < rcClient.right; x += 32)
                dc.BitBlt(x, y, 32, 32, &dcTile, 0, 0, SRCCOPY);
        // The tile belongs to the shared bitmaps, not to this window, so it must leave the DC
        // before the DC goes.
        dcTile.SelectObject(pOld);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(235, 235, 240));
        dc.TextOut(10, 12, "Vol");
        dc.TextOut(64, 12, "Bus");
        dc.TextOut(130, 12, "Sends / pan");
        dc.TextOut(250, 12, "Zoom / meters");
    }
    // TRUE says the background is dealt with. OnPaint covers the whole client area, so erasing
    // first would only add flicker.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// A fader's background: a dark face with the slot the thumb runs in.
void MakeFaderBackground(CBitmap& background)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    background.CreateCompatibleBitmap(nullptr, kFaderWidth, kFaderHeight);
    CBitmap* pOld = dc.SelectObject(&background);
    dc.FillSolidRect(0, 0, kFaderWidth, kFaderHeight, RGB(52, 56, 64));
    // The slot is 3 pixels wide and keeps 18 pixels free at each end: it starts at row 18 and is
    // 236 - 36 = 200 high, so it ends before row 218.
    dc.FillSolidRect(10, 18, 3, kFaderHeight - 36, RGB(10, 10, 12));
    // Takes the caller's bitmap out of the DC, so that it is free to be drawn from once this
    // returns.
    dc.SelectObject(pOld);
}

// The picture of a bitmap button: a loudspeaker in dark grey on a white corner colour, which
// the button leaves out.
void MakeButtonPicture(CBitmap& picture)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    picture.CreateCompatibleBitmap(nullptr, 12, 12);
    CBitmap* pOld = dc.SelectObject(&picture);
    // The shapes start at column 1, so the top left corner keeps this white.
    dc.FillSolidRect(0, 0, 12, 12, RGB(255, 255, 255));
    dc.FillSolidRect(1, 4, 3, 4, RGB(40, 40, 48));
    // The cone widens by one pixel above and below per column: column 4 covers rows 3 to 8, column
    // 7 rows 0 to 11.
    for (int x = 4; x < 8; ++x)
        dc.FillSolidRect(x, 4 - (x - 3), 1, 4 + 2 * (x - 3), RGB(40, 40, 48));
    dc.FillSolidRect(9, 3, 1, 6, RGB(40, 40, 48));
    dc.SelectObject(pOld);
}

// False for a file that can't be read, is narrower than 200 pixels or shows too few colours. A
// window that painted nothing but one flat colour would yield a single entry in the set and fail.
bool Verify(const std::string& strPath)
{
    QImage image(QString::fromStdString(strPath));
    if (image.isNull() || image.width() < 200)
        return false;
    std::set<QRgb> colors;
    // Every second pixel of every second row is enough for counting colours and reads a quarter of
    // the image.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colors.insert(image.pixel(x, y));
    return colors.size() >= 16;
}

} // namespace

int main(int argc, char** argv)
{
    std::string strOutput = "controls.png";
    bool bVerify = false;
    // Anything other than --verify counts as the output path, a mistyped option included; with
    // several paths the last one wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--verify") == 0)
            bVerify = true;
        else
            strOutput = argv[i];
    }
    InitUiForTesting();
    RegisterUikitUiResources();
    CWinApp app;
    CBaseApp::CreateFonts(8, 0, 700);
    // Must come before the strip is shown: OnPaint tiles a shared bitmap, and both meters are
    // built with the shared scale font.
    LoadSharedBitmaps();
    {
        // Declared first in this block, so its object is destroyed last, after those of the
        // controls that have it as parent.
        CDemoStrip strip;
        strip.Create(nullptr, "Strip", WS_POPUP | WS_VISIBLE, CRect(50, 50, 470, 340), nullptr, 0);

        // The faders are given pointers to these bitmaps, so the bitmaps are declared ahead of
        // them and outlive them.
        CBitmap backgrounds[2];
        CMFC_Fader2 faders[2];
        // The first value sits exactly on the "0" mark at 101; the second falls between "-6" at 80
        // and "-12" at 60.
        const float kValues[2] = {101.0f, 70.0f};
        const COLORREF kFaderColors[2] = {RGB(220, 40, 40), RGB(60, 140, 255)};
        for (int i = 0; i < 2; ++i) {
            MakeFaderBackground(backgrounds[i]);
            faders[i].Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(CPoint(8 + 56 * i, 36), CSize(kFaderWidth, kFaderHeight)),
                             &strip, 100 + i);
            faders[i].SetRange(0.0f, 127.0f, kValues[i], 0.0f, 127.0f);
            faders[i].SetColor(kFaderColors[i]);
            faders[i].SetTitle("dB");
            // Pairs each label with a place on the fader's 0 to 127 range, not with a decibel
            // value. The count given to SetMarkCount and the loop's bound must both change with
            // the number of rows here.
            const struct { const char* pszText; float fValue; } kMarks[] = {
                {"+6", 127.0f}, {"0", 101.0f}, {"-6", 80.0f}, {"-12", 60.0f}, {"-24", 35.0f}, {"-inf", 0.0f}};
            faders[i].SetMarkCount(6);
            for (int m = 0; m < 6; ++m)
                faders[i].SetMark(m, kMarks[m].pszText, kMarks[m].fValue, 0);
            faders[i].SetBackground(&backgrounds[i]);
        }

        CMFC_PanFader2 pans[2];
        for (int i = 0; i < 2; ++i) {
            pans[i].Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(CPoint(130, 36 + 22 * i), CSize(80, 16)), &strip,
                           200 + i);
            // One slider stands in the middle of its range and one off to a side, so both looks
            // appear in the picture.
            pans[i].Setup(0.0f, 1.0f, i == 0 ? 0.5f : 0.8f, 0.0f, 1.0f, 0, i == 0 ? RGB(255, 200, 0) : 0xFF000000, "");
        }

        CMFC_HorzFader sends[3];
        const char* kTitles[3] = {"Send 1", "Reverb", "Chorus"};
        const COLORREF kSendColors[3] = {RGB(255, 140, 0), RGB(180, 100, 255), RGB(80, 220, 120)};
        for (int i = 0; i < 3; ++i) {
            sends[i].Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(CPoint(130, 86 + 20 * i), CSize(80, 15)), &strip,
                            300 + i);
            // The values come out as 0.3, 0.55 and 0.8, so the three thumbs stand at different
            // places.
            sends[i].Setup(0.0f, 1.0f, 0.3f + 0.25f * i, 0.0f, 1.0f, 0, kSendColors[i], kTitles[i]);
        }

        std::vector<std::unique_ptr<CMFC_Knob2>> knobs;
        const COLORREF kPointers[3] = {RGB(255, 255, 255), RGB(255, 220, 80), RGB(150, 150, 150)};
        for (int i = 0; i < 3; ++i) {
            auto pKnob = std::make_unique<CMFC_Knob2>();
            pKnob->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(CPoint(130 + 34 * i, 160), CSize(30, 30)), &strip,
                          400 + i);
            // Values 0.2, 0.5 and 0.8; the third knob is also locked, which puts that state into
            // the picture.
            pKnob->Setup(0.0f, 1.0f, 0.2f + 0.3f * i, 0.0f, 0.0f, 1.0f, 10, 0, 0, 0, TRUE, 0, kPointers[i]);
            pKnob->SetLocked(i == 2);
            knobs.push_back(std::move(pKnob));
        }
        CZoomFader zoomH(0.0f, 10.0f, 0.0f, 10.0f, 6.5f, 5.0f, FALSE, TRUE, "Zoom", "", TRUE, kNoColor, RGB(90, 160, 255),
                         FALSE, FALSE, TRUE, TRUE, 0.0f, 4, FALSE, RGB(0, 0, 0), TRUE);
        zoomH.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(250, 36, 410, 52), &strip, 500);
        // On a logarithmic scale 20 is the exact middle of 1 to 400, since 20 * 20 = 400; on a
        // linear one it would lie near the left end.
        CZoomFader zoomLog(1.0f, 400.0f, 1.0f, 400.0f, 20.0f, 1.0f, TRUE, TRUE, "Time x20", "", TRUE, kNoColor,
                           RGB(255, 170, 60), FALSE, FALSE, FALSE, TRUE, 0.0f, 4, FALSE, RGB(0, 0, 0), TRUE);
        zoomLog.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(250, 58, 410, 74), &strip, 501);

        auto* pSource = new CFakeVUMeter;
        pSource->m_nFlags = CMeterCtrl::kSourceLevel | CMeterCtrl::kSourcePeak;
        // SetAll writes all four readings of a channel, so it has to come before the single values
        // that follow. Channel 0 ends with level -9, peaks -4 and maximum 0.5; channel 1 with
        // level -21 and the rest at -15.
        pSource->SetAll(0, -4.0f);
        pSource->m_afLevel[0] = -9.0f;
        pSource->m_afMax[0] = 0.5f;
        pSource->SetAll(1, -15.0f);
        pSource->m_afLevel[1] = -21.0f;
        // Both meters ask this one host, so they show the same readings over different ranges, 60
        // and 42 dB.
        CFakeMeterHost host;
        host.m_pSource = pSource;
        CVerticalMeterCtrl meter(&GetSharedBitmaps().scaleFont, &host);
        meter.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(246, 84, 294, 264), &strip, 510);
        meter.SetRangeDB(60);
        meter.SetScaleBetweenBars(TRUE);
        meter.SetFullWidthLines(FALSE);
        meter.SetDisplayOptions(CMeterCtrl::kShowScale | CMeterCtrl::kShowHeldPeak);
        meter.Update();
        CHorizontalMeterCtrl meterH(&GetSharedBitmaps().scaleFont, &host);
        meterH.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(300, 84, 410, 104), &strip, 511);
        meterH.SetRangeDB(42);
        meterH.Update();

        CMFC_LEDIndicator lights[2];
        for (int i = 0; i < 2; ++i) {
            lights[i].Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(CPoint(300 + 16 * i, 110), CSize(12, 16)), &strip,
                             520 + i);
            // The first light is on and the second off, to show both colours.
            lights[i].Setup(i == 0, RGB(255, 0, 0), RGB(60, 0, 0), TRUE, 0);
        }
        CPeakIndicator peak(0.0f);
        peak.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(332, 110, 344, 126), &strip, 522);
        peak.Setup(FALSE, RGB(255, 200, 0), RGB(70, 50, 0), TRUE, 0);
        // Reads channel 0, whose maximum of 0.5 lies just above the 0.0 the indicator was built
        // with.
        peak.Update(pSource, 0);

        // Declared before the button that is created with it, so it outlives that button.
        CBitmap picture;
        MakeButtonPicture(picture);
        CChkBit mute(1, FALSE);
        mute.Create("Mute", WS_CHILD | WS_VISIBLE | WS_BORDER | 3, CRect(300, 134, 342, 152), &strip, 530, 0);
        // Mute is shown pressed and Solo released.
        mute.SetCheck(TRUE);
        CChkBit solo(1, FALSE);
        solo.Create("Solo", WS_CHILD | WS_VISIBLE | WS_BORDER | 3, CRect(346, 134, 388, 152), &strip, 531, 0);
        CChkBit speaker(0, FALSE);
        speaker.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(392, 134, 410, 152), &strip, 532, 0, picture);

        CFakeEdit field;
        field.Create(WS_EX_CLIENTEDGE, "1:01:000", WS_CHILD | WS_VISIBLE, CRect(300, 160, 410, 178), &strip, 540);
        CMenuButton output;
        output.Create(CRect(300, 186, 410, 206), &strip, 541);
        output.GetPopupMenu().AppendMenu(MF_STRING, 901, "Master");
        output.GetPopupMenu().AppendMenu(MF_STRING, 902, "Bus A");
        // Comes after the entries are appended, as an empty menu has nothing to select.
        output.SelectItem(1);

        // Pending messages are handled first, then the strip is painted at once, then whatever
        // that painting posted is handled; the image is taken only after all three.
        PumpUiEvents();
        strip.UpdateWindow();
        PumpUiEvents();
        pSource->Release();
        if (!SaveWindowImage(strip.m_hWnd, strOutput.c_str())) {
            std::fprintf(stderr, "zk_uikit_controls_demo: could not write %s\n", strOutput.c_str());
            return 1;
        }
        // The knobs are deleted while their parent window still exists.
        knobs.clear();
        strip.DestroyWindow();
        // Handles what the destruction posted while the remaining control objects are still alive.
        PumpUiEvents();
    }
    // Stands outside the block, when every window that draws with the shared bitmaps is gone.
    ReleaseSharedBitmaps();
    // Checks the file as written, not the window, so a faulty PNG fails too.
    if (bVerify && !Verify(strOutput)) {
        std::fprintf(stderr, "zk_uikit_controls_demo: %s is not a picture of the strip\n", strOutput.c_str());
        return 1;
    }
    std::printf("%s\n", strOutput.c_str());
    return 0;
}
