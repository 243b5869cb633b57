/*
 * Translates between clipboard formats, with their Win32 memory layouts, and MIME types with the
 * bytes that travel under them. CFormatMimeData keeps its entries in travelling form, keyed by
 * MIME type, and m_order remembers the formats offered. SetFormat stores bytes at once, while
 * PromiseFormat leaves them to m_renderer, which Bytes calls at the first read. ReadFormat goes
 * the other way for this class's data and other programs' data alike: it finds the type, fetches
 * the bytes and rebuilds the memory block.
 */
#include "platform/ui/FormatMimeData.h"

#include <algorithm>
#include <cstring>

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include "platform/base/Paths.h"
#include "platform/base/TextCase.h"
#include "platform/ui/Clipboard.h"

namespace {

const QString kTextMime = QStringLiteral("text/plain");
const QString kOwnPrefix = QStringLiteral("application/x-tonvale-");
const QString kUriListMime = QStringLiteral("text/uri-list");
// CF_BITMAP's pixels travel, and sit in the data, as PNG bytes; the clipboard calls turn them
// into bitmap handles and back.
const QString kPngMime = QStringLiteral("image/png");
// How Qt itself carries an image inside one program.
const QString kQtImageMime = QStringLiteral("application/x-qt-image");
const QString kRiffMime = QStringLiteral("application/x-riff");
// MIDI data as the desktop's other programs carry it: the registered format of that name travels
// under our own type and under this one too.
const QString kMidiMime = QStringLiteral("audio/midi");
constexpr const char* kMidiFormatName = "Standard MIDI File";

bool IsMidiFormat(UINT cf)
{
    // Registered formats start at 0xC000, so the range test spares standard formats the lookup by
    // name.
    return cf >= 0xC000 && cf == RegisterClipboardFormat(kMidiFormatName);
}

// CF_HDROP in memory: a DROPFILES header (offset of the names, drop point, non-client flag,
// wide flag: five 32-bit fields), then the names, each ended by a zero, and a closing zero.
constexpr int kDropFilesHeader = 20;

DWORD ReadDword(const BYTE* pBytes, SIZE_T cb, SIZE_T nAt)
{
    // A field that would reach past the block reads as 0, so a short header cannot cause a read
    // beyond its end.
    if (nAt + 4 > cb)
        return 0;
    return static_cast<DWORD>(pBytes[nAt]) | static_cast<DWORD>(pBytes[nAt + 1]) << 8
           | static_cast<DWORD>(pBytes[nAt + 2]) << 16 | static_cast<DWORD>(pBytes[nAt + 3]) << 24;
}

// The names a CF_HDROP block lists, read no further than its end.
QStringList DroppedNames(const BYTE* pBytes, SIZE_T cb)
{
    QStringList names;
    // The wide flag is the fifth field, at byte 16; the first field says where the names start.
    const bool bWide = ReadDword(pBytes, cb, 16) != 0;
    SIZE_T nAt = ReadDword(pBytes, cb, 0);
    while (nAt < cb) {
        QString name;
        if (bWide) {
            std::u16string units;
            // A unit needs two bytes, so an odd last byte is left out.
            for (; nAt + 1 < cb; nAt += 2) {
                const auto unit = static_cast<char16_t>(pBytes[nAt] | pBytes[nAt + 1] << 8);
                if (unit == 0)
                    break;
                units.push_back(unit);
            }
            nAt += 2;
            name = QString::fromStdU16String(units);
        } else {
            const auto* psz = reinterpret_cast<const char*>(pBytes + nAt);
            // The search stops at the block's end, so a last name without its zero is still taken.
            const SIZE_T nLength = static_cast<SIZE_T>(std::find(psz, psz + (cb - nAt), '\0') - psz);
            name = QString::fromUtf8(psz, static_cast<qsizetype>(nLength));
            nAt += nLength + 1;
        }
        // An empty name is the closing zero of the list.
        if (name.isEmpty())
            break;
        names.append(name);
    }
    return names;
}

// Dropped files travel as file URLs, one a line; Windows paths are mapped to local ones.
QByteArray UriListOf(const QStringList& names)
{
    QByteArray list;
    for (const QString& name : names) {
        const std::string local = MapWindowsPath(name.toStdString());
        list += QUrl::fromLocalFile(QString::fromStdString(local)).toEncoded() + "\r\n";
    }
    return list;
}

// The local files of a URI list as a CF_HDROP block with single-byte (UTF-8) names; other
// URLs name no file and are left out.
QByteArray DropFilesOf(const QByteArray& uriList)
{
    QByteArray block(kDropFilesHeader, '\0');
    // The low byte of the little-endian names offset, 20. The other header bytes stay zero, and a
    // zero wide flag marks the names as single-byte.
    block[0] = static_cast<char>(kDropFilesHeader);
    for (const QByteArray& line : uriList.split('\n')) {
        // Trimming also removes the '\r' left by splitting at '\n'; lines starting with '#' are
        // comments in a URI list.
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const QUrl url = QUrl::fromEncoded(trimmed);
        if (url.isLocalFile())
            block += url.toLocalFile().toUtf8() + QByteArray(1, '\0');
    }
    // With no local file the block is the header and one zero, 21 bytes, which DroppedNames reads
    // as an empty list.
    return block + QByteArray(1, '\0');
}

// Upper-case letters are absent because EncodeName lowers the name before testing its bytes.
bool IsNameByteKept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

// Makes a format name fit for a MIME type: "Standard MIDI File" becomes "standard%20midi%20file".
// Names differing only in case give the same type, and a non-ASCII character is escaped byte by
// byte.
QString EncodeName(const std::string& name)
{
    QString encoded;
    for (const char c : LowerCaseUtf8(name)) {
        if (IsNameByteKept(c))
            encoded += QLatin1Char(c);
        else
            encoded += QStringLiteral("%%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

} // namespace

// Both text formats share one type and therefore one entry in CFormatMimeData. An empty result
// means that the format has no name and cannot travel; callers must test for it.
QString MimeTypeOfFormat(UINT cf)
{
    if (cf == CF_TEXT || cf == CF_UNICODETEXT)
        return kTextMime;
    if (cf == CF_HDROP)
        return kUriListMime;
    if (cf == CF_BITMAP)
        return kPngMime;
    if (cf == CF_RIFF)
        return kRiffMime;
    char szName[256];
    if (GetClipboardFormatName(cf, szName, sizeof szName) == 0)
        return QString();
    // A format registered under the name "audio/midi" keeps that type bare instead of getting the
    // private prefix.
    if (QString::fromUtf8(szName).compare(kMidiMime, Qt::CaseInsensitive) == 0)
        return kMidiMime;
    return kOwnPrefix + EncodeName(szName);
}

// The way back from MimeTypeOfFormat. Text with parameters, such as "text/plain;charset=utf-8",
// counts as text too, and a type that stands for no format gives an empty list.
std::vector<UINT> FormatsOfMimeType(const QString& mimeType)
{
    if (mimeType == kTextMime || mimeType.startsWith(kTextMime + QLatin1Char(';')))
        return {CF_TEXT, CF_UNICODETEXT};
    if (mimeType == kUriListMime)
        return {CF_HDROP};
    if (mimeType == kPngMime || mimeType == kQtImageMime)
        return {CF_BITMAP};
    if (mimeType == kRiffMime)
        return {CF_RIFF};
    if (mimeType == kMidiMime)
        return {RegisterClipboardFormat(kMidiFormatName)};
    if (!mimeType.startsWith(kOwnPrefix))
        return {};
    // This yields the lower-case name, since EncodeName did not keep the case.
    const QByteArray name = QByteArray::fromPercentEncoding(mimeType.mid(kOwnPrefix.size()).toLatin1());
    const UINT cf = RegisterClipboardFormat(name.constData());
    return cf ? std::vector<UINT>{cf} : std::vector<UINT>{};
}

QByteArray MimeBytesOf(UINT cf, const BYTE* pBytes, SIZE_T cb)
{
    if (cf == CF_TEXT) {
        const auto* psz = reinterpret_cast<const char*>(pBytes);
        // A memory block may be larger than its text, so only the bytes before the first zero
        // travel: "Hi", a zero and padding give two bytes. They go out unchanged and must be
        // UTF-8, because the same entry is decoded as UTF-8 when read as CF_UNICODETEXT.
        return QByteArray(psz, static_cast<qsizetype>(std::find(psz, psz + cb, '\0') - psz));
    }
    if (cf == CF_UNICODETEXT) {
        // Copied into units first because pBytes need not be aligned for 16-bit reads; cb / 2
        // drops an odd last byte.
        std::vector<char16_t> units(cb / 2);
        std::memcpy(units.data(), pBytes, units.size() * 2);
        const auto end = std::find(units.begin(), units.end(), u'\0');
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(end - units.begin())).toUtf8();
    }
    if (cf == CF_HDROP)
        return UriListOf(DroppedNames(pBytes, cb));
    return QByteArray(reinterpret_cast<const char*>(pBytes), static_cast<qsizetype>(cb));
}

// Undoes MimeBytesOf and restores the terminators that it cut off: "Hi" gives 3 bytes as CF_TEXT
// and 6 as CF_UNICODETEXT.
QByteArray MemoryBytesOf(UINT cf, const QByteArray& mimeBytes)
{
    if (cf == CF_TEXT)
        return mimeBytes + QByteArray(1, '\0');
    if (cf == CF_UNICODETEXT) {
        const QString text = QString::fromUtf8(mimeBytes);
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) + QByteArray(2, '\0');
    }
    if (cf == CF_HDROP)
        return DropFilesOf(mimeBytes);
    return mimeBytes;
}

std::optional<QByteArray> ReadFormat(const QMimeData* pData, UINT cf)
{
    const auto* pOurs = dynamic_cast<const CFormatMimeData*>(pData);
    // Data from elsewhere may hold an image without offering PNG; it is encoded here so that
    // CF_BITMAP readers still receive PNG bytes.
    if (cf == CF_BITMAP && pData && !pOurs && !pData->hasFormat(kPngMime) && pData->hasImage()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!qvariant_cast<QImage>(pData->imageData()).save(&buffer, "PNG"))
            return std::nullopt;
        return png;
    }
    QString mimeType = MimeTypeOfFormat(cf);
    // Other programs do not know the private type for MIDI, so their plain "audio/midi" is
    // accepted in its place.
    if (pData && IsMidiFormat(cf) && !pData->hasFormat(mimeType))
        mimeType = kMidiMime;
    if (!pData || mimeType.isEmpty() || !pData->hasFormat(mimeType))
        return std::nullopt;
    // Bytes can tell a format that was never rendered (nullopt) from one that is empty;
    // QMimeData::data returns an empty array for both.
    const std::optional<QByteArray> travelled = pOurs ? pOurs->Bytes(mimeType) : pData->data(mimeType);
    if (!travelled)
        return std::nullopt;
    return MemoryBytesOf(cf, *travelled);
}

