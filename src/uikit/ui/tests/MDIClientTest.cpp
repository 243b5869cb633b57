// The MDI client's wallpaper: what the client paints, from which bitmap, and what it does
// with minimised children when it shrinks.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/RegKey.h"
#include "platform/base/Paths.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/CMDIFrameWnd.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/CWinThread.h"
#include "platform/ui/UiTesting.h"
#include "uikit/ui/MDIClient.h"
#include "uikit/ui/resources.h"

namespace {

constexpr UINT kMainResource = 26790;
constexpr UINT kChildResource = 26791;

// A 3 x 2 tile whose every pixel differs.
COLORREF TileColor(int x, int y)
{
    // The remainders make the formula valid beyond the picture: the same function draws the tile
    // and predicts the colour at a client point. For (7, 4) it gives column 1, row 0, so RGB(80,
    // 40, 90).
    return RGB(60 * (x % 3) + 20, 120 * (y % 2) + 40, 90);
}

// Draws the picture pixel by pixel from the colour function, writes it as a BMP into the
// configuration folder and returns the path. A second call with the same name replaces the file.
std::string SavePicture(const char* pszName, int cx, int cy, COLORREF (*pfnColor)(int, int))
{
    QImage image(cx, cy, QImage::Format_RGB32);
    for (int y = 0; y < cy; ++y) {
        for (int x = 0; x < cx; ++x) {
            const COLORREF cr = pfnColor(x, y);
            image.setPixel(x, y, qRgb(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
        }
    }
    const std::string path = GetConfigFolder() + "/" + pszName;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
}

COLORREF LargeColor(int x, int y)
{
    // Red and green repeat every 256 pixels, so blue tells the blocks apart. In a 600 x 500
    // picture it runs from 0 to 2 * 100 + 50 = 250, which still fits a byte, and no two pixels are
    // alike.
    return RGB(x % 256, y % 256, (x / 256) * 100 + (y / 256) * 50);
}

// The wallpaper is set through free functions and shared by the clients, while the fixture
// supplies a visible frame whose client area can be subclassed. Tests that want a bitmap of their
// own set it after SubclassClient, because constructing a CMDIClient puts the wallpaper from the
// settings in force.
class MDIClientWallpaper : public testing::Test
{
protected:
    CWinApp m_app;
    CMDIFrameWnd* m_pMain = nullptr;
    std::unique_ptr<CMDIClient> m_pClient;

    void SetUp() override
    {
        InitUiForTesting();
        PumpUiEvents();
        RegisterUikitUiResources();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->LoadFrame(kMainResource));
        // Set only once the frame has loaded, because TearDown destroys whatever window is
        // recorded here, even after a SetUp that failed.
        m_app.m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 400, 300);
        m_pMain->ShowWindow(SW_SHOW);
        PumpUiEvents();
    }
    void TearDown() override
    {
        // The frame's windows go while m_pClient still exists, since fixture members are destroyed
        // after TearDown. The client object therefore outlives the window it subclasses.
        if (CWnd* pMain = m_app.m_pMainWnd)
            pMain->DestroyWindow();
        PumpUiEvents();
    }

    // The main frame's client becomes a CMDIClient, which loads the wallpaper its settings
    // name, and paints.
    void SubclassClient()
    {
        m_pClient = std::make_unique<CMDIClient>();
        ASSERT_TRUE(m_pClient->SubclassWindow(m_pMain->m_hWndMDIClient));
        Repaint();
    }
    // Invalidate only requests a paint; pumping the events lets it happen before a test reads
    // pixels.
    void Repaint()
    {
        m_pClient->Invalidate();
        PumpUiEvents();
    }
    CRect ClientRect() const
    {
        CRect rect;
        m_pClient->GetClientRect(&rect);
        return rect;
    }
    // Reads through a device context for the client, whereas ShownPixel asks the Qt widget for its
    // picture. The tests use both to compare what was drawn with what appears on screen.
    COLORREF DrawnPixel(int x, int y) const
    {
        CClientDC dc(m_pClient.get());
        return dc.GetPixel(x, y);
    }
    COLORREF ShownPixel(int x, int y) const
    {
        const QRgb rgb = m_pClient->GetSafeWidget()->grab().toImage().pixel(x, y);
        // QRgb and COLORREF keep red and blue in opposite places, so the channels are taken out
        // and packed again.
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }
};

TEST_F(MDIClientWallpaper, TheBitmapIsRepeatedFromTheTopLeftCorner)
{
    SubclassClient();
    ASSERT_TRUE(SetMDIWallpaper(kWallpaperFile, SavePicture("tile.bmp", 3, 2, &TileColor).c_str()));
    EXPECT_EQ(kWallpaperFile, GetMDIWallpaperSource());
    Repaint();
    const CRect rc = ClientRect();
    // The points cover the first tile, its repeats and the far corner. (3, 0) must look like (0,
    // 0), and (5, 1) like (2, 1). The right and bottom edges lie outside the rectangle, hence the
    // last point's - 1.
    const CPoint points[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {5, 1}, {7, 4}, {100, 51}, {rc.right - 1, rc.bottom - 1}};
    for (const CPoint& pt : points) {
        SCOPED_TRACE(testing::Message() << pt.x << "," << pt.y);
        EXPECT_EQ(TileColor(pt.x, pt.y), DrawnPixel(pt.x, pt.y));
    }
    EXPECT_EQ(TileColor(7, 5), ShownPixel(7, 5));
}

TEST_F(MDIClientWallpaper, ABitmapLargerThanTheClientShowsItsTopLeftPart)
{
    SubclassClient();
    ASSERT_TRUE(SetMDIWallpaper(kWallpaperFile, SavePicture("large.bmp", 600, 500, &LargeColor).c_str()));
    Repaint();
    const CRect rc = ClientRect();
    // (300, 260) lies past the first 256 pixels both ways and must be RGB(44, 4, 150), which a
    // picture wrapped or scaled to fit would not show there.
    const CPoint points[] = {{0, 0}, {255, 3}, {300, 260}, {rc.right - 1, rc.bottom - 1}};
    for (const CPoint& pt : points) {
        SCOPED_TRACE(testing::Message() << pt.x << "," << pt.y);
        EXPECT_EQ(LargeColor(pt.x, pt.y), DrawnPixel(pt.x, pt.y));
    }
}

TEST_F(MDIClientWallpaper, WithoutABitmapTheWorkspaceColourShows)
{
    const std::string good = SavePicture("tile.bmp", 3, 2, &TileColor);
    const std::string missing = GetConfigFolder() + "/missing.bmp";
    const std::string bad = GetConfigFolder() + "/bad.bmp";
    QFile file(QString::fromStdString(bad));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file starts with the BMP signature but has no usable header, so it exists and opens and
    // yet cannot be decoded.
    file.write("BM not really a bitmap");
    file.close();
    SubclassClient();
    const struct
    {
        int nSource;
        const char* pszFile;
    } kCases[] = {{kWallpaperFile, missing.c_str()}, {kWallpaperFile, bad.c_str()}, {kWallpaperFile, ""},
                  {kWallpaperFile, nullptr}, {kWallpaperNone, nullptr}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.nSource << " " << (c.pszFile ? c.pszFile : "(null)"));
        // Each case begins with a working wallpaper, so the checks below show that a failed call
        // drops the earlier bitmap instead of keeping it.
        ASSERT_TRUE(SetMDIWallpaper(kWallpaperFile, good.c_str()));
        // Asking for no wallpaper also returns false: the result tells whether a bitmap is now in
        // place, not whether the request was understood.
        EXPECT_FALSE(SetMDIWallpaper(c.nSource, c.pszFile));
        EXPECT_EQ(kWallpaperNone, GetMDIWallpaperSource());
        Repaint();
        EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), DrawnPixel(4, 3));
        EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE), ShownPixel(4, 3));
    }
}

