#pragma once
// Clip Properties: the name, colour, shown start and length of the selected clips, and the loop
// settings of a single audio clip, edited in one sheet and applied as one undo step.
// CClipProperties is both the record the command gathers into and, once per changed clip, the
// undoable action that exchanges the clip's values with stored ones (so running it twice gives
// everything back). The sheet's values live in CClipSheetValues, bound to the sheet's controls
// by the window library; the command reaches the sheet through a presenter.
// Thread: user-interface thread.
// Ownership: streams are borrowed from the song; the record owns its composite until the undo
// list takes it.
#include <climits>
#include <functional>
#include <memory>

#include "editing/Command.h"
#include "editing/ForEach.h"
#include "foundation/XTime.h"
#include "platform/base/CString.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropText.h"
#include "uikit/PropTime.h"

class CSelection;
class CSeq;
class CStream;
class CUndoComposite;

// -1 as a clip colour: the clip takes its track's colour.
constexpr COLORREF kClipDefaultColor = static_cast<COLORREF>(-1);

// The loop settings of an audio clip (a Tessik-Clip). Looping implies stretching: a clip that
// loops a number of beats follows the project tempo too.
struct CClipLoopSettings
{
    BOOL bLooping = FALSE;
    BOOL bStretching = FALSE;
    BOOL bFollowPitch = FALSE;
    int nBeats = 4;
    double dOrigTempo = 100.0;     // beats per minute
    int nRefPitch = 0;             // 0..11: A, A#, B, C ... G#
    double dPitchRatio = 1.0;
};

// The pitch ratio as whole semitones and cents (hundredths of a semitone, two decimals).
// Semitones are held within -24..24; past that the cents read -50 or 50. A ratio that is not a
// positive number reads 0 and 0.
void SplitPitchRatio(double dRatio, int& nSemitones, double& dCents);
double JoinPitchRatio(int nSemitones, double dCents);
// The loop a clip of nSamples at dRate suggests: the power of two of beats nearest (by its
// logarithm) to the number of half seconds, within 1..1024, and the tempo those beats give.
// Beats and tempo stay as they are for a clip without samples or rate.
void ProposeLoopSpan(LONGLONG nSamples, double dRate, int& nBeats, double& dTempo);

// What the clip property sheet shows and edits. The filler sets every value; the pages bind the
// properties and keep the flags; the record reads them back after OK.
struct CClipSheetValues
{
    // The in-track page. Times in ticks.
    CPropText name{"", UINT_MAX};
    CPropTime start{0, 0, INT_MAX};
    CPropTime length{0, 0, INT_MAX};
    COLORREF crColor = kClipDefaultColor;   // the chosen colour
    COLORREF crTrack = kClipDefaultColor;   // the first clip's track's; -1 when the tracks differ
    // Whether OK applies each value: they start true exactly when every clip shares the value.
    BOOL bNameChanged = FALSE;
    BOOL bStartChanged = FALSE;
    BOOL bLengthChanged = FALSE;
    BOOL bColorChanged = FALSE;
    BOOL bSingleClip = FALSE;
    int nLinkedClips = 0;                   // other clips sharing the single clip's events
    BOOL bHasAudio = FALSE;                 // every clip holds audio

    // The loop page, offered for a single audio clip.
    CPropBool looping{FALSE};
    CPropBool stretching{FALSE};
    CPropBool followPitch{FALSE};
    CPropInt beats{4, 0, INT_MAX};
    CPropDouble tempo{100.0, 0.0, 2147483647.0};
    CPropInt semitones{0, -24, 24};
    CPropDouble cents{0.0, -50.0, 50.0};
    int nRefPitch = 0;
    BOOL bLoopChanged = FALSE;
    LONGLONG nSourceLength = 1;             // the clip's audio, samples
    double dSampleRate = 1.0;
    CStream* pClip = nullptr;               // the first clip, asked for its loop suggestions
};

