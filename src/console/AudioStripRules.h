#pragma once
// The arithmetic of an audio track strip that needs no window: where its aux sends stand (the
// send cells tile in columns), which part of a send cell a point falls in, and the value steps
// its drags and keys make. The strip's windows (ui/AudioTrackStrip.h) ask these and draw.
// Thread: plain functions and values without shared state; any thread.
#include "platform/base/Types.h"

// How the send cells tile: column after column of nColumnSize cells, each cell kCellWidth by
// kCellHeight, the next column one cell width further right.
class CSendTiling
{
public:
    static constexpr int kCellWidth = 55;
    static constexpr int kCellHeight = 23;
    static constexpr int kUntiledColumnSize = 16;
    static constexpr int kDefaultColumnSize = 4;

    // bTile off puts every send in one column of 16; a column size below 1 counts as 1.
    CSendTiling(int nSends, BOOL bTile, int nColumnSize);

    int GetColumnSize() const { return m_nColumnSize; }
    int GetColumn(int nSend) const { return nSend / m_nColumnSize; }
    int GetRow(int nSend) const { return nSend % m_nColumnSize; }
    // 0 without sends.
    int GetColumnCount() const;
    // The rows the tallest column has: min(sends, column size).
    int GetRowCount() const;
    // Cell nSend with the send area's top-left corner at (x, y).
    RECT GetCell(int nSend, int x, int y) const;

private:
    int m_nSends;
    int m_nColumnSize;
};

// The parts of a send cell.
enum class ESendArea
{
    kLevel,
    kPrePost,
    kEnable,
};

// A left press at (x, y) in rcCell: the pre/post picture at (left + 14, top + 11) of
// cxPrePost × cyPrePost, the enable area from (left + 34, top + 13) to the cell's corner (only
// when the send has an enable button), the level fader elsewhere.
ESendArea SendAreaForPress(const RECT& rcCell, int x, int y, int cxPrePost, int cyPrePost, BOOL bHasEnable);
// A right press: the enable button from (left + 38, top + 17) to the corner (with one), the
// pre/post button's own rectangle, the level fader elsewhere.
ESendArea SendAreaForMenu(const RECT& rcCell, int x, int y, const RECT& rcPrePost, BOOL bHasEnable);

// The send fader's thumb around its pixel x: ± 5 pixels, 11 pixels high from the cell's top.
RECT SendThumbRect(const RECT& rcCell, int nThumbX);

// A fine drag's value after the pointer moved dx pixels from its anchor: 1 to 5 pixels either
// way move a hundredth of the range, more move a tenth, 0 moves nothing; the result stays
// within fLow..fHigh.
float FineDragValue(float fValue, float fLow, float fHigh, int dx);

// A send level's key step in fader steps: + (keypad) or = add 1, − (keypad) or − take 1, ] adds
// 10, [ takes 10; 0 for any other key.
int SendKeyStep(UINT nKey);

// The interleave preference (0 automatic, 1 mono, 2 stereo) a parameter value stands for: 0
// exactly is automatic, up to 0.5 mono, above it stereo; and the value for a preference.
int InterleaveFromValue(float fValue);
float InterleaveToValue(int nPreference);

// Up and Down on the input selector: Up goes from input n to n - 1 and from the first input to
// none (-1), Down from none to the first and on to the last. The same input when there is no
// step to take.
int StepAudioInput(int nInput, int nInputs, BOOL bUp);
// Up and Down on the output selector over virtual-bus ports -1 .. -nBuses: Up goes to port + 1
// up to the first bus (-1), Down to port - 1 down to the last. The same port at either end.
int StepOutputPort(int nPort, int nBuses, BOOL bUp);
