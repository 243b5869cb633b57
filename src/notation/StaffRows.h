#pragma once
// The staff rows of a staff view and the per-track staff setup behind them: which clef a
// track is shown with, whether it needs a grand staff split at a key, and the rows' vertical
// geometry and pending texts that the layout pass keeps. Notation positions are diatonic steps,
// middle C (key 60) at step 35; a clef code puts the top staff line at step 35 + code.
// Thread: user-interface thread.
#include "platform/base/Types.h"

class CSeq;
class CStream;
class CTrack;

// Clef codes as tracks store them.
constexpr int kClefAutomatic = -127;
constexpr int kClefTreble = 10;
constexpr int kClefTrebleOctaveDown = 3;
constexpr int kClefAlto = 4;
constexpr int kClefTenor = 2;
constexpr int kClefBass = -2;
constexpr int kClefBassOctaveDown = -9;
constexpr int kClefOneLinePercussion = 126;
constexpr int kClefPercussion = 127;

constexpr int kMiddleCStep = 35;
constexpr int kStaffSteps = 78;          // the steps a staff can show, 0..77

struct CStaffTrackEntry
{
    short nTrack;
    BYTE nFirstRow;
    BYTE nSplit;                         // 0 one staff; else keys below it go to the second row
};

struct CStaffRow
{
    int y;                               // the top staff line in layout pixels
    signed char nTopStep;                // the diatonic step of the top line
    signed char nClef;
    int nUpperEdge;                      // what drawing reached; hit testing and the text bands
    int nLowerEdge;                      //   above and below the row read them
    // The last lyric and expression before the first laid-out measure (index -1: none) and
    // whether its text ends with '-', so a word or a hairpin text carries into view.
    CStream* pPendingLyricStream;
    int nPendingLyricIndex;
    BOOL bPendingLyricHyphen;
    CStream* pPendingExprStream;
    int nPendingExprIndex;
    BOOL bPendingExprHyphen;
    int nSpaceAbove;
    int nSpaceBelow;

    bool IsPercussion() const { return nClef == kClefOneLinePercussion || nClef == kClefPercussion; }
    bool IsOneLine() const { return nClef == kClefOneLinePercussion; }
    // The single-voice rule: stems up when notes from nLowStep to nHighStep reach further
    // below the middle line than above it (on a one-line staff the middle lies a step above
    // the line).
    bool StemsUpFor(int nLowStep, int nHighStep) const
    {
        const int nMiddle = IsOneLine() ? nTopStep + 1 : nTopStep - 4;
        return nMiddle - nLowStep > nHighStep - nMiddle;
    }
};

struct CStaffSetup
{
    int nClef;                           // kClefAutomatic with a split point: a grand staff
    int nSplit;                          // key, 0 none
};

// The track's stored setup; when it is automatic (clef -127, no split), the clef is chosen
// from the track's notes and the instrument's drum patches, and stored in the track so the
// choice is made once. *pnSinglePitch (may be null) receives the pitch of a drum track whose
// notes are all one pitch, else -1.
CStaffSetup GetTrackStaffSetup(CTrack* pTrack, int* pnSinglePitch);

// Stores the track's setup as the staff layout dialog chose it.
void SetTrackStaffSetup(CTrack* pTrack, const CStaffSetup& setup);

// The staff layout dialog's clef choices in the order its box lists them, with the clef code
// each stores: Treble, Bass, Treble/Bass (the grand staff), Alto, Tenor, Octave-treble,
// 8va Bass, Percussion and one-line percussion.
constexpr int kClefChoiceGrand = 2;
constexpr int kClefChoices[] = {kClefTreble, kClefBass, kClefAutomatic, kClefAlto, kClefTenor,
                                kClefTrebleOctaveDown, kClefBassOctaveDown, kClefPercussion,
                                kClefOneLinePercussion};
// The choice that shows a row's clef code; unknown codes as Treble.
int ClefChoiceOf(int nClef);

// The clef a row shows for a stored code: unknown codes show as treble.
int ShownClef(int nClef);
// The top line's step for a shown clef.
int TopLineStep(int nClef);

// The base fret of a chord's fretboard grid: 0 when no fingered string lies above fret 4, else
// the lowest fingered fret less 1.
class CEvent;
int GetChordBaseFret(const CEvent& chord);
