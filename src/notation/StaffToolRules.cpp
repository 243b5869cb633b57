/*
 * Holds the staff tools' decisions as calculations on plain numbers, apart from any drawing. A
 * drag's corners are first refined from a coarse class to the band under the pointer, and
 * IsBetweenCorners then tests places against them. CStaffDragExtent gathers the dragged events
 * through Add before AllowsMove can judge a shift.
 */
#include "notation/StaffToolRules.h"

#include <algorithm>

#include "notation/StaffDoc.h"

bool IsBetweenCorners(int nRow, int nClass, const CStaffBandCorner& upper, const CStaffBandCorner& lower)
{
    // Rows count downward but classes fall from top to bottom within a row, hence the opposite
    // comparisons. Both corners are included.
    const bool bBelowUpper = nRow > upper.nRow || (nRow == upper.nRow && nClass <= upper.nClass);
    const bool bAboveLower = nRow < lower.nRow || (nRow == lower.nRow && nClass >= lower.nClass);
    return bBelowUpper && bAboveLower;
}

int RefineUpperCornerClass(int nClass, int y, const CStaffBandMetrics& m)
{
    // The lyric class stands for everything below the staff here, and the limits are tried from
    // the top down. With lower edge 200, gap 8 and lyric and expression sizes 9 and 12, lyrics
    // reach to 206, pedal to 208 and expressions to 222.
    if (nClass == kClassLyric) {
        if (y <= m.nLowerEdge + m.nLyricSize * 2 / 3)
            return kClassLyric;
        if (y <= m.nLowerEdge + 2 * (m.nGap / 2))
            return kClassPedal;
        if (y <= m.nLowerEdge + 2 * m.nGap + m.nExpressionSize / 2)
            return kClassExpression;
        return kClassNoneBelow;
    }
    if (nClass == kClassChord && y <= m.nUpperEdge - 6 * m.nGap)
        return kClassChordGrid;
    return nClass;
}

int RefineLowerCornerClass(int nClass, int y, const CStaffBandMetrics& m)
{
    // The lower corner tries the lowest band first: with those same sizes, expressions start at
    // 228 and pedal at 220.
    if (nClass == kClassLyric) {
        if (y >= m.nLowerEdge + 2 * m.nGap + m.nExpressionSize)
            return kClassExpression;
        if (y >= m.nLowerEdge + 2 * m.nGap + m.nGap / 2)
            return kClassPedal;
        return kClassLyric;
    }
    if (nClass == kClassChord && y < m.nUpperEdge - m.nGap - m.nChordSize / 3)
        return kClassNoneAbove;
    return nClass;
}

void CStaffDragExtent::Add(int nEventStart, int nEventEnd, int nEntry, int nKey)
{
    nStart = std::min(nStart, nEventStart);
    nEnd = std::max(nEnd, nEventEnd);
    nFirstEntry = std::min(nFirstEntry, nEntry);
    nLastEntry = std::max(nLastEntry, nEntry);
    // A negative key marks an event without pitch, which widens the times and entries but not the
    // key range.
    if (nKey >= 0) {
        nLowKey = std::min(nLowKey, nKey);
        nHighKey = std::max(nHighKey, nKey);
    }
}

bool CStaffDragExtent::AllowsMove(int nTimeDelta, int nEntryDelta, int nKeyDelta, int nEntries) const
{
    if (IsEmpty())
        return false;
    // The sum is taken in 64 bits so that a large delta cannot overflow.
    if (static_cast<long long>(nStart) + nTimeDelta < 0)
        return false;
    if (nFirstEntry + nEntryDelta < 0 || nLastEntry + nEntryDelta >= nEntries)
        return false;
    // Keys limit the move just when notes are dragged: a highest key of 120 may rise by 7 but not
    // by 8.
    return !HasNotes() || (nLowKey + nKeyDelta >= 0 && nHighKey + nKeyDelta <= 127);
}

bool NoteSoundsAt(int nStart, int nDuration, int nMinDuration, int nTime)
{
    // The end is exclusive, and a very short note is stretched: start 100, duration 0 and minimum
    // 31 cover 100 to 130.
    const long long nEnd = static_cast<long long>(nStart) + std::max(nDuration, nMinDuration);
    return nStart <= nTime && nTime < nEnd;
}

int MinHighlightDuration(const CStaffDoc& settings)
{
    return settings.m_nMinHiliteDur ? settings.m_nMinHiliteDur : settings.m_nHalfResolution + 1;
}

bool StartsTripletGroup(int nOffset, int nStep, int nTicksPer32, int nLength)
{
    if (nStep <= 0 || nTicksPer32 <= 0 || nLength <= 0)
        return false;
    // Rounds to the nearest step, then tests for a multiple of two note lengths. With step 320,
    // 120 ticks per thirty-second and length 4, offset 950 rounds to 960, slot 8, and starts a
    // group; offset 320 falls in slot 2 and does not.
    const int nRounded = (nOffset + nStep / 2) / nStep * nStep;
    return (nRounded / nTicksPer32) % (2 * nLength) == 0;
}
