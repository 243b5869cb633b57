/*
 * Turns a set of clipboard formats into Qt mime data, runs the drag that carries them, and reads
 * formats back for the drop target. A source holds one entry per format, either an owned memory
 * block or a promise; CreateMimeData copies the blocks, and reading a promise comes back through
 * Render to the virtual OnRender methods. Objects travel as ids in one process-wide table that has
 * no lock, so all of this must stay on one thread. When DoDragDrop returns, the source's ids are
 * dead but its formats remain.
 */
#include "platform/ui/OleData.h"

#include <QApplication>
#include <QDrag>
#include <QWidget>

#include <cstring>
#include <map>
#include <optional>
#include <random>

#include "platform/base/CMemFile.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/DragInternal.h"
#include "platform/ui/FormatMimeData.h"

namespace {

struct CLocalObject
{
    void* pObject;
    const std::type_info* pType;
};

// Live ids of the user-interface thread's drag sources. Numbers start at a random point of
// each process, so an id from another instance is unlikely to name anything here, and stay
// within 32 bits, so that the 4-byte fields of the drag formats hold them.
struct CLocalObjects
{
    std::map<DWORD_PTR, CLocalObject> objects;
    // The low bit keeps the first id from being 0 even when the random part is 0; a random part of
    // 0x1234 starts the ids at 0x12340001.
    DWORD_PTR nNext = (static_cast<DWORD_PTR>(std::random_device()() & 0x7FFF) << 16) | 1;
};

CLocalObjects& LocalObjects()
{
    // Never deleted, so a source destroyed while the program exits can still erase its ids.
    static auto* pObjects = new CLocalObjects;
    return *pObjects;
}

HGLOBAL BlockOf(const QByteArray& bytes)
{
    HGLOBAL hMem = GlobalAlloc(GHND, static_cast<SIZE_T>(bytes.size()));
    if (!hMem)
        return nullptr;
    if (void* p = GlobalLock(hMem)) {
        std::memcpy(p, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        GlobalUnlock(hMem);
    }
    return hMem;
}

QByteArray BytesOfBlock(HGLOBAL hMem)
{
    const SIZE_T cb = GlobalSize(hMem);
    const auto* p = static_cast<const char*>(GlobalLock(hMem));
    // A deep copy, so the bytes stay valid after the unlock and after the caller frees the block,
    // as Render does.
    QByteArray bytes = p ? QByteArray(p, static_cast<qsizetype>(cb)) : QByteArray();
    GlobalUnlock(hMem);
    return bytes;
}

} // namespace

// DROPEFFECT_SCROLL has no Qt action and is dropped; COPY | LINK (5) becomes CopyAction |
// LinkAction.
Qt::DropActions ToQtActions(DROPEFFECT effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DROPEFFECT FromQtActions(Qt::DropActions actions)
{
    DROPEFFECT effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effects |= DROPEFFECT_LINK;
    return effects;
}

void* FindLocalObjectOf(DWORD_PTR nId, const std::type_info& type)
{
    const auto& objects = LocalObjects().objects;
    const auto it = objects.find(nId);
    // The types must match exactly: an object added as a derived class is not found as its base,
    // because the void pointer can only be cast back to the type it came from.
    return it != objects.end() && *it->second.pType == type ? it->second.pObject : nullptr;
}

COleDataSource::COleDataSource()
    : m_pAlive(std::make_shared<bool>(true))
{
}

COleDataSource::~COleDataSource()
{
    *m_pAlive = false;
    Empty();
}

void COleDataSource::Offer(CFormat format)
{
    // Replacing in place keeps one entry per format, which lets Render stop at its first match;
    // the old entry's block is owned and goes with it.
    for (CFormat& existing : m_formats) {
        if (existing.etc.cfFormat == format.etc.cfFormat) {
            GlobalFree(existing.hCached);
            existing = format;
            return;
        }
    }
    m_formats.push_back(format);
}

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    CFormat format{lpFormatEtc ? *lpFormatEtc : FORMATETC{}, hGlobal, false};
    // The cfFormat argument wins over whatever the caller's FORMATETC holds.
    format.etc.cfFormat = cfFormat;
    Offer(format);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    CFormat format{lpFormatEtc ? *lpFormatEtc : FORMATETC{}, nullptr, false};
    format.etc.cfFormat = cfFormat;
    Offer(format);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    CFormat format{lpFormatEtc ? *lpFormatEtc : FORMATETC{}, nullptr, true};
    format.etc.cfFormat = cfFormat;
    format.etc.tymed = TYMED_FILE;
    Offer(format);
}

void COleDataSource::Empty()
{
    for (const CFormat& format : m_formats)
        GlobalFree(format.hCached);
    m_formats.clear();
    EndLocalObjects();
}

DWORD_PTR COleDataSource::AddLocalObjectOf(void* pObject, const std::type_info& type)
{
    CLocalObjects& objects = LocalObjects();
    const DWORD_PTR nId = objects.nNext++;
    // Storing the address of type is enough, since type_info objects live until the program ends.
    objects.objects[nId] = CLocalObject{pObject, &type};
    m_localIds.push_back(nId);
    return nId;
}

void COleDataSource::EndLocalObjects()
{
    for (const DWORD_PTR nId : m_localIds)
        LocalObjects().objects.erase(nId);
    m_localIds.clear();
}

CFormatMimeData* COleDataSource::CreateMimeData()
{
    auto* pData = new CFormatMimeData;
    for (const CFormat& format : m_formats) {
        if (format.hCached)
            pData->SetFormat(format.etc.cfFormat, BytesOfBlock(format.hCached));
        else
            pData->PromiseFormat(format.etc.cfFormat);
    }
    // The lambda shares the flag rather than reading it through this, so mime data that outlives
    // the source finds false and renders nothing.
    pData->SetRenderer([this, pAlive = m_pAlive, pData](UINT cf) {
        if (*pAlive)
            Render(*pData, cf);
    });
    return pData;
}

void COleDataSource::Render(CFormatMimeData& data, UINT cf)
{
    for (CFormat& format : m_formats) {
        if (format.etc.cfFormat != cf)
            continue;
        if (format.bFile) {
            CMemFile file;
            // Returning without SetFormat leaves the promise unfilled.
            if (!OnRenderFileData(&format.etc, &file))
                return;
            QByteArray bytes(static_cast<qsizetype>(file.GetLength()), '\0');
            // Writing left the position at the end; without the seek the read would get nothing.
            file.SeekToBegin();
            file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
            data.SetFormat(cf, bytes);
        } else {
            HGLOBAL hGlobal = nullptr;
            if (!OnRenderGlobalData(&format.etc, &hGlobal) || !hGlobal)
                return;
            data.SetFormat(cf, BytesOfBlock(hGlobal));
            GlobalFree(hGlobal);
        }
        return;
    }
}

// A source that promises a format must override the matching render method; this default gives no
// data.
BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*)
{
    return FALSE;
}

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*)
{
    return FALSE;
}

