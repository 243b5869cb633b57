#include "platform/ui/FormatMimeData.h"

#include <algorithm>
#include <cstring>

#include "platform/base/TextCase.h"
#include "platform/ui/Clipboard.h"

namespace {

const QString kTextMime = QStringLiteral("text/plain");
const QString kOwnPrefix = QStringLiteral("application/x-tonvale-");

bool IsNameByteKept(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
}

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

QString MimeTypeOfFormat(UINT cf)
{
    if (cf == CF_TEXT || cf == CF_UNICODETEXT)
        return kTextMime;
    char szName[256];
    if (GetClipboardFormatName(cf, szName, sizeof szName) == 0)
        return QString();
    return kOwnPrefix + EncodeName(szName);
}

std::vector<UINT> FormatsOfMimeType(const QString& mimeType)
{
    if (mimeType == kTextMime || mimeType.startsWith(kTextMime + QLatin1Char(';')))
        return {CF_TEXT, CF_UNICODETEXT};
    if (!mimeType.startsWith(kOwnPrefix))
        return {};
    const QByteArray name = QByteArray::fromPercentEncoding(mimeType.mid(kOwnPrefix.size()).toLatin1());
    const UINT cf = RegisterClipboardFormat(name.constData());
    return cf ? std::vector<UINT>{cf} : std::vector<UINT>{};
}

QByteArray MimeBytesOf(UINT cf, const BYTE* pBytes, SIZE_T cb)
{
    if (cf == CF_TEXT) {
        const auto* psz = reinterpret_cast<const char*>(pBytes);
        return QByteArray(psz, static_cast<qsizetype>(std::find(psz, psz + cb, '\0') - psz));
    }
    if (cf == CF_UNICODETEXT) {
        std::vector<char16_t> units(cb / 2);
        std::memcpy(units.data(), pBytes, units.size() * 2);
        const auto end = std::find(units.begin(), units.end(), u'\0');
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(end - units.begin())).toUtf8();
    }
    return QByteArray(reinterpret_cast<const char*>(pBytes), static_cast<qsizetype>(cb));
}

QByteArray MemoryBytesOf(UINT cf, const QByteArray& mimeBytes)
{
    if (cf == CF_TEXT)
        return mimeBytes + QByteArray(1, '\0');
    if (cf == CF_UNICODETEXT) {
        const QString text = QString::fromUtf8(mimeBytes);
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2) + QByteArray(2, '\0');
    }
    return mimeBytes;
}

std::optional<QByteArray> ReadFormat(const QMimeData* pData, UINT cf)
{
    const QString mimeType = MimeTypeOfFormat(cf);
    if (!pData || mimeType.isEmpty() || !pData->hasFormat(mimeType))
        return std::nullopt;
    const auto* pOurs = dynamic_cast<const CFormatMimeData*>(pData);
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
    CEntry& entry = m_entries[mimeType];
    entry.cf = cf;
    entry.bytes = MimeBytesOf(cf, reinterpret_cast<const BYTE*>(memoryBytes.constData()), memoryBytes.size());
    if (std::find(m_order.begin(), m_order.end(), cf) == m_order.end())
        m_order.push_back(cf);
}

void CFormatMimeData::PromiseFormat(UINT cf)
{
    const QString mimeType = MimeTypeOfFormat(cf);
    if (mimeType.isEmpty())
        return;
    CEntry& entry = m_entries[mimeType];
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
        if (!list.contains(mimeType))
            list.append(mimeType);
    }
    return list;
}

bool CFormatMimeData::hasFormat(const QString& mimeType) const
{
    return Find(mimeType) != nullptr;
}

const CFormatMimeData::CEntry* CFormatMimeData::Find(const QString& mimeType) const
{
    const bool bText = mimeType.startsWith(kTextMime + QLatin1Char(';'));
    const auto it = m_entries.find(bText ? kTextMime : mimeType);
    return it == m_entries.end() ? nullptr : &it->second;
}

QVariant CFormatMimeData::retrieveData(const QString& mimeType, QMetaType) const
{
    const std::optional<QByteArray> bytes = Bytes(mimeType);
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
        pEntry = Find(mimeType);
    }
    return pEntry ? pEntry->bytes : std::nullopt;
}