void CFormatMimeData::SetFormat(UINT cf, const QByteArray& memoryBytes)
{
    const QString mimeType = MimeTypeOfFormat(cf);
    if (mimeType.isEmpty())
        return;
    // Fills a promised entry or replaces an earlier one. CF_TEXT and CF_UNICODETEXT meet here, so
    // the one set last supplies the bytes for both.
    CEntry& entry = m_entries[mimeType];
    entry.cf = cf;
    entry.bytes = MimeBytesOf(cf, reinterpret_cast<const BYTE*>(memoryBytes.constData()), memoryBytes.size());
    // A format set again keeps its first place in the order and is not listed twice.
    if (std::find(m_order.begin(), m_order.end(), cf) == m_order.end())
        m_order.push_back(cf);
}

void CFormatMimeData::PromiseFormat(UINT cf)
{
    const QString mimeType = MimeTypeOfFormat(cf);
    if (mimeType.isEmpty())
        return;
    CEntry& entry = m_entries[mimeType];
    // Drops bytes stored earlier under this type and clears bAsked, so that the renderer is asked
    // anew.
    entry = CEntry{cf, std::nullopt, false};
    if (std::find(m_order.begin(), m_order.end(), cf) == m_order.end())
        m_order.push_back(cf);
}

std::vector<UINT> CFormatMimeData::Formats() const
{
    return m_order;
}

