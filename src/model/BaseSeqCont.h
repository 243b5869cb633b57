#pragma once
// The common base of the three levels of the song tree: the sequence, its tracks and their
// event streams. Every level has an identity (a 16-byte id, a name, a number), a link to its
// parent, and a place in time made of three time values: the start, kept in ticks and relative
// to the parent's start while attached (absolute while detached); the offset, where the visible
// part begins from the start; and the length of that visible part, always in the offset's form
// (ticks or seconds). Clip start = absolute start + offset; clip end = clip start + length.
// Views, commands, file code and the engine reach tracks and streams through these operations
// without knowing the level.
//
// The virtual operations keep their slot order, reserved slots included, so that every level
// answers every operation; a level with nothing to do keeps the base's answer. Results are
// S_OK (0), E_FAIL or E_NOTIMPL.
// Thread: user-interface thread; changes to the playing song need the edit guard that pauses
// playback. Ownership: a parent owns its children and deletes them through its own level's
// operations, never through the base; the parent link is not counted.
#include <cstdint>
#include <type_traits>

#include "foundation/Collection.h"
#include "foundation/XTime.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CEvent;
class CStream;
struct ITimeConvert;

class CBaseSeqCont
{
public:
    // The largest 32-bit tick count: the end of time.
    static constexpr int kEndOfTimeTicks = 2147483647;

    // A detached container without parent or name, number -1, a new random id, start and
    // offset 0 ticks and length kEndOfTimeTicks, all on pTimeBase.
    explicit CBaseSeqCont(ITimeConvert* pTimeBase);
    CBaseSeqCont(const CBaseSeqCont&) = delete;
    CBaseSeqCont& operator=(const CBaseSeqCont&) = delete;

    virtual CBaseSeqCont* GetParent() const;
    // Gaining a first parent attaches the container; losing it detaches it; moving from one
    // parent to another keeps the flag. The stored start is not converted: callers place it.
    virtual void SetParent(CBaseSeqCont* pParent);
    virtual CString GetName() const;
    virtual void SetName(const char* pszName);
    virtual int GetNumber() const;
    virtual HRESULT SetNumber(int nNumber);
    virtual void GetGuid(GUID* pGuid) const;
    virtual int GetChildCount() = 0;
    // Switches between a relative and an absolute stored start without moving the container.
    // E_FAIL, nothing changed, for attaching a container that has no parent.
    virtual HRESULT SetDetached(BOOL bDetached);
    // The flag, or no parent.
    virtual BOOL IsDetached() const;
    // Takes an absolute start (seconds are turned into ticks).
    virtual HRESULT SetStart(const CXTime& start);
    // The absolute start: the sum of the starts up the tree.
    virtual CXTime GetStart() const;
    virtual HRESULT SetRelativeStart(const CXTime& start);
    virtual CXTime GetRelativeStart() const;
    // Restates the length in the offset's form when the forms differ.
    virtual void SetOffset(const CXTime& offset);
    virtual CXTime GetOffset() const;
    // In the offset's form.
    virtual CXTime GetClipStart() const;
    virtual CXTime GetClipEnd() const;
    // A length in the other form than the offset's is converted, measured from the clip start.
    virtual void SetLength(const CXTime& length);
    virtual CXTime GetLength() const;
    virtual CXTime GetOffsetEnd() const;
    virtual HRESULT SetTimeBase(ITimeConvert* pTimeBase);
    // Sets the length so that the clip ends at end; an end before the clip start gives length 0
    // ticks and E_FAIL.
    virtual HRESULT SetClipEnd(const CXTime& end);
    // Moves the clip start to start (by the offset) and keeps the clip end; an end before the
    // new start gives length 0 ticks and E_FAIL, the new offset kept.
    virtual HRESULT TrimClipStart(const CXTime& start);
    // Moves the container so that its clip starts at clipStart, offset kept. E_NOTIMPL, nothing
    // changed, for a start in seconds with an offset in ticks.
    virtual HRESULT MoveClipStart(const CXTime& clipStart);
    // Start, offset, length and the detached flag; each time value keeps its own time base.
    virtual void CopyTimesFrom(const CBaseSeqCont* pOther);
    virtual HRESULT Reserved27(intptr_t nArg);
    virtual HRESULT SortChildren();
    virtual CXTime GetMinTime() const;
    virtual CXTime GetMaxTime() const;
    virtual HRESULT Reserved31(intptr_t nArg);
    virtual HRESULT Reserved32(intptr_t nArg);
    virtual HRESULT Reserved33(intptr_t nArg);
    virtual HRESULT Reserved34(intptr_t nArg1, intptr_t nArg2);
    virtual HRESULT Reserved35(intptr_t nArg1, intptr_t nArg2);
    virtual HRESULT Reserved36(intptr_t nArg1, intptr_t nArg2);
    virtual HRESULT Reserved37(intptr_t nArg1, intptr_t nArg2);
    virtual HRESULT Reserved38(intptr_t nArg1, intptr_t nArg2);
    virtual HRESULT Reserved39(intptr_t nArg1, intptr_t nArg2);
    virtual HRESULT Reserved40(intptr_t nArg);
    virtual HRESULT Reserved41(intptr_t nArg);
    virtual HRESULT Reserved42(intptr_t nArg);
    virtual HRESULT Reserved43(intptr_t nArg);
    virtual HRESULT Reserved44(intptr_t nArg1, intptr_t nArg2, intptr_t nArg3);
    virtual HRESULT Reserved45(intptr_t nArg1, intptr_t nArg2, intptr_t nArg3);
    virtual HRESULT Reserved46(intptr_t nArg1, intptr_t nArg2, intptr_t nArg3);
    virtual HRESULT Reserved47(intptr_t nArg1, intptr_t nArg2, intptr_t nArg3);
    virtual HRESULT Reserved48(intptr_t nArg);
    // Streams remove their events here.
    virtual HRESULT RemoveAllEvents();
    // Parent and number.
    virtual void CopyLinksFrom(const CBaseSeqCont* pOther);
    // Id and name.
    virtual void CopyIdentityFrom(const CBaseSeqCont* pOther);
    // Start, offset, length and the detached flag.
    virtual void SwapTimesWith(CBaseSeqCont* pOther);
    // Id, name, parent, number, start, offset, length and the detached flag, so that two
    // containers can trade places in undo data.
    virtual void SwapWith(CBaseSeqCont* pOther);
    // Envelope streams replace the run of nCount nodes from index nFirst by fitted segments
    // (model/ShapeFit.h); levels without envelope nodes answer E_NOTIMPL.
    virtual HRESULT FitShapeSegments(int nFirst, int nCount);

