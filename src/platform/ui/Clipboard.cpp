/*
 * Emulates the Win32 clipboard calls over Qt's clipboard, with one process-wide state that tracks
 * who has it open and what is being built. A writer calls OpenClipboard, EmptyClipboard,
 * SetClipboardData for its formats and then CloseClipboard, which hands the finished contents to
 * Qt in one step. A reader opens, calls GetClipboardData and closes, and the handles it received
 * die at that close. Promised formats come back through a renderer that messages the owner window,
 * whose SetClipboardData call then writes into the published contents.
 */
#include "platform/ui/Clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/TextCase.h"
#include "platform/ui/CGdiObject.h"
#include "platform/ui/FormatMimeData.h"
#include "platform/ui/GdiData.h"
#include "platform/ui/Surface.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr UINT kLastRegistered = 0xFFFF;

// Names in registration order; format kFirstRegistered + i is names[i]. cs guards names.
struct CFormatNames
{
    std::mutex cs;
    std::vector<std::string> names;
};

CFormatNames& Names()
{
    // Allocated once and not deleted, so the table stays usable for code that runs during static
    // destruction.
    static auto* pNames = new CFormatNames;
    return *pNames;
}

// The clipboard as this process uses it (user-interface thread only).
struct CClipboardState
{
    bool bOpen = false;
    HWND hOpener = nullptr;
    std::unique_ptr<CFormatMimeData> pBuilding;     // after EmptyClipboard, until CloseClipboard
    QPointer<CFormatMimeData> pPublished;           // ours on Qt's clipboard; Qt deletes it
    HWND hOwner = nullptr;                          // of pPublished
    // While set, SetClipboardData writes here instead of into pBuilding.
    CFormatMimeData* pRendering = nullptr;          // answering WM_RENDERFORMAT
    std::vector<HGLOBAL> handedOut;                 // by GetClipboardData, freed at close
    std::vector<std::unique_ptr<CBitmap>> handedOutBitmaps;   // the same for CF_BITMAP
};

CClipboardState& ClipboardState()
{
    static auto* pState = new CClipboardState;
    return *pState;
}

QClipboard* QtClipboard()
{
    return QGuiApplication::clipboard();
}

// What readers see: the contents being built while the opener builds them, else Qt's.
const QMimeData* Current()
{
    // The result belongs to pBuilding or to Qt, so use it at once and do not keep it across a
    // close or a clipboard change.
    CClipboardState& s = ClipboardState();
    if (s.pBuilding)
        return s.pBuilding.get();
    QClipboard* pClipboard = QtClipboard();
    return pClipboard ? pClipboard->mimeData() : nullptr;
}

std::vector<UINT> CurrentFormats()
{
    std::vector<UINT> formats;
    const QMimeData* pData = Current();
    if (!pData)
        return formats;
    for (const QString& mimeType : pData->formats()) {
        for (const UINT cf : FormatsOfMimeType(mimeType)) {
            // One format may come from several MIME types, and a repeat would trap
            // EnumClipboardFormats, which looks up the first match: with 13, 1, 13 it would step
            // from 13 to 1 and back to 13 without end.
            if (std::find(formats.begin(), formats.end(), cf) == formats.end())
                formats.push_back(cf);
        }
    }
    return formats;
}

void FreeHandedOut()
{
    for (HGLOBAL hMem : ClipboardState().handedOut)
        GlobalFree(hMem);
    ClipboardState().handedOut.clear();
    ClipboardState().handedOutBitmaps.clear();
}

