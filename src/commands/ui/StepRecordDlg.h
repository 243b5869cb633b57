#pragma once
// The step record dialog: notes played on the MIDI keyboard while the transport stands still
// go in at the step position with the chosen duration, into a clip of their own on the
// document's current track; each released chord moves the position on by the step (past the
// rest steps of the rhythm pattern). Keep makes the whole recording one undo step; Close
// throws it away, with a track the dialog made. The song's now time is the same afterwards.
// Thread: user-interface thread; the recorder tells the dialog of a step with a posted message.
// Ownership: the document outlives the dialog; the clip is the song's once kept.
#include <string>

#include "commands/StepRecording.h"
#include "uikit/PropNumeric.h"
#include "uikit/PropTime.h"
#include "uikit/ui/GenDialog.h"

class CBaseDocument;
class CStream;

class CStepRecordDlg : public CGenDialog
{
public:
    // The radio choices: the note values whole to thirty-second triplet, other, and (duration
    // only) the step size.
    enum ETimeValue
    {
        kWhole, kHalf, kQuarter, kQuarterTriplet, kEighth, kEighthTriplet, kSixteenth, kSixteenthTriplet,
        kThirtySecond, kThirtySecondTriplet, kOther, kSameAsStep,
    };

    explicit CStepRecordDlg(CBaseDocument* pDoc, CWnd* pParent = nullptr);
    ~CStepRecordDlg() override;

    // Runs the dialog with the song's now time put back afterwards; after Keep the track's
    // views are told its events changed.
    INT_PTR Run();

    BOOL OnInitDialog() override;

    int GetStepTicks() const { return m_nStepTicks; }
    int GetDurationTicks() const { return m_nDurationTicks; }
    CStream* GetClip() const { return m_pClip; }
    const std::string& GetPattern() const { return m_strPattern; }

    CPropEnum<ETimeValue> m_step{kQuarter, kWhole, kOther};
    CPropEnum<ETimeValue> m_duration{kSameAsStep, kWhole, kSameAsStep};
    CPropBool m_dotted{FALSE};
    CPropBool m_autoAdvance{TRUE};
    CPropMBT m_position{0, 0, INT_MAX};
    // The "other" lengths in ticks.
    int m_nOtherStep = 960;
    int m_nOtherDuration = 960;

protected:
    // Keep: the recording becomes one undo step (its events sorted by time when the position
    // went back); an empty clip is removed.
    void OnOK() override;
    // Close: the recording is thrown away.
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

private:
    // Makes the clip and starts the recorder; FALSE, with nothing left behind, when either fails.
    BOOL StartRecording();
    // The controls' values into the fields and the lengths, then to the recorder.
    void Reload();
    // The fields into the controls, then the position taken as changed.
    void WriteBack();
    // The position's consequences: now time, scroll bar, recorder, what Delete removes.
    void PositionChanged();
    void SetRecorderParams();
    // The position to nTicks, written back, the pattern's step selected.
    void MoveTo(int nTicks);
    void OnStep();
    void DeleteLastStep();
    void AdvanceByHand();
    void OnPatternChanged();
    void SelectPatternStep();
    void EnableDotted();
    void UpdateScrollBar();
    // Asks for an "other" length in display units; TRUE when one was given.
    BOOL AskOther(BOOL bStep);
    void ShowOtherValues();
    // The clip and a track the dialog made removed, the views told.
    void Discard();

    CBaseDocument* m_pDoc;
    CStream* m_pClip = nullptr;
    BOOL m_bTrackCreated = FALSE;
    BOOL m_bRecording = FALSE;
    int m_nTrack = 0;
    int m_nStepTicks = 960;
    int m_nDurationTicks = 960;
    std::string m_strPattern;
    int m_nPatternIndex = 0;
    int m_nLastPosition = 0;
    BOOL m_bMovedBack = FALSE;
    BOOL m_bStepped = FALSE;
    int m_nCountBefore = 0;
    int m_nCountAfter = 0;
    BOOL m_bUpdating = FALSE;   // set while the dialog writes its own fields
};