QStringList CFormatMimeData::formats() const
{
    QStringList list;
    for (const UINT cf : m_order) {
        const QString mimeType = MimeTypeOfFormat(cf);
        // CF_TEXT and CF_UNICODETEXT both give "text/plain", which is listed once.
        if (!list.contains(mimeType))
            list.append(mimeType);
        // Qt's own readers (QClipboard::image) ask for images under Qt's type.
        if (cf == CF_BITMAP)
            list.append(kQtImageMime);
        if (IsMidiFormat(cf) && !list.contains(kMidiMime))
            list.append(kMidiMime);
    }
    return list;
}

bool CFormatMimeData::hasFormat(const QString& mimeType) const
{
    return Find(mimeType) != nullptr;
}

// Resolves the aliases that formats() offers to the key of the stored entry: text with parameters
// to plain text, Qt's image type to PNG. The pointer leads into m_entries, so it should not be
// kept across a change of the map.
const CFormatMimeData::CEntry* CFormatMimeData::Find(const QString& mimeType) const
{
    const bool bText = mimeType.startsWith(kTextMime + QLatin1Char(';'));
    QString key = bText ? kTextMime : mimeType == kQtImageMime ? kPngMime : mimeType;
    // MIDI data of its own for other programs, when offered, else the "Standard MIDI File".
    if (mimeType == kMidiMime && m_entries.find(kMidiMime) == m_entries.end())
        key = MimeTypeOfFormat(RegisterClipboardFormat(kMidiFormatName));
    const auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : &it->second;
}

QVariant CFormatMimeData::retrieveData(const QString& mimeType, QMetaType) const
{
    const std::optional<QByteArray> bytes = Bytes(mimeType);
    // Readers of Qt's image type expect a decoded image; other types get the raw bytes.
    if (bytes && mimeType == kQtImageMime)
        return QImage::fromData(*bytes, "PNG");
    return bytes ? QVariant(*bytes) : QVariant();
}

std::optional<QByteArray> CFormatMimeData::Bytes(const QString& mimeType) const
{
    const CEntry* pEntry = Find(mimeType);
    if (!pEntry)
        return std::nullopt;
    if (!pEntry->bytes && !pEntry->bAsked && m_renderer) {
        // Asked once: a renderer that fails is not asked again for every read.
        const_cast<CEntry*>(pEntry)->bAsked = true;
        m_renderer(pEntry->cf);
        // The renderer may have changed m_entries through SetFormat, so the entry is looked up
        // again.
        pEntry = Find(mimeType);
    }
    // Still nullopt when the renderer supplied nothing or none is set.
    return pEntry ? pEntry->bytes : std::nullopt;
}