// A bitmap's pixels as PNG bytes; none for a handle that names no bitmap.
std::optional<QByteArray> PngOfBitmap(HGDIOBJ hBitmap)
{
    const CGdiPtr pData = FindGdiObject(hBitmap);
    if (!pData || !std::holds_alternative<CBitmapData>(pData->value))
        return std::nullopt;
    const std::shared_ptr<CDrawSurface>& pSurface = std::get<CBitmapData>(pData->value).pSurface;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!pSurface || !pSurface->Image().save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

// A bitmap the clipboard holds (CBitmap::FromHandle finds it) until CloseClipboard, from PNG
// bytes; null when they hold no image.
HGDIOBJ BitmapOfPng(const QByteArray& png)
{
    // RGB32 carries no alpha, so transparency in the PNG is dropped here. A failed decode stays a
    // null image through the conversion and is caught below.
    const QImage image = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGB32);
    auto pBitmap = std::make_unique<CBitmap>();
    if (image.isNull() || !pBitmap->CreateCompatibleBitmap(nullptr, image.width(), image.height()))
        return nullptr;
    if (const CGdiPtr pData = FindGdiObject(pBitmap->m_hObject))
        std::get<CBitmapData>(pData->value).pSurface->Image() = image;
    // Read before the move, which leaves pBitmap null. The list then keeps the CBitmap alive until
    // FreeHandedOut.
    const HGDIOBJ hBitmap = pBitmap->m_hObject;
    ClipboardState().handedOutBitmaps.push_back(std::move(pBitmap));
    return hBitmap;
}

} // namespace

UINT RegisterClipboardFormat(LPCTSTR lpszFormat)
{
    if (!lpszFormat || !*lpszFormat)
        return 0;
    CFormatNames& table = Names();
    std::lock_guard lock(table.cs);
    for (std::size_t i = 0; i < table.names.size(); ++i) {
        if (NamesEqualNoCase(table.names[i], lpszFormat))
            return kFirstRegistered + static_cast<UINT>(i);
    }
    // The range holds 0x4000 names: with 16384 stored, 0xC000 + 0x4000 is 0x10000, past the last
    // number, so registration fails.
    if (kFirstRegistered + table.names.size() > kLastRegistered)
        return 0;
    table.names.emplace_back(lpszFormat);
    return kFirstRegistered + static_cast<UINT>(table.names.size() - 1);
}

int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount)
{
    if (!lpszFormatName || cchMaxCount <= 0)
        return 0;
    CFormatNames& table = Names();
    std::lock_guard lock(table.cs);
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // standard format.
    if (format < kFirstRegistered || format - kFirstRegistered >= table.names.size())
        return 0;
    const std::string& name = table.names[format - kFirstRegistered];
    // One byte is kept for the terminator: an 18-byte name with cchMaxCount 10 copies 9 bytes and
    // returns 9.
    const int nLength = std::min(static_cast<int>(name.size()), cchMaxCount - 1);
    std::memcpy(lpszFormatName, name.data(), static_cast<std::size_t>(nLength));
    lpszFormatName[nLength] = '\0';
    return nLength;
}

