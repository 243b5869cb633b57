/*
 * Computes where a container of the song tree lies in time from three stored values and a detached
 * flag. Setters reduce the times they are given to the stored form; getters climb the parent links
 * to build the absolute start, then add offset and length to reach the two ends of the clip.
 * Operations that keep one point fixed read it before they store anything, because the getters
 * work from the stored values. The rest copies or swaps state, or gives the default answer for a
 * slot.
 */
#include "model/BaseSeqCont.h"

#include <utility>

#include "model/Stream.h"
#include "platform/base/Guid.h"

namespace {

// Exchanges the values of two time values; each keeps its own time base.
void SwapTimes(CXTime& a, CXTime& b)
{
    const CXTime temp(a);
    a.Assign(b);
    b.Assign(temp);
}

}   // namespace

CBaseSeqCont::CBaseSeqCont(ITimeConvert* pTimeBase)
    : m_start(pTimeBase, 0)
    , m_offset(pTimeBase, 0)
    , m_length(pTimeBase, kEndOfTimeTicks)
{
    CoCreateGuid(&m_id);
}

CBaseSeqCont::~CBaseSeqCont() = default;

CBaseSeqCont* CBaseSeqCont::GetParent() const
{
    return m_pParent;
}

void CBaseSeqCont::SetParent(CBaseSeqCont* pParent)
{
    if (!m_pParent && pParent)
        m_bDetached = FALSE;
    m_pParent = pParent;
    if (!pParent)
        m_bDetached = TRUE;
}

CString CBaseSeqCont::GetName() const
{
    return m_strName;
}

void CBaseSeqCont::SetName(const char* pszName)
{
    m_strName = pszName;
}

int CBaseSeqCont::GetNumber() const
{
    return m_nNumber;
}

HRESULT CBaseSeqCont::SetNumber(int nNumber)
{
    m_nNumber = nNumber;
    return S_OK;
}

void CBaseSeqCont::GetGuid(GUID* pGuid) const
{
    *pGuid = m_id;
}

HRESULT CBaseSeqCont::SetDetached(BOOL bDetached)
{
    if (!m_pParent && !bDetached)
        return E_FAIL;
    if ((bDetached != 0) == (m_bDetached != 0))
        return S_OK;
    // Both getters go by the old flag, so the start is restated first and the flag flips last.
    // With the parent at 960 and a stored 480, detaching stores 1440; attaching again subtracts
    // 960 and gives 480.
    if (m_bDetached)
        m_start.Assign(GetRelativeStart());
    else
        m_start.Assign(GetStart());
    m_bDetached = bDetached ? TRUE : FALSE;
    return S_OK;
}

BOOL CBaseSeqCont::IsDetached() const
{
    // CopyTimesFrom can bring a cleared flag to a container without a parent; testing the link too
    // keeps GetStart and SetStart from following a null parent.
    return m_bDetached || !m_pParent;
}

HRESULT CBaseSeqCont::SetStart(const CXTime& start)
{
    m_start.Assign(start);
    // Converted while still absolute, because turning seconds into ticks needs the position in the
    // song. Then the parent's start comes off: 2400 under a parent at 960 is stored as 1440.
    m_start.ConvertToMusical();
    if (!IsDetached())
        m_start.SubtractInPlace(m_pParent->GetStart());
    return S_OK;
}

CXTime CBaseSeqCont::GetStart() const
{
    CXTime start(m_start);
    LONGLONG nUTicks = 0;
    // The sum serves when the starts on the way up are in ticks. Otherwise the partial sum is
    // ignored and the parent's own GetStart is added, which makes the same choice one level up.
    if (SumTickStarts(nUTicks))
        start.SetUTicks(nUTicks);
    else if (!IsDetached())
        start.AddInPlace(m_pParent->GetStart());
    return start;
}

bool CBaseSeqCont::SumTickStarts(LONGLONG& nUTicks) const
{
    nUTicks = 0;
    // A container without a parent counts as detached, so the walk ends at the root at the latest
    // and does not follow a null link.
    for (const CBaseSeqCont* pLevel = this;; pLevel = pLevel->m_pParent) {
        if (!pLevel->m_start.IsTickForm())
            return false;
        nUTicks += pLevel->m_start.GetTicks();
        if (pLevel->IsDetached())
            return true;
    }
}

