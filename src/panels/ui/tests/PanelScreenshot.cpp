// Writes a picture of a panel for review: the panel a view builds on a two-track song (per
// track mute, chorus, reverb, pan and volume), drawn with the skins in a panel window, into a
// PNG (scripts/screenshot). With --verify it reads the file back and fails unless it shows the
// wallpaper, the knob and thumb skins and the captions' text.
#include <cstdio>
#include <cstring>
#include <string>

#include <QImage>
#include <QString>

#include "panels/Panel.h"
#include "panels/resources.h"
#include "panels/tests/PanelTestSupport.h"
#include "panels/ui/PanelSkins.h"
#include "panels/ui/PanelWnd.h"
#include "panels/ui/ScreenPanelMetrics.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WindowImage.h"

namespace {

// Renders one skinned panel to an image file and turns every failure into exit status 1. The main
// function installs the resources, metrics and skins before it builds the panel, since the drawing
// depends on them, then paints the window and saves it. With verification on, the saved file is
// loaded again and judged by pixel counts: exact colours for the skins, ignoring alpha, and plain
// darkness for the text.
int CountPixels(const QImage& image, QRgb color)
{
    int nCount = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nCount += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF) ? 1 : 0;
    return nCount;
}

// Text is found by darkness, not by one colour, because smoothed glyph edges take many shades. The
// knob colour 132, 138, 148 has a grey level of 137, far above the limit of 60, so it does not
// count as text.
int CountDarkPixels(const QImage& image)
{
    int nCount = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nCount += qGray(image.pixel(x, y)) < 60 ? 1 : 0;
    return nCount;
}

bool VerifyScreenshot(const std::string& strPath)
{
    const QImage image(QString::fromStdString(strPath));
    // A file that cannot be read gives a null image, which fails here.
    if (image.isNull() || image.width() < 60 || image.height() < 100)
        return false;
    const bool bWallpaper = CountPixels(image, qRgb(196, 198, 204)) > 1000;
    const bool bKnobs = CountPixels(image, qRgb(132, 138, 148)) > 100;
    const bool bThumbs = CountPixels(image, qRgb(200, 204, 210)) > 50;
    const bool bText = CountDarkPixels(image) > 200;
    return bWallpaper && bKnobs && bThumbs && bText;
}

}   // namespace

int main(int argc, char** argv)
{
    bool bVerify = false;
    std::string strOutput = "panel-screenshot.png";
    for (int i = 1; i < argc; ++i) {
        // The option may stand anywhere; of several other arguments the last one names the output.
        if (std::strcmp(argv[i], "--verify") == 0)
            bVerify = true;
        else
            strOutput = argv[i];
    }
    InitUiForTesting();
    RegisterPanelsResources();
    InstallScreenPanelMetrics();
    InstallPanelSkins();
    LoadPanelSkins();
    CRecordingHost host;
    bool bSaved = false;
    {
        // The block ends the life of the panel and its windows before the file is checked; only
        // the save result outlives it.
        CPanelSong song({0, 1});
        song.Track(0)->SetName("Piano");
        song.Track(1)->SetName("Bass");
        CPanel panel(song.Get(), &host);
        CWnd holder;
        holder.Create(nullptr, "panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0);
        CPanelWnd window(&panel);
        if (!window.Create(&holder, 1, nullptr) || !panel.BuildTrackPanel({0, 1})) {
            std::fprintf(stderr, "zk_panel_screenshot: the panel cannot be built\n");
            return 1;
        }
        panel.SetWindow(&window);
        RECT root;
        panel.GetRootRect(root);
        // The window grows to the size the finished panel needs, so it can be set only after the
        // build.
        window.MoveWindow(0, 0, root.right + 4, root.bottom + 4);
        window.Invalidate();
        window.UpdateWindow();
        PumpUiEvents();
        bSaved = SaveWindowImage(window.GetSafeHwnd(), strOutput.c_str());
        // The window is declared last and destroyed first, so the panel must let go of it here.
        panel.SetWindow(nullptr);
    }
    if (!bSaved) {
        std::fprintf(stderr, "zk_panel_screenshot: could not write %s\n", strOutput.c_str());
        return 1;
    }
    if (bVerify && !VerifyScreenshot(strOutput)) {
        std::fprintf(stderr, "zk_panel_screenshot: %s is not a picture of a skinned panel\n",
                     strOutput.c_str());
        return 1;
    }
    return 0;
}
