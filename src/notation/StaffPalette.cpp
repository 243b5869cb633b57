/*
 * Holds the note value and mode chosen on the palette and keeps the snap grid in step with them.
 * Lengths count thirty-seconds, so a quarter is 8, and nDivisor 48 instead of 32 marks a triplet,
 * which lasts two thirds of its length. Choosing, toggling or adopting a value updates m_values
 * and then calls FollowSnap, which gets its grid step from StepOfValue and StepOfPattern. The
 * values must be complete before that call, since the step is computed from them.
 */
#include "notation/StaffPalette.h"

#include <algorithm>
#include <typeinfo>

#include "model/PercussionMap.h"
#include "model/Track.h"
#include "notation/StaffHit.h"
#include "notation/StaffLayout.h"
#include "uikit/SnapGrid.h"

// The caller owns the new button. An entry outside the list gives null, which IsCurrent would
// dereference, so it needs a listed one.
std::unique_ptr<CStaffPaletteButton> MakePaletteButton(EStaffPaletteEntry entry)
{
    switch (entry) {
    case EStaffPaletteEntry::Whole:
        return std::make_unique<CStaffPaletteButtonWhole>();
    case EStaffPaletteEntry::Half:
        return std::make_unique<CStaffPaletteButtonHalf>();
    case EStaffPaletteEntry::Quarter:
        return std::make_unique<CStaffPaletteButtonQuarter>();
    case EStaffPaletteEntry::Eighth:
        return std::make_unique<CStaffPaletteButtonEighth>();
    case EStaffPaletteEntry::Sixteenth:
        return std::make_unique<CStaffPaletteButtonSixteenth>();
    case EStaffPaletteEntry::ThirtySecond:
        return std::make_unique<CStaffPaletteButtonThirtySecond>();
    case EStaffPaletteEntry::Lyric:
        return std::make_unique<CStaffPaletteButtonLyric>();
    case EStaffPaletteEntry::Chord:
        return std::make_unique<CStaffPaletteButtonChord>();
    case EStaffPaletteEntry::Dynamic:
        return std::make_unique<CStaffPaletteButtonDynamic>();
    case EStaffPaletteEntry::Hairpin:
        return std::make_unique<CStaffPaletteButtonHairpin>();
    case EStaffPaletteEntry::Pedal:
        return std::make_unique<CStaffPaletteButtonPedal>();
    }
    return nullptr;
}

namespace {

// The exponent is used as a shift, 32 >> exponent being the length, so the note values must come
// first in the enum, from Whole as 0 to ThirtySecond as 5.
int ExponentOf(EStaffPaletteEntry entry)
{
    return entry <= EStaffPaletteEntry::ThirtySecond ? static_cast<int>(entry) : -1;
}

// The palette buttons that stand for each row of the adopt table: f = duration in thirty-seconds.
struct CAdoptRow
{
    double fUpTo;
    EStaffPaletteEntry entry;
    bool bDotted;
};
// Limits lie halfway between neighbouring values: 10 is between a quarter, 8, and a dotted
// quarter, 12. The first row that fits is taken, so they must rise. Lengths above 40 match no row
// and become a dotted whole.
constexpr CAdoptRow kAdoptRows[] = {
    {1.5, EStaffPaletteEntry::ThirtySecond, false}, {2.5, EStaffPaletteEntry::Sixteenth, false},
    {3.5, EStaffPaletteEntry::Sixteenth, true},     {5, EStaffPaletteEntry::Eighth, false},
    {7, EStaffPaletteEntry::Eighth, true},          {10, EStaffPaletteEntry::Quarter, false},
    {14, EStaffPaletteEntry::Quarter, true},        {20, EStaffPaletteEntry::Half, false},
    {28, EStaffPaletteEntry::Half, true},           {40, EStaffPaletteEntry::Whole, false},
};

}  // namespace

// A quarter holds eight thirty-seconds, so the floor of 8 leaves at least one tick for each.
CStaffPalette::CStaffPalette(int nTicksPerQuarter) : m_nTicksPerQuarter(std::max(8, nTicksPerQuarter))
{
    m_values.nDuration = m_nTicksPerQuarter;
}

CStaffPalette::~CStaffPalette() = default;

bool CStaffPalette::IsCurrent(EStaffPaletteEntry entry) const
{
    if (!m_pButton)
        return false;
    const auto pSample = MakePaletteButton(entry);
    return typeid(*pSample) == typeid(*m_pButton);
}

