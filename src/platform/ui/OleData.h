#pragma once
// Data offered by a drag (or put on the clipboard) and data received by a drop, in clipboard
// formats (see Clipboard.h for how each travels).
// A drag's data never carries a pointer: where code would put one in the bytes it puts the
// id AddLocalObject gives, and the target looks it up with FindLocalObject, which checks the
// id and the object's type. Ids are this process's alone, never reused, and die when the
// source is emptied or destroyed or its DoDragDrop returns, so a drop that arrives late or from
// another process finds nothing.
// Thread: user-interface thread.
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/base/Global.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CRect.h"

class CFile;
class CFormatMimeData;
class QMimeData;

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;

// Which format a render call is for; only cfFormat and tymed mean anything here.
struct FORMATETC
{
    CLIPFORMAT cfFormat = 0;
    void* ptd = nullptr;
    DWORD dwAspect = 1;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};
using LPFORMATETC = FORMATETC*;

// The object an id names, if the id is live and was made for an object of type.
void* FindLocalObjectOf(DWORD_PTR nId, const std::type_info& type);
template <class T>
T* FindLocalObject(DWORD_PTR nId)
{
    return static_cast<T*>(FindLocalObjectOf(nId, typeid(T)));
}

// Runs in place of the system's drag loop while installed (tests drive drags and drops with
// it): it gets the data the source offers and the effects it allows, and answers the effect the
// drop chose (DROPEFFECT_NONE for none). An empty hook restores the system's loop.
using DragLoopHook = std::function<DROPEFFECT(QMimeData* pData, DROPEFFECT dwEffects)>;
void SetDragLoopHook(DragLoopHook hook);

class COleDataSource : public CCmdTarget
{
public:
    COleDataSource();
    ~COleDataSource() override;

    // The block belongs to the source from now on (freed when the source is emptied).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    // Promises the format: OnRenderGlobalData, or OnRenderFileData, gives it when a target
    // reads it during the drag.
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // Forgets every format and ends the ids of the objects added.
    void Empty();

    // An id for pObject, live until the source is emptied or destroyed or its drag ends. Ids
    // fit in 32 bits.
    template <class T>
    DWORD_PTR AddLocalObject(T* pObject)
    {
        return AddLocalObjectOf(pObject, typeid(T));
    }

    // Runs the drag until the button is released or Esc pressed; returns the effect the
    // target chose among dwEffects (DROPEFFECT_NONE when cancelled). lpRectStartDrag is
    // accepted for the callers' sake: Qt decides when the drag starts.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr);

    // Private to platform/ui: the data a drag of this source carries, which asks the source
    // to render while the source lives. The caller owns it.
    CFormatMimeData* CreateMimeData();

protected:
    // *phGlobal null: allocate a block with the data. TRUE when the format was given.
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    // Writes the data into pFile (a memory file); TRUE when it was given.
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);

private:
    struct CFormat
    {
        FORMATETC etc;
        HGLOBAL hCached = nullptr;     // owned
        bool bFile = false;            // delayed to OnRenderFileData
    };
    DWORD_PTR AddLocalObjectOf(void* pObject, const std::type_info& type);
    void EndLocalObjects();
    void Offer(CFormat format);
    void Render(CFormatMimeData& data, UINT cf);

    std::vector<CFormat> m_formats;
    std::vector<DWORD_PTR> m_localIds;
    std::shared_ptr<bool> m_pAlive;    // false once the source is gone; its mime data checks it
};

// What a drop target is offered: reads formats without owning the data.
class COleDataObject
{
public:
    COleDataObject() = default;
    explicit COleDataObject(const QMimeData* pData) : m_pData(pData) {}

    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
    // A new block with the data, the caller's to free; null when the format is not there.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;
    // A new memory file with the data at its start, the caller's to delete; null when the
    // format is not there.
    CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr) const;

private:
    const QMimeData* m_pData = nullptr;
};