HRESULT CBaseSeqCont::SetRelativeStart(const CXTime& start)
{
    m_start.Assign(start);
    // A detached start is stored absolute: 480 under a parent at 960 becomes 1440.
    if (IsDetached() && m_pParent)
        m_start.AddInPlace(m_pParent->GetStart());
    return S_OK;
}

CXTime CBaseSeqCont::GetRelativeStart() const
{
    CXTime start(m_start);
    if (IsDetached() && m_pParent)
        start.SubtractInPlace(m_pParent->GetStart());
    return start;
}

void CBaseSeqCont::SetOffset(const CXTime& offset)
{
    m_offset.Assign(offset);
    if (m_offset.IsTickForm() != m_length.IsTickForm())
        SetLength(GetLength());
}

CXTime CBaseSeqCont::GetOffset() const
{
    return m_offset;
}

CXTime CBaseSeqCont::GetClipStart() const
{
    CXTime clipStart = GetStart();
    const CXTime offset = GetOffset();
    clipStart.AddInPlace(offset);
    // The start may be in ticks and the offset in seconds; restating the sum gives GetClipEnd a
    // value in the same form as the length it adds.
    if (offset.IsTickForm())
        clipStart.ConvertToMusical();
    else
        clipStart.ConvertToAbsolute();
    return clipStart;
}

CXTime CBaseSeqCont::GetClipEnd() const
{
    CXTime clipEnd = GetClipStart();
    clipEnd.AddInPlace(GetLength());
    return clipEnd;
}

void CBaseSeqCont::SetLength(const CXTime& length)
{
    m_length.Assign(length);
    if (m_length.IsTickForm() == m_offset.IsTickForm())
        return;
    // How many ticks a span of seconds covers depends on where it begins, so the conversion is
    // anchored at the clip start, which does not itself depend on the length.
    const CXTime clipStart = GetClipStart();
    if (m_length.IsTickForm())
        m_length.ConvertToAbsolute(&clipStart);
    else
        m_length.ConvertToMusical(&clipStart);
}

CXTime CBaseSeqCont::GetLength() const
{
    return m_length;
}

CXTime CBaseSeqCont::GetOffsetEnd() const
{
    CXTime offsetEnd = GetOffset();
    offsetEnd.AddInPlace(GetLength());
    return offsetEnd;
}

HRESULT CBaseSeqCont::SetTimeBase(ITimeConvert* pTimeBase)
{
    m_start.SetConverter(pTimeBase);
    m_offset.SetConverter(pTimeBase);
    m_length.SetConverter(pTimeBase);
    return S_OK;
}

HRESULT CBaseSeqCont::SetClipEnd(const CXTime& end)
{
    CXTime length = CXTime::Subtract(end, GetClipStart());
    HRESULT hr = S_OK;
    if (length.IsNegative()) {
        length = ZeroTicks();
        hr = E_FAIL;
    }
    SetLength(length);
    return hr;
}

// The new offset is the span from the absolute start to the new clip start, in the offset's
// form, so the clip starts at start whatever the old offset was.
HRESULT CBaseSeqCont::TrimClipStart(const CXTime& start)
{
    // The end is read first, because SetOffset moves the clip start and may restate the length.
    // With start 960, offset 0 and length 1920, trimming to 1440 keeps the end at 2880: the offset
    // becomes 480 and the length 1440.
    const CXTime clipEnd = GetClipEnd();
    const CXTime absoluteStart = GetStart();
    CXTime offset = CXTime::Subtract(start, absoluteStart);
    if (GetOffset().IsTickForm())
        offset.ConvertToMusical(&absoluteStart);
    else
        offset.ConvertToAbsolute(&absoluteStart);
    SetOffset(offset);
    CXTime length = CXTime::Subtract(clipEnd, start);
    HRESULT hr = S_OK;
    if (length.IsNegative()) {
        length = ZeroTicks();
        hr = E_FAIL;
    }
    SetLength(length);
    return hr;
}

HRESULT CBaseSeqCont::MoveClipStart(const CXTime& clipStart)
{
    const CXTime offset = GetOffset();
    const bool bStartInTicks = GetStart().IsTickForm();
    // An offset in seconds has no fixed tick count, so FindDurationStart has to find the start
    // from which it leads to clipStart. Equal forms need only a subtraction.
    if (!offset.IsTickForm() && bStartInTicks)
        return SetStart(CXTime::FindDurationStart(clipStart, offset));
    if (offset.IsTickForm() == bStartInTicks)
        return SetStart(CXTime::Subtract(clipStart, offset));
    return E_NOTIMPL;
}