namespace {

DragLoopHook& DragLoop()
{
    static DragLoopHook s_hook;
    return s_hook;
}

}  // namespace

void SetDragLoopHook(DragLoopHook hook)
{
    DragLoop() = std::move(hook);
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT)
{
    if (DragLoop()) {
        std::unique_ptr<CFormatMimeData> pData(CreateMimeData());
        const DROPEFFECT effect = DragLoop()(pData.get(), dwEffects);
        pData.reset();
        EndLocalObjects();
        // An effect the caller did not allow counts as none: with COPY (1) allowed, an answer of
        // MOVE (2) gives 0.
        return effect & dwEffects;
    }
    QObject* pSource = QApplication::instance();
    if (CWnd* pCapture = CWnd::GetCapture())
        pSource = pCapture->GetSafeWidget();
    auto* pDrag = new QDrag(pSource);
    // The drag takes ownership of the mime data, so deleting pDrag deletes it too.
    pDrag->setMimeData(CreateMimeData());
    const Qt::DropActions actions = ToQtActions(dwEffects);
    // A drop on one of our own windows is only noted while the loop holds the pointer; the
    // target takes it once the loop has let go, and its answer is the drag's effect.
    std::optional<CPendingDrop> drop;
    // The slot points at a local variable and must be cleared before this function returns.
    SetPendingDropSlot(&drop);
    const Qt::DropAction action =
        pDrag->exec(actions, (dwEffects & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction);
    SetPendingDropSlot(nullptr);
    // A noted drop overrides the action Qt reports. Delivery has to come before the drag is
    // deleted and the ids end, because the target still reads the mime data and looks up ids.
    const DROPEFFECT effect = drop ? DeliverPendingDrop(*drop, pDrag->mimeData()) : FromQtActions(action);
    delete pDrag;
    EndLocalObjects();
    return effect & dwEffects;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC) const
{
    const QString mimeType = MimeTypeOfFormat(cfFormat);
    return m_pData && !mimeType.isEmpty() && m_pData->hasFormat(mimeType);
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC) const
{
    const std::optional<QByteArray> bytes = ReadFormat(m_pData, cfFormat);
    // A format that is present but empty still reaches BlockOf; only a missing one is null here.
    return bytes ? BlockOf(*bytes) : nullptr;
}

CFile* COleDataObject::GetFileData(CLIPFORMAT cfFormat, LPFORMATETC) const
{
    const std::optional<QByteArray> bytes = ReadFormat(m_pData, cfFormat);
    if (!bytes)
        return nullptr;
    auto* pFile = new CMemFile;
    pFile->Write(bytes->constData(), static_cast<UINT>(bytes->size()));
    // Rewinds after the write so that the caller reads from the first byte.
    pFile->SeekToBegin();
    return pFile;
}
