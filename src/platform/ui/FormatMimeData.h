#pragma once
// Private to platform/ui: clipboard and drag data as Qt carries them. Each clipboard format's
// bytes sit under its MIME type; a promised format has none until someone reads it, when the
// renderer is asked for it (once: a renderer that gives nothing leaves the format empty).
// Thread: user-interface thread.
#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/base/Types.h"

// The MIME type a clipboard format travels under; empty for one that is not carried.
QString MimeTypeOfFormat(UINT cf);
// The clipboard formats a MIME type gives (text gives CF_TEXT and CF_UNICODETEXT; a format of
// ours is registered by its name); none for other types.
std::vector<UINT> FormatsOfMimeType(const QString& mimeType);
// A format's memory bytes as they travel, and back (text gains its terminator).
QByteArray MimeBytesOf(UINT cf, const BYTE* pBytes, SIZE_T cb);
QByteArray MemoryBytesOf(UINT cf, const QByteArray& mimeBytes);

// The format's bytes as memory holds them, from any data (ours renders a promise first);
// none when the data lacks the format.
std::optional<QByteArray> ReadFormat(const QMimeData* pData, UINT cf);

class CFormatMimeData final : public QMimeData
{
public:
    // Called with a promised format; gives its bytes through SetFormat.
    using CRenderer = std::function<void(UINT cf)>;

    void SetFormat(UINT cf, const QByteArray& memoryBytes);
    void PromiseFormat(UINT cf);
    // An empty renderer leaves the promised formats empty from now on.
    void SetRenderer(CRenderer renderer) { m_renderer = std::move(renderer); }
    std::vector<UINT> Formats() const;
    // The bytes under mimeType as they travel, rendering a promised format first; none for a
    // format not offered or a promise nobody kept.
    std::optional<QByteArray> Bytes(const QString& mimeType) const;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    struct CEntry
    {
        UINT cf = 0;
        std::optional<QByteArray> bytes;     // none while promised
        bool bAsked = false;
    };
    const CEntry* Find(const QString& mimeType) const;

    mutable std::map<QString, CEntry> m_entries;   // by MIME type; rendering fills them in
    std::vector<UINT> m_order;                     // formats in the order they were offered
    CRenderer m_renderer;
};