void CStaffPalette::ChooseNoteValue(EStaffPaletteEntry entry, CSnapGrid& grid)
{
    m_values.bDotted = false;
    m_values.nRemainder = 0;
    m_values.nDivisor = 32;
    m_values.bTie = false;
    // Set before ApplyNoteValue, which passes it to FollowSnap so that the grid takes the step of
    // the new value.
    m_bExplicit = true;
    m_pButton = MakePaletteButton(entry);
    ApplyNoteValue(grid);
}

void CStaffPalette::ApplyNoteValue(CSnapGrid& grid)
{
    // An exponent of -1 counts as a whole note. At 120 ticks per thirty-second a quarter lasts 960
    // ticks, or 640 as a triplet, and nLength is 8 in both cases.
    const int nExponent = std::max(0, GetExponent());
    int nLength = 32 >> nExponent;
    if (m_values.bDotted)
        nLength = nLength / 2 * 3;
    m_values.nLength = static_cast<BYTE>(nLength);
    m_values.nDuration = nLength * TicksPerThirtySecond();
    if (m_values.nDivisor == 48)
        m_values.nDuration = m_values.nDuration * 2 / 3;
    FollowSnap(grid, m_bExplicit);
}

void CStaffPalette::ToggleDotted(CSnapGrid& grid)
{
    // Each of the two toggles clears what the other sets. A quarter goes from 8 to 12 and back to
    // 8.
    m_values.bDotted = !m_values.bDotted;
    m_values.nDivisor = 32;
    m_values.nRemainder = 0;
    m_values.bTie = false;
    m_values.nLength = static_cast<BYTE>(m_values.bDotted ? m_values.nLength * 3 / 2 : m_values.nLength * 2 / 3);
    m_values.nDuration = m_values.nLength * TicksPerThirtySecond();
    FollowSnap(grid, true);
}

void CStaffPalette::ToggleTriplet(CSnapGrid& grid)
{
    m_values.nDivisor = m_values.nDivisor == 48 ? 32 : 48;
    if (m_values.bDotted) {
        m_values.bDotted = false;
        m_values.nLength = static_cast<BYTE>(m_values.nLength * 2 / 3);
    }
    m_values.nRemainder = 0;
    m_values.bTie = false;
    m_values.nDuration = m_values.nLength * TicksPerThirtySecond();
    if (m_values.nDivisor == 48)
        m_values.nDuration = m_values.nDuration * 2 / 3;
    FollowSnap(grid, true);
}

void CStaffPalette::ChooseMode(EStaffPaletteEntry entry)
{
    // m_values is left alone, so the note settings survive a change of mode.
    m_pButton = MakePaletteButton(entry);
}

bool CStaffPalette::IsNoteValueEnabled(EStaffPaletteEntry entry, int nResolution)
{
    // Resolution 0 allows values down to a quarter, exponent 2, and each higher one adds the next
    // shorter value.
    return ExponentOf(entry) <= nResolution + 2;
}

bool CStaffPalette::IsDottedEnabled(int nResolution) const
{
    const int nExponent = GetExponent();
    // The shortest allowed value takes no dot, since a dot adds half its length, which is finer
    // than the resolution.
    return nExponent != nResolution + 2 && nExponent != -1;
}

bool CStaffPalette::IsTripletEnabled(int nResolution) const
{
    const int nExponent = GetExponent();
    return nExponent != nResolution + 2 && nExponent != 0 && nExponent != -1;
}

int CStaffPalette::StepOfPattern(int nPattern) const
{
    // Isolates the lowest set bit, the largest power-of-two step that lands on the pattern: 12
    // gives 4, or 480 ticks at 120 per thirty-second and 320 for a triplet. A pattern of 0 counts
    // as 1.
    const int nLowest = nPattern & -nPattern;
    const int nStep = std::max(1, nLowest) * TicksPerThirtySecond();
    return m_values.nDivisor == 48 ? nStep * 2 / 3 : nStep;
}

int CStaffPalette::StepOfValue() const
{
    // The added 8 caps the step at a quarter: a whole note, 32, gives 8, and a dotted eighth, 6 |
    // 8 = 14, gives 2.
    return StepOfPattern(m_values.nLength | m_values.nRemainder | 8);
}