class CClipProperties final : public CUndoAction, public IForEachStream
{
public:
    // An empty record for the command to gather into.
    CClipProperties();
    // An action that stores the given values, not yet run: the clip's own start (its window
    // opens one offset later) and the window's length, each kept in the form it is given in.
    CClipProperties(CStream* pStream, const CString& strName, COLORREF color, const CXTime& start,
                    const CXTime& length, LONG nClipValue);
    ~CClipProperties() override;

    // Makes the action and runs it; null when it cannot be made. The caller owns the result.
    static CClipProperties* CreateAndApply(CStream* pStream, const CString& strName, COLORREF color,
                                           const CXTime& start, const CXTime& length, LONG nClipValue);

    // "Свойства клипа".
    CString GetName() override;
    // Only from the done (Undo) or undone (Redo) state; 1 when the values were exchanged.
    BOOL Undo() override;
    BOOL Redo() override;

    // The selection's walk: gathers the first clip, then the others, or applies (see FillSheet
    // and ApplySheet). Envelope streams are passed over.
    int Visit(CSelection* pSelection, CStream* pStream) override;

    // Gathers the selected clips and gives the sheet their values; bWithLoopPage adds the loop
    // settings of the first clip (as stored when it loops, else the suggested ones).
    void FillSheet(CClipSheetValues& sheet, CSelection* pSelection, BOOL bWithLoopPage);
    // After OK: what to apply. A shared start or length left as shown is not applied, so a clip
    // keeps its exact time and its time form.
    void TakeSheet(const CClipSheetValues& sheet);
    // Applies the changed values to every selected clip as one undo step on the document's list,
    // or the changed loop settings to the first clip through the loop-remix edit. TRUE when
    // something went on the undo list; nothing goes there when no clip changes.
    BOOL ApplySheet(CSelection* pSelection);

    const CClipLoopSettings& GetLoopSettings() const { return m_loop; }

private:
    enum EVisitMode
    {
        kGatherFirst = 0,
        kGatherFurther = 1,
        kApply = 2,
    };

    void GatherFirst(CStream* pStream);
    void GatherFurther(CStream* pStream);
    int ApplyTo(CStream* pStream);
    BOOL ApplyLoopSettings();
    // Name, colour, start, length and clip value change places with the stored ones, the times
    // exactly, form included.
    void Exchange();
    // Hint 14 once for each track that holds the clip or a clip linked with it.
    void Notify();

    int m_nVisitMode = kGatherFirst;
    std::unique_ptr<CUndoComposite> m_pComposite;
    CStream* m_pStream = nullptr;       // the clip this action changes; null in the record
    CStream* m_pFirstClip = nullptr;
    CString m_strName;
    COLORREF m_color = kClipDefaultColor;
    COLORREF m_trackColor = kClipDefaultColor;
    LONGLONG m_nStart = 0;              // the record's shown start and length, uticks
    LONGLONG m_nLength = 0;
    CXTime m_start;                     // the action's clip start and length
    CXTime m_length;
    LONG m_nClipValue = 0;
    BOOL m_bOnAudioTrack = FALSE;
    BOOL m_bNameChanged = FALSE;        // while gathering: every name is the same
    BOOL m_bStartChanged = FALSE;
    BOOL m_bLengthChanged = FALSE;
    BOOL m_bColorChanged = FALSE;
    BOOL m_bLoopChanged = FALSE;
    BOOL m_bSingleClip = FALSE;
    int m_nLinkedClips = 0;
    CClipLoopSettings m_loop;
    LONGLONG m_nSourceLength = 1;
    double m_dSampleRate = 1.0;
    BOOL m_bHasAudio = TRUE;
};

// Shows the sheet over the values; TRUE on OK.
using ClipPropSheetPresenter = std::function<BOOL(CClipSheetValues& sheet, CSeq* pSeq)>;

// The Clip Properties command over the selection: gathers, shows the sheet through present and
// applies on OK. TRUE when something was applied.
BOOL RunClipPropertiesCommand(CSelection* pSelection, const ClipPropSheetPresenter& present);
