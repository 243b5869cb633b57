#pragma once
// Step recording's rules without a window: the step and duration lengths the dialog's choices
// stand for, the rhythm pattern whose rest steps auto-advance skips, and the undo entry that
// makes a whole step recording one step of the history.
// Thread: user-interface thread.
#include <string>

#include "editing/UndoStreamActions.h"

// The note values of the step and duration choices, whole note first; 10 is "other" and, for
// the duration only, 11 is "the step size".
constexpr int kStepValueCount = 10;
constexpr int kStepOther = 10;
constexpr int kDurationSameAsStep = 11;

// The step length in ticks: the table's value, or nOther for kStepOther, made half as long
// again when dotted.
int StepLengthTicks(int nChoice, int nOther, bool bDotted);
// The duration in ticks: nOther for kStepOther, the step (already dotted) for
// kDurationSameAsStep, else the table's value, dotted like the step.
int StepDurationTicks(int nChoice, int nOther, int nStepTicks, bool bDotted);

// The pattern as the field shows it: one character per step, the digit of its place ("1" to
// "9", then "0" again) for a beat and "." for a rest; blanks and "R" are rests, any other
// character a beat. A pattern of rests only gets a beat appended; an empty one is "1".
std::string NormaliseStepPattern(const std::string& strText);
// Whether the step at nIndex of a normalised pattern is a rest.
bool IsRestStep(const std::string& strPattern, int nIndex);
// Auto-advance: on to the next step, past rest steps, the position moving a step each time.
// Without a pattern the position moves one step.
void AdvanceStep(const std::string& strPattern, int& nIndex, int& nPosition, int nStepTicks);
// Back to the step before, past rest steps; the position never goes below 0.
void StepBack(const std::string& strPattern, int& nIndex, int& nPosition, int nStepTicks);

// The history entry of a step recording: the clip it recorded into. Undo takes the clip out of
// the song (and removes the track when the dialog made it); redo makes the track again when
// needed and puts the clip back.
class CUndoStepRecording final : public CStreamParkingAction
{
public:
    CUndoStepRecording(CStream* pStream, BOOL bTrackCreated);
    CString GetName() override;
    // 0 when the parking song cannot be made.
    BOOL Perform();
    BOOL Undo() override;
    // 0, nothing changed, when the track cannot be made again.
    BOOL Redo() override;

private:
    int m_nTrack;
    BOOL m_bTrackCreated;
};