TEST_F(MDIClientWallpaper, TheClientTakesTheFileTheSettingsNameOrTheBuiltInBitmap)
{
    const std::string tile = SavePicture("tile.bmp", 3, 2, &TileColor);
    // Written before SubclassClient, because the setting is read when the client object is
    // constructed.
    CRegKey(nullptr, 1).SetString("Wallpaper", tile.c_str());
    SubclassClient();
    EXPECT_EQ(kWallpaperFile, GetMDIWallpaperSource());
    EXPECT_EQ(TileColor(4, 3), DrawnPixel(4, 3));

    CRegKey(nullptr, 1).SetString("Wallpaper", "");
    // Constructing this object is enough to read the setting again; it needs no window. The first
    // client then paints the newly chosen bitmap, since the wallpaper is shared.
    CMDIClient another;
    EXPECT_EQ(kWallpaperBuiltIn, GetMDIWallpaperSource());
    Repaint();
    EXPECT_EQ(RGB(112, 120, 136), DrawnPixel(16, 0));
    EXPECT_EQ(RGB(96, 104, 120), DrawnPixel(17, 0));
}

TEST_F(MDIClientWallpaper, PaintingCoversExactlyTheAreaGiven)
{
    ASSERT_TRUE(SetMDIWallpaper(kWallpaperFile, SavePicture("tile.bmp", 3, 2, &TileColor).c_str()));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 5, 4));
    CBitmap* pOld = dc.SelectObject(&bitmap);
    const CRect rcAll(0, 0, 5, 4);
    CBrush white(RGB(255, 255, 255));
    dc.FillRect(&rcAll, &white);
    // A width of zero and a negative height must both leave the white bitmap untouched.
    PaintMDIWallpaper(&dc, 0, 4);
    PaintMDIWallpaper(&dc, 5, -1);
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(0, 0));
    // Covers columns 0 to 3 and rows 0 to 2. (3, 2) is the last pixel inside and repeats the
    // tile's first pixel; (4, 2) and (3, 3) are the nearest ones outside and stay white.
    PaintMDIWallpaper(&dc, 4, 3);
    EXPECT_EQ(TileColor(3, 2), dc.GetPixel(3, 2));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(4, 2));
    EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(3, 3));
    // The bitmap must not be selected in the context when it is destroyed, so the old one goes
    // back first.
    dc.SelectObject(pOld);
}