void CStaffPalette::FollowSnap(CSnapGrid& grid, bool bFollowValue) const
{
    if (bFollowValue) {
        grid.SetResolution(StepOfValue());
        return;
    }
    // From here the grid changes only if it is coarser than the value or would step over the
    // remainder: at 120 ticks per thirty-second, a 480-tick grid is 4 units, and a remainder of 2
    // refines it to 240.
    const int nGridTicks = grid.IsEnabled() ? std::max(1, grid.GetResolution()) : 1;
    int nGridUnits = nGridTicks / TicksPerThirtySecond();
    if (m_values.nDivisor == 48)
        nGridUnits = nGridUnits * 3 / 2;
    if (nGridUnits > m_values.nLength)
        grid.SetResolution(StepOfValue());
    const int nRemainder = m_values.nRemainder % 8;
    if (nRemainder != 0 && nRemainder < nGridUnits)
        grid.SetResolution(StepOfPattern(nRemainder));
}

void CStaffPalette::AdoptNoteSettings(int nMode, const StaffHitInfo& info, const CStaffLayout* pLayout,
                                      CSnapGrid& grid)
{
    m_values.nRemainder = info.nGridPosition;
    // Here only the position counts: with nLength 0 the step comes from the remainder, and it is
    // applied only if finer than the grid. A disabled grid counts as 1 tick and so stays as it is.
    if (nMode != 1) {
        m_values.nLength = 0;
        const int nStep = StepOfValue();
        const int nGridTicks = grid.IsEnabled() ? grid.GetResolution() : 1;
        if (nStep < nGridTicks) {
            grid.SetResolution(nStep);
            if (nStep > 1)
                grid.SetEnabled(TRUE);
        }
        return;
    }
    m_values.nLength = static_cast<BYTE>(info.node.nLength);
    m_values.bTie = (info.note.nPosFlags & CNotationNote::kTiedNext) != 0;
    m_values.nDuration = info.event.GetDuration();
    m_values.nChannel = static_cast<BYTE>(info.event.GetChannel());
    m_values.nVelocity = static_cast<BYTE>(info.event.GetVelocity());
    m_values.nDivisor = info.node.nDivision == kTripletDivision ? 48 : 32;
    if (pLayout && info.nRow < pLayout->GetRowCount() && pLayout->IsPercussionRow(info.nRow) && info.pTrack)
        if (CPercussionMap* pMap = info.pTrack->GetPercussionMap(); pMap && !pMap->IsKeyBound(info.event.GetKey()))
            pMap->SetDefaultKey(info.event.GetKey());
    FollowSnap(grid, m_bExplicit);

    // The event's duration picks the button. At 120 ticks per thirty-second, 700 ticks give 5.83,
    // a dotted eighth, and ApplyNoteValue then sets length 6 and 720 ticks. For a triplet the 1.5
    // undoes the two thirds, so 320 ticks give 4, an eighth.
    double f = static_cast<double>(m_values.nDuration) / TicksPerThirtySecond();
    if (m_values.nDivisor == 48)
        f *= 1.5;
    EStaffPaletteEntry entry = EStaffPaletteEntry::Whole;
    bool bDotted = true;
    for (const CAdoptRow& row : kAdoptRows) {
        if (f <= row.fUpTo) {
            entry = row.entry;
            bDotted = row.bDotted;
            break;
        }
    }
    m_values.bDotted = bDotted;
    m_pButton = MakePaletteButton(entry);
    ApplyNoteValue(grid);
}

void CStaffPalette::OnResolutionChanged(int nResolution, CSnapGrid& grid)
{
    if (!m_pButton || !m_pButton->IsNoteValue())
        return;
    // At resolution 1 any length under 8 becomes 4, so a dotted eighth loses its dot and a
    // sixteenth grows to an eighth.
    if (m_values.nLength < (16 >> nResolution)) {
        m_values.nLength = static_cast<BYTE>(8 >> nResolution);
        m_values.nRemainder = 0;
        m_values.bDotted = false;
        m_values.nDivisor = 32;
        const int nStep = StepOfValue();
        grid.SetResolution(nStep);
        if (nStep > 1)
            grid.SetEnabled(TRUE);
    }
    // nDuration still holds the earlier duration. With 960 ticks per quarter and resolution 1, a
    // duration of 960 rounds to 8 thirty-seconds, more than a length of 4, and so sets the tie.
    // The floor of 1 prevents a division by zero.
    const int nUnit = std::max(1, m_nTicksPerQuarter >> nResolution);
    const int nRounded = (m_values.nDuration + nUnit / 2) / nUnit * nUnit;
    m_values.bTie = nRounded / TicksPerThirtySecond() > m_values.nLength;
}