    virtual ~CBaseSeqCont();

    // The event at nIndex of pStream (stored, not a copy; unchecked index) and, when pnTicks
    // is given, its absolute time in whole ticks, rounded half up.
    static CEvent* GetEventWithTicks(CStream* pStream, int nIndex, int* pnTicks);

    // The time base of the start, without a reference, for building values on it.
    ITimeConvert* GetTimeBase() const { return m_start.GetConverter(); }

    // Gives the container a stored id, as when it is read back from a file.
    void SetGuid(const GUID& id) { m_id = id; }

private:
    CXTime ZeroTicks() const { return CXTime(GetTimeBase(), 0); }
    // The stored starts from this level up to the first detached one, added as uticks; false
    // when one of them is in seconds, which only the level below it can convert. A stream's
    // start is asked for often (every placing and drawing of a clip): the sum spares a time
    // value, and its reference to the converter, per level.
    bool SumTickStarts(LONGLONG& nUTicks) const;

    GUID m_id;
    CString m_strName;
    CBaseSeqCont* m_pParent = nullptr;
    int m_nNumber = -1;
    CXTime m_start;      // ticks; relative to the parent's start while attached
    CXTime m_offset;
    CXTime m_length;     // in the offset's form
    BOOL m_bDetached = TRUE;
};

// A container with uniform access to children of type T: tracks of a sequence, streams of a
// track, events of a stream.
template <class T>
class CXContainer : public CBaseSeqCont
{
public:
    using CBaseSeqCont::CBaseSeqCont;

    int GetChildCount() override
    {
        CTypedCollection<T*>* pChildren = GetChildren();
        return pChildren ? pChildren->GetCount() : 0;
    }
    // Rebinds this container's times, then every child's in index order (an event binds its
    // own time values).
    HRESULT SetTimeBase(ITimeConvert* pTimeBase) override
    {
        CBaseSeqCont::SetTimeBase(pTimeBase);
        CTypedCollection<T*>* pChildren = GetChildren();
        const int nCount = pChildren ? pChildren->GetCount() : 0;
        for (int i = 0; i < nCount; ++i) {
            if constexpr (std::is_same_v<T, CEvent>)
                pChildren->GetAt(i)->SetShapeTimeBase(pTimeBase);
            else
                pChildren->GetAt(i)->SetTimeBase(pTimeBase);
        }
        return S_OK;
    }

    // Null when the level keeps its children elsewhere.
    virtual CTypedCollection<T*>* GetChildren() = 0;
    // Unchecked: 0 <= nIndex < GetChildCount().
    virtual T* GetChild(int nIndex) { return GetChildren()->GetAt(nIndex); }
};