TEST_F(MDIClientWallpaper, AGrownClientPaintsTheWallpaperOverTheNewArea)
{
    SubclassClient();
    ASSERT_TRUE(SetMDIWallpaper(kWallpaperFile, SavePicture("tile.bmp", 3, 2, &TileColor).c_str()));
    Repaint();
    // Repaint is deliberately not called after this: the growth itself has to bring about the
    // painting.
    m_pMain->MoveWindow(0, 0, 520, 410);
    PumpUiEvents();
    const CRect rc = ClientRect();
    // These two make sure that (450, 350), read below, lies inside the client; the old 400 x 300
    // frame could not have contained it.
    ASSERT_GT(rc.Width(), 500);
    ASSERT_GT(rc.Height(), 400);
    EXPECT_EQ(TileColor(rc.right - 1, rc.bottom - 1), ShownPixel(rc.right - 1, rc.bottom - 1));
    EXPECT_EQ(TileColor(450, 350), DrawnPixel(450, 350));
}

// The area keeps minimised children in a row along its bottom edge; whatever places them, a
// client that shrinks leaves none outside it.
class MDIClientShrink : public MDIClientWallpaper
{
protected:
    CMDIChildWnd* m_pChild = nullptr;

    void SetUp() override
    {
        MDIClientWallpaper::SetUp();
        SubclassClient();
        m_pMain->MoveWindow(0, 0, 600, 400);
        m_pChild = new CMDIChildWnd;
        ASSERT_TRUE(m_pChild->LoadFrame(kChildResource, WS_OVERLAPPEDWINDOW, m_pMain));
        m_pChild->ShowWindow(SW_SHOWMINIMIZED);
        PumpUiEvents();
        const CRect rc = ChildRect();
        // Moves the minimised child away from where it was placed, keeping its size, so that
        // shrinking the client can leave it outside. The assertion below confirms that the
        // position held.
        m_pChild->MoveWindow(300, 150, rc.Width(), rc.Height());
        PumpUiEvents();
        ASSERT_EQ(CPoint(300, 150), ChildRect().TopLeft());
    }
    // GetWindowRect answers in screen coordinates; they are converted to the client's, where (0,
    // 0) is its top left corner.
    CRect ChildRect() const
    {
        CRect rc;
        m_pChild->GetWindowRect(&rc);
        m_pClient->ScreenToClient(&rc);
        return rc;
    }
    bool ChildMinimised() const
    {
        WINDOWPLACEMENT placement;
        return m_pChild->GetWindowPlacement(&placement) && placement.showCmd == SW_SHOWMINIMIZED;
    }
};

TEST_F(MDIClientShrink, AMinimisedChildStaysInsideAClientThatShrinks)
{
    // The sizes are applied one after another without putting the child back, so each starts from
    // where the last one left it. They narrow the frame, flatten it while widening it, and finally
    // do both.
    const CSize sizes[] = {{400, 400}, {100, 400}, {600, 160}, {120, 60}};
    for (const CSize& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy);
        m_pMain->MoveWindow(0, 0, size.cx, size.cy);
        PumpUiEvents();
        const CRect rc = ChildRect();
        const CRect rcClient = ClientRect();
        EXPECT_TRUE(ChildMinimised());
        EXPECT_GE(rc.left, 0);
        EXPECT_GE(rc.top, 0);
        // A client narrower than a minimised window would give a negative limit; the maximum makes
        // it 0, so the child must then sit at the left edge. The height is treated alike.
        EXPECT_LE(rc.left, std::max(0, rcClient.Width() - GetSystemMetrics(SM_CXMINIMIZED)));
        EXPECT_LE(rc.top, std::max(0, rcClient.Height() - GetSystemMetrics(SM_CYMINIMIZED)));
    }
}

} // namespace