void CBaseSeqCont::CopyTimesFrom(const CBaseSeqCont* pOther)
{
    m_start.Assign(pOther->m_start);
    m_offset.Assign(pOther->m_offset);
    m_length.Assign(pOther->m_length);
    m_bDetached = pOther->m_bDetached;
}

HRESULT CBaseSeqCont::Reserved27(intptr_t)
{
    return S_OK;
}

HRESULT CBaseSeqCont::SortChildren()
{
    return E_NOTIMPL;
}

CXTime CBaseSeqCont::GetMinTime() const
{
    return ZeroTicks();
}

CXTime CBaseSeqCont::GetMaxTime() const
{
    return CXTime(GetTimeBase(), kEndOfTimeTicks);
}

HRESULT CBaseSeqCont::Reserved31(intptr_t) { return S_OK; }
HRESULT CBaseSeqCont::Reserved32(intptr_t) { return S_OK; }
HRESULT CBaseSeqCont::Reserved33(intptr_t) { return S_OK; }
HRESULT CBaseSeqCont::Reserved34(intptr_t, intptr_t) { return S_OK; }
HRESULT CBaseSeqCont::Reserved35(intptr_t, intptr_t) { return S_OK; }
HRESULT CBaseSeqCont::Reserved36(intptr_t, intptr_t) { return S_OK; }
HRESULT CBaseSeqCont::Reserved37(intptr_t, intptr_t) { return S_OK; }
// From slot 38 on the base answers E_NOTIMPL, so a caller that tests the result sees a failure
// where slots 31 to 37 report success.
HRESULT CBaseSeqCont::Reserved38(intptr_t, intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved39(intptr_t, intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved40(intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved41(intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved42(intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved43(intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved44(intptr_t, intptr_t, intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved45(intptr_t, intptr_t, intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved46(intptr_t, intptr_t, intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved47(intptr_t, intptr_t, intptr_t) { return E_NOTIMPL; }
HRESULT CBaseSeqCont::Reserved48(intptr_t) { return E_NOTIMPL; }

HRESULT CBaseSeqCont::RemoveAllEvents()
{
    return E_NOTIMPL;
}

void CBaseSeqCont::CopyLinksFrom(const CBaseSeqCont* pOther)
{
    // The link is copied directly, not through SetParent, so the detached flag stays as it was;
    // CopyTimesFrom is what brings the flag over.
    m_pParent = pOther->m_pParent;
    m_nNumber = pOther->m_nNumber;
}

void CBaseSeqCont::CopyIdentityFrom(const CBaseSeqCont* pOther)
{
    m_id = pOther->m_id;
    m_strName = pOther->m_strName;
}

void CBaseSeqCont::SwapTimesWith(CBaseSeqCont* pOther)
{
    SwapTimes(m_start, pOther->m_start);
    SwapTimes(m_offset, pOther->m_offset);
    SwapTimes(m_length, pOther->m_length);
    std::swap(m_bDetached, pOther->m_bDetached);
}

void CBaseSeqCont::SwapWith(CBaseSeqCont* pOther)
{
    std::swap(m_id, pOther->m_id);
    std::swap(m_strName, pOther->m_strName);
    std::swap(m_pParent, pOther->m_pParent);
    std::swap(m_nNumber, pOther->m_nNumber);
    // Qualified, so that an override of SwapTimesWith in a derived level is not run from here.
    CBaseSeqCont::SwapTimesWith(pOther);
}

HRESULT CBaseSeqCont::FitShapeSegments(int, int)
{
    return E_NOTIMPL;
}

CEvent* CBaseSeqCont::GetEventWithTicks(CStream* pStream, int nIndex, int* pnTicks)
{
    LONGLONG nUTicks = 0;
    CEvent* pEvent = pStream->GetEventAbsUTicks(nIndex, pnTicks ? &nUTicks : nullptr);
    if (pnTicks)
        *pnTicks = RoundUTicksToTicks(nUTicks);
    return pEvent;
}