BOOL OpenClipboard(HWND hWndNewOwner)
{
    CClipboardState& s = ClipboardState();
    if (s.bOpen)
        return FALSE;
    s.bOpen = true;
    s.hOpener = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    CClipboardState& s = ClipboardState();
    if (!s.bOpen)
        return FALSE;
    s.bOpen = false;
    FreeHandedOut();
    // Without an EmptyClipboard since opening there is nothing to publish, and Qt's contents stay
    // as they are.
    if (s.pBuilding) {
        // Ownership leaves the unique_ptr here, because setMimeData takes the object over. The
        // renderer may capture pData raw since it is kept by that same object.
        CFormatMimeData* pData = s.pBuilding.release();
        // Copied for the renderer, which runs after hOpener has been cleared or taken by another
        // opener.
        const HWND hOwner = s.hOpener;
        pData->SetRenderer([pData, hOwner](UINT cf) {
            CClipboardState& state = ClipboardState();
            // SendMessage returns only after the owner has handled the message, so the owner's
            // SetClipboardData call falls between these two assignments and reaches this object.
            state.pRendering = pData;
            ::SendMessage(hOwner, WM_RENDERFORMAT, cf, 0);
            state.pRendering = nullptr;
        });
        // Set before setMimeData, so a handler of Qt's change signal already sees the new owner.
        s.pPublished = pData;
        s.hOwner = hOwner;
        if (QClipboard* pClipboard = QtClipboard())
            pClipboard->setMimeData(pData);
        else
            delete pData;
    }
    s.hOpener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard()
{
    CClipboardState& s = ClipboardState();
    if (!s.bOpen)
        return FALSE;
    FreeHandedOut();
    // A second call before closing discards what was set so far. The contents already on Qt's
    // clipboard stay there until CloseClipboard replaces them.
    s.pBuilding = std::make_unique<CFormatMimeData>();
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    CClipboardState& s = ClipboardState();
    // pBuilding exists only between EmptyClipboard and CloseClipboard, so a null target also
    // covers a clipboard that is closed or not emptied. Where a non-null hMem is refused below, it
    // is neither freed nor deleted and remains the caller's.
    CFormatMimeData* pTarget = s.pRendering ? s.pRendering : s.pBuilding.get();
    if (!pTarget || MimeTypeOfFormat(uFormat).isEmpty())
        return nullptr;
    const auto hGlobal = static_cast<HGLOBAL>(hMem);
    if (!hGlobal) {
        if (s.pRendering)
            return nullptr;     // a promise cannot answer a promise
        pTarget->PromiseFormat(uFormat);
        return nullptr;
    }
    if (uFormat == CF_BITMAP) {
        // The clipboard takes the bitmap: its pixels now, and the handle unless an object
        // still holds it.
        const std::optional<QByteArray> png = PngOfBitmap(hMem);
        if (!png)
            return nullptr;
        pTarget->SetFormat(uFormat, *png);
        if (const CGdiPtr pData = FindGdiObject(hMem); pData && !pData->pOwner)
            DeleteObject(hMem);
        return hMem;
    }
    const SIZE_T cb = GlobalSize(hGlobal);
    const auto* pBytes = static_cast<const char*>(GlobalLock(hGlobal));
    // A block of size zero may lock to null and is still accepted, as empty data.
    if (!pBytes && cb > 0)
        return nullptr;
    // QByteArray makes its own copy of the bytes, which is what allows the block to be freed right
    // after.
    pTarget->SetFormat(uFormat, QByteArray(pBytes, static_cast<qsizetype>(cb)));
    GlobalUnlock(hGlobal);
    GlobalFree(hGlobal);
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat)
{
    CClipboardState& s = ClipboardState();
    if (!s.bOpen)
        return nullptr;
    // Reading a promised format can re-enter this code: the renderer messages the owner, which
    // calls SetClipboardData before this returns.
    const std::optional<QByteArray> bytes = ReadFormat(Current(), uFormat);
    if (!bytes)
        return nullptr;
    if (uFormat == CF_BITMAP)
        return BitmapOfPng(*bytes);
    HGLOBAL hMem = GlobalAlloc(GHND, static_cast<SIZE_T>(bytes->size()));
    if (!hMem)
        return nullptr;
    if (void* p = GlobalLock(hMem)) {
        std::memcpy(p, bytes->constData(), static_cast<std::size_t>(bytes->size()));
        GlobalUnlock(hMem);
    }
    s.handedOut.push_back(hMem);
    return hMem;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Works without opening the clipboard, unlike EnumClipboardFormats.
    const std::vector<UINT> formats = CurrentFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

UINT EnumClipboardFormats(UINT format)
{
    if (!ClipboardState().bOpen)
        return 0;
    const std::vector<UINT> formats = CurrentFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    const auto it = std::find(formats.begin(), formats.end(), format);
    return it == formats.end() || it + 1 == formats.end() ? 0 : *(it + 1);
}

int CountClipboardFormats()
{
    return static_cast<int>(CurrentFormats().size());
}

HWND GetClipboardOwner()
{
    CClipboardState& s = ClipboardState();
    // The QPointer turns null once Qt deletes our data, for instance when other contents replace
    // it, so a stale hOwner is not reported. IsWindow covers an owner destroyed while its data is
    // still published.
    return s.pPublished && IsWindow(s.hOwner) ? s.hOwner : nullptr;
}
