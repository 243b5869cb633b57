#pragma once
// What the staff view's Draw tool creates: the palette entry (a note value or a mark kind) and
// the insert values of a note (value, dot, triplet, duration, channel, velocity), set by the
// palette commands, taken over from a picked note, and adjusted when the display resolution
// changes. The snap grid's step follows the note value so that drawn notes land where a note of
// that value may start.
// Thread: user-interface thread. The palette owns its button; the snap grid is the view's.
#include <memory>

#include "model/Event.h"
#include "platform/base/Types.h"

class CSnapGrid;
class CStaffLayout;
struct StaffHitInfo;

// A palette entry: the kind of event the Draw tool makes and, for note values, the exponent of
// the value (a whole note 0, a thirty-second 5; -1 for marks). Stateless.
class CStaffPaletteButton
{
public:
    virtual ~CStaffPaletteButton() = default;
    virtual int GetEventKind() const = 0;
    virtual int GetExponent() const { return -1; }
    bool IsNoteValue() const { return GetExponent() >= 0; }
};

template <int nKind, int nExponent>
class CStaffPaletteButtonOf : public CStaffPaletteButton
{
public:
    int GetEventKind() const override { return nKind; }
    int GetExponent() const override { return nExponent; }
};

class CStaffPaletteButtonWhole final : public CStaffPaletteButtonOf<CEvent::Note, 0> {};
class CStaffPaletteButtonHalf final : public CStaffPaletteButtonOf<CEvent::Note, 1> {};
class CStaffPaletteButtonQuarter final : public CStaffPaletteButtonOf<CEvent::Note, 2> {};
class CStaffPaletteButtonEighth final : public CStaffPaletteButtonOf<CEvent::Note, 3> {};
class CStaffPaletteButtonSixteenth final : public CStaffPaletteButtonOf<CEvent::Note, 4> {};
class CStaffPaletteButtonThirtySecond final : public CStaffPaletteButtonOf<CEvent::Note, 5> {};
class CStaffPaletteButtonLyric final : public CStaffPaletteButtonOf<CEvent::Lyric, -1> {};
class CStaffPaletteButtonChord final : public CStaffPaletteButtonOf<CEvent::Chord, -1> {};
class CStaffPaletteButtonDynamic final : public CStaffPaletteButtonOf<CEvent::Expression, -1> {};
class CStaffPaletteButtonHairpin final : public CStaffPaletteButtonOf<CEvent::Hairpin, -1> {};
class CStaffPaletteButtonPedal final : public CStaffPaletteButtonOf<CEvent::Control, -1> {};

// The palette's entries in the order of its commands: six note values, then the mark modes.
enum class EStaffPaletteEntry
{
    Whole,
    Half,
    Quarter,
    Eighth,
    Sixteenth,
    ThirtySecond,
    Lyric,
    Chord,
    Dynamic,
    Hairpin,
    Pedal,
};
std::unique_ptr<CStaffPaletteButton> MakePaletteButton(EStaffPaletteEntry entry);

struct CStaffInsertValues
{
    BYTE nRemainder = 0;       // a picked note's position in its measure, thirty-seconds
    BYTE nLength = 8;          // thirty-seconds (triplet units with the divisor 48)
    bool bDotted = false;
    bool bTie = false;
    BYTE nDivisor = 32;        // 32 plain, 48 triplet
    int nDuration = 960;       // ticks
    BYTE nChannel = 0;
    BYTE nVelocity = 100;
};

class CStaffPalette
{
public:
    explicit CStaffPalette(int nTicksPerQuarter);
    ~CStaffPalette();

    CStaffInsertValues& Values() { return m_values; }
    const CStaffInsertValues& Values() const { return m_values; }
    // Null until a palette command or the view's initial update chose one.
    const CStaffPaletteButton* GetButton() const { return m_pButton.get(); }
    // The current button's exponent; -1 for a mark or none.
    int GetExponent() const { return m_pButton ? m_pButton->GetExponent() : -1; }
    // The event kind the Draw tool makes: a note without a button.
    int GetEventKind() const { return m_pButton ? m_pButton->GetEventKind() : CEvent::Note; }
    bool IsCurrent(EStaffPaletteEntry entry) const;

    // Whether the value was chosen by a note-value command since the last press in the view.
    bool IsChosenExplicitly() const { return m_bExplicit; }
    void ClearChosenExplicitly() { m_bExplicit = false; }

    // The palette commands; each keeps the grid's use-step flag.
    void ChooseNoteValue(EStaffPaletteEntry entry, CSnapGrid& grid);
    void ToggleDotted(CSnapGrid& grid);
    void ToggleTriplet(CSnapGrid& grid);
    // A mark mode: the note value stays.
    void ChooseMode(EStaffPaletteEntry entry);
    // Length and duration from the button, dot and divisor, then the grid step.
    void ApplyNoteValue(CSnapGrid& grid);

    // Enabling by the display resolution r (0 quarter .. 3 thirty-second): a note value of
    // exponent e up to r + 2; the dot and the triplet by the current button.
    static bool IsNoteValueEnabled(EStaffPaletteEntry entry, int nResolution);
    bool IsDottedEnabled(int nResolution) const;
    bool IsTripletEnabled(int nResolution) const;

    // The snap step in ticks of a pattern of thirty-seconds: its lowest set bit, two thirds of
    // it for the triplet divisor; and of the current value (length | remainder | 8).
    int StepOfPattern(int nPattern) const;
    int StepOfValue() const;

    // Takes over a picked note (nMode 1) or only the position of another hit, with the grid
    // step following; the percussion map's default key becomes an unbound note's key on a
    // percussion row (pLayout, when given, tells the row's clef).
    void AdoptNoteSettings(int nMode, const StaffHitInfo& info, const CStaffLayout* pLayout, CSnapGrid& grid);
    // The display resolution became nResolution: a value shorter than the display shows falls
    // back, and the tie flag is recomputed from the insert duration.
    void OnResolutionChanged(int nResolution, CSnapGrid& grid);

private:
    // Rule 1 (bFollowValue): the grid takes the value's step; rule 2: the grid only narrows to
    // what a picked note needs.
    void FollowSnap(CSnapGrid& grid, bool bFollowValue) const;
    int TicksPerThirtySecond() const { return m_nTicksPerQuarter / 8; }

    int m_nTicksPerQuarter;
    CStaffInsertValues m_values;
    std::unique_ptr<CStaffPaletteButton> m_pButton;
    bool m_bExplicit = false;
};
