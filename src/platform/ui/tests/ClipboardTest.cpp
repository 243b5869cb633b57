/*
 * Runs the Win32 clipboard calls against Qt's clipboard, writing through one side and reading
 * through the other. A write goes through OpenClipboard, EmptyClipboard, SetClipboardData and
 * CloseClipboard in that order; the data can then be seen as MIME data on the Qt side. In the
 * other direction, content set through Qt is read back as global blocks or bitmap handles. An
 * accepted handle belongs to the clipboard and a refused one stays with the caller. The clipboard
 * is shared by the whole process, so tests replace its content before checking it.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/CDC.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/tests/UiTestSupport.h"

namespace {

// The block is the caller's until SetClipboardData accepts it. GHND memory is movable, so its
// address is valid only between the lock and the unlock.
HGLOBAL BlockOf(const std::vector<BYTE>& bytes)
{
    HGLOBAL hMem = GlobalAlloc(GHND, bytes.size());
    std::memcpy(GlobalLock(hMem), bytes.data(), bytes.size());
    GlobalUnlock(hMem);
    return hMem;
}

// Copies the bytes and leaves the block with its owner. The length is the block's full size, so a
// missing or extra closing zero shows up in a comparison.
std::vector<BYTE> BytesOf(HANDLE hMem)
{
    const auto hGlobal = static_cast<HGLOBAL>(hMem);
    const auto* p = static_cast<const BYTE*>(GlobalLock(hGlobal));
    std::vector<BYTE> bytes(p, p + GlobalSize(hGlobal));
    GlobalUnlock(hGlobal);
    return bytes;
}

// Renders its promised format with kRendered when asked.
class CRenderingWnd : public CRecordingWnd
{
public:
    UINT m_cf = 0;
    // Tells apart data rendered early, on demand, and again on each read.
    int m_nRenders = 0;
    static inline const std::vector<BYTE> kRendered = {9, 8, 7, 0, 6};

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_RENDERFORMAT && wParam == m_cf) {
            ++m_nRenders;
            // The reader has the clipboard open while this message is handled, so the owner sets
            // the data without opening or emptying it. Each request needs a new block, as the
            // clipboard keeps the one it gets.
            SetClipboardData(m_cf, BlockOf(kRendered));
            return 0;
        }
        return CRecordingWnd::WindowProc(message, wParam, lParam);
    }
};

using ClipboardTest = UiTest;

TEST(ClipboardFormats, EqualNamesShareOneRegisteredNumber)
{
    const UINT cf = RegisterClipboardFormat("Standard MIDI File");
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones.
    EXPECT_GE(cf, 0xC000u);
    EXPECT_EQ(cf, RegisterClipboardFormat("STANDARD midi file"));
    EXPECT_NE(cf, RegisterClipboardFormat("Standard MIDI File 2"));
    EXPECT_EQ(0u, RegisterClipboardFormat(""));
    char szName[64];
    // The result counts characters without the closing zero. The name comes back in the spelling
    // that registered it first, although another was looked up since.
    EXPECT_EQ(18, GetClipboardFormatName(cf, szName, sizeof szName));
    EXPECT_STREQ("Standard MIDI File", szName);
    // A buffer of 9 holds 8 characters and the zero, so the name is cut after its first word.
    EXPECT_EQ(8, GetClipboardFormatName(cf, szName, 9));
    EXPECT_STREQ("Standard", szName);
    // Predefined formats have no registered name to return.
    EXPECT_EQ(0, GetClipboardFormatName(CF_TEXT, szName, sizeof szName));
    EXPECT_EQ(1u, CF_TEXT);
    EXPECT_EQ(2u, CF_BITMAP);
    EXPECT_EQ(13u, CF_UNICODETEXT);
}

TEST_F(ClipboardTest, ARegisteredFormatsBytesRoundTrip)
{
    const UINT cf = RegisterClipboardFormat("Zentrick Clip 7");
    // The zeros inside and the 0xFF show that the block is carried as raw bytes and not as text.
    const std::vector<BYTE> bytes = {0x00, 0xFF, 0x10, 0x00, 0x7F};
    ASSERT_TRUE(OpenClipboard(nullptr));
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_NE(nullptr, SetClipboardData(cf, BlockOf(bytes)));
    ASSERT_TRUE(CloseClipboard());

    // The fixed MIME type another instance looks for.
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(nullptr, pData);
    // The MIME type holds the format name in lower case with its spaces written as %20.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), 5),
              pData->data(QStringLiteral("application/x-tonvale-zentrick%20clip%207")));

    EXPECT_TRUE(IsClipboardFormatAvailable(cf));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(1, CountClipboardFormats());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Enumeration starts from 0 and continues from the last format returned; 0 marks the end.
    EXPECT_EQ(cf, EnumClipboardFormats(0));
    EXPECT_EQ(0u, EnumClipboardFormats(cf));
    HANDLE hData = GetClipboardData(cf);
    ASSERT_NE(nullptr, hData);
    EXPECT_EQ(bytes, BytesOf(hData));
    EXPECT_EQ(nullptr, GetClipboardData(CF_TEXT));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(0u, GlobalSize(static_cast<HGLOBAL>(hData)));    // the clipboard's, freed at close
}

TEST_F(ClipboardTest, DelayedRenderingAsksTheOwnerOnlyWhenRead)
{
    CRenderingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.m_cf = RegisterClipboardFormat("Zentrick Delayed");
    // Opening with a window makes it the owner when the clipboard is emptied, and the owner is who
    // gets asked to render.
    ASSERT_TRUE(OpenClipboard(wnd.m_hWnd));
    ASSERT_TRUE(EmptyClipboard());
    // A null handle promises the format for later. The call returns null here as well, so the
    // result says nothing about success.
    EXPECT_EQ(nullptr, SetClipboardData(wnd.m_cf, nullptr));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(wnd.m_hWnd, GetClipboardOwner());

    EXPECT_TRUE(IsClipboardFormatAvailable(wnd.m_cf));
    // Asking whether the format is available must not cause it to be rendered.
    EXPECT_EQ(0, wnd.m_nRenders);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(CRenderingWnd::kRendered, BytesOf(GetClipboardData(wnd.m_cf)));
    // The second read gets the block stored by the first, which is why the count below is 1.
    EXPECT_EQ(CRenderingWnd::kRendered, BytesOf(GetClipboardData(wnd.m_cf)));
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(1, wnd.m_nRenders);
}

// A promise whose owner has gone gives nothing rather than an empty block.
TEST_F(ClipboardTest, APromiseOfAGoneOwnerGivesNoData)
{
    CRenderingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    const UINT cf = RegisterClipboardFormat("Zentrick Orphan");
    ASSERT_TRUE(OpenClipboard(wnd.m_hWnd));
    EmptyClipboard();
    SetClipboardData(cf, nullptr);
    CloseClipboard();
    // Only the window is destroyed; the C++ object lives on, so its recorded messages can still be
    // read.
    wnd.DestroyWindow();
    const std::vector<UINT> messages = wnd.Messages();
    EXPECT_EQ(1, std::count(messages.begin(), messages.end(), WM_RENDERALLFORMATS)) << "told as it went";

    EXPECT_EQ(nullptr, GetClipboardOwner());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The window did not supply the data when told to, and now nobody is left to ask.
    EXPECT_EQ(nullptr, GetClipboardData(cf));
    CloseClipboard();
}

// MIDI data is offered to other programs as audio/midi too, and theirs is read as the format;
// RIFF data has a type of its own.
TEST_F(ClipboardTest, MidiTravelsAsAudioMidiAndRiffUnderItsOwnType)
{
    const UINT cfMidi = RegisterClipboardFormat("Standard MIDI File");
    const std::vector<BYTE> midi = {'M', 'T', 'h', 'd', 0, 1};
    const std::vector<BYTE> riff = {'R', 'I', 'F', 'F', 0, 2};
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(cfMidi, BlockOf(midi));
    SetClipboardData(CF_RIFF, BlockOf(riff));
    CloseClipboard();
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(nullptr, pData);
    // The length is given because the literal contains a zero, which would otherwise end the array
    // after four bytes.
    EXPECT_EQ(QByteArray("MThd\0\1", 6), pData->data(QStringLiteral("audio/midi")));
    EXPECT_EQ(QByteArray("MThd\0\1", 6), pData->data(QStringLiteral("application/x-tonvale-standard%20midi%20file")));
    EXPECT_EQ(QByteArray("RIFF\0\2", 6), pData->data(QStringLiteral("application/x-riff")));

    auto* pForeign = new QMimeData;
    pForeign->setData(QStringLiteral("audio/midi"), QByteArray("MThd\0\7", 6));
    // The clipboard takes ownership of the QMimeData, so the test does not delete it.
    QGuiApplication::clipboard()->setMimeData(pForeign);
    // This data has only audio/midi and no type built from the format name, yet it counts as the
    // registered format.
    EXPECT_TRUE(IsClipboardFormatAvailable(cfMidi));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_RIFF));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ((std::vector<BYTE>{'M', 'T', 'h', 'd', 0, 7}), BytesOf(GetClipboardData(cfMidi)));
    CloseClipboard();
}

TEST_F(ClipboardTest, TextTravelsAsUtf8)
{
    const std::string text = "Привет, Tonvale";
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // CF_TEXT data ends with a zero, so the block is one byte longer than the text.
    SetClipboardData(CF_TEXT, BlockOf(std::vector<BYTE>(text.begin(), text.end() + 1)));
    CloseClipboard();
    EXPECT_EQ(QString::fromUtf8(text.c_str()), QGuiApplication::clipboard()->text());

    QGuiApplication::clipboard()->setText(QString::fromUtf8("Ёлка"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const std::string utf8 = "Ёлка";
    EXPECT_EQ(std::vector<BYTE>(utf8.begin(), utf8.end() + 1), BytesOf(GetClipboardData(CF_TEXT)));
    const std::u16string utf16 = u"Ёлка";
    const std::vector<BYTE> wide = BytesOf(GetClipboardData(CF_UNICODETEXT));
    // Four UTF-16 units and a closing zero make 10 bytes.
    ASSERT_EQ((utf16.size() + 1) * 2, wide.size());
    EXPECT_EQ(0, std::memcmp(utf16.c_str(), wide.data(), wide.size()));
    CloseClipboard();
}

// A DROPFILES header (names at offset 20, wide flag at 16), then the names and a closing zero.
std::vector<BYTE> DropFilesBlock(const std::vector<std::string>& names)
{
    std::vector<BYTE> block(20, 0);
    // The names start right after the 20-byte header. The wide flag stays 0, which marks them as
    // single-byte names.
    block[0] = 20;
    for (const std::string& name : names)
        block.insert(block.end(), name.c_str(), name.c_str() + name.size() + 1);
    // Each name brought its own zero; this extra one ends the list.
    block.push_back(0);
    return block;
}

TEST_F(ClipboardTest, DroppedFilesTravelAsFileUrls)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // A space and Cyrillic letters are used because both need escaping in a URL.
    SetClipboardData(CF_HDROP, BlockOf(DropFilesBlock({"/tmp/a b.wav", "/tmp/Песня.mid"})));
    CloseClipboard();
    const QList<QUrl> urls = QGuiApplication::clipboard()->mimeData()->urls();
    EXPECT_EQ((QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.wav")), QUrl::fromLocalFile(QString::fromUtf8("/tmp/Песня.mid"))}), urls);

    // A wide block reads the same.
    std::vector<BYTE> wide(20, 0);
    wide[0] = 20;
    wide[16] = 1;
    // UTF-16 units are stored low byte first.
    for (const char16_t unit : std::u16string(u"/tmp/Ёж.wav"))
        wide.insert(wide.end(), {static_cast<BYTE>(unit & 0xFF), static_cast<BYTE>(unit >> 8)});
    // Two zero bytes end the name and two more end the list, as a wide zero takes two bytes.
    wide.insert(wide.end(), {0, 0, 0, 0});
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_HDROP, BlockOf(wide));
    CloseClipboard();
    EXPECT_EQ(QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8("/tmp/Ёж.wav"))}, QGuiApplication::clipboard()->mimeData()->urls());

    // Only local files come back, with single-byte names.
    auto* pData = new QMimeData;
    // The web address has no local path, so the block read back holds the first name only.
    pData->setUrls({QUrl::fromLocalFile(QString::fromUtf8("/tmp/Песня.mid")), QUrl(QStringLiteral("https://example.org/x.wav"))});
    QGuiApplication::clipboard()->setMimeData(pData);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(DropFilesBlock({"/tmp/Песня.mid"}), BytesOf(GetClipboardData(CF_HDROP)));
    CloseClipboard();
}

TEST_F(ClipboardTest, BitmapsTravelAsImages)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 3, 2));
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        // The last pixel of a 3 by 2 bitmap shows up swapped axes or a flipped row order.
        dc.SetPixel(2, 1, RGB(10, 200, 30));
        // The bitmap is deselected before its handle is given away, so that no context still holds
        // it.
        dc.SelectObject(pOld);
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Detach gives up the handle, so the CBitmap's destructor does not delete what the clipboard
    // now owns.
    const HGDIOBJ hBitmap = bitmap.Detach();
    EXPECT_EQ(hBitmap, SetClipboardData(CF_BITMAP, hBitmap));
    CloseClipboard();
    const QImage image = QGuiApplication::clipboard()->image();
    ASSERT_EQ(QSize(3, 2), image.size());
    EXPECT_EQ(qRgb(10, 200, 30), image.pixel(2, 1));

    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(qRgb(1, 2, 3));
    QGuiApplication::clipboard()->setImage(other);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HGDIOBJ hRead = GetClipboardData(CF_BITMAP);
    ASSERT_NE(nullptr, hRead);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // FromHandle wraps the handle without owning it. The bitmap stays the clipboard's, so it is
    // read and deselected before the clipboard closes.
    CBitmap* pOld = dc.SelectObject(CBitmap::FromHandle(static_cast<HBITMAP>(hRead)));
    EXPECT_EQ(RGB(1, 2, 3), dc.GetPixel(3, 3));
    dc.SelectObject(pOld);
    CloseClipboard();
}

TEST_F(ClipboardTest, CallsNeedTheClipboardOpenAndEmptied)
{
    const UINT cf = RegisterClipboardFormat("Zentrick Refused");
    // One block serves both refused calls, which works only if neither takes it.
    HGLOBAL hMem = BlockOf({1, 2, 3});
    EXPECT_EQ(nullptr, SetClipboardData(cf, hMem));              // not open
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(nullptr, SetClipboardData(cf, hMem));              // not emptied
    CloseClipboard();
    // The size is still 3, so the refusals neither freed nor took the block and the test must free
    // it itself.
    EXPECT_EQ(3u, GlobalSize(hMem));                             // still the caller's
    // The clipboard has been closed again, so reading and enumerating give nothing.
    EXPECT_EQ(nullptr, GetClipboardData(cf));
    EXPECT_EQ(0u, EnumClipboardFormats(0));
    GlobalFree(hMem);
}

} // namespace
