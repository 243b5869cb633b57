#pragma once
// The loop construction view's rules that need no window: which trim line or slice marker the
// mouse is on, how far a trim may go, and which entries of the loop properties are accepted
// (each refusal names the message string that explains it).
// Thread: any; values only.
#include <span>

#include "commands/resources.h"   // the looping estimate's two messages
#include "platform/base/Types.h"

// Trim lines are hit within this many pixels.
constexpr int kTrimLineSlop = 3;
// Slice markers are hit within this many pixels, sideways and from the strip's middle.
constexpr int kSliceMarkerSlop = 5;
// A trimmed clip keeps at least this many uticks between its start and its end.
constexpr LONGLONG kMinTrimUTicks = 1000000;

// The accepted ranges of the loop properties.
constexpr long kMinLoopBeats = 1;
constexpr long kMaxLoopBeats = 256;
constexpr double kMinLoopTempo = 10.0;
constexpr double kMaxLoopTempo = 250.0;
constexpr int kMaxCoarsePitch = 24;      // semitones either way
constexpr double kMaxFinePitch = 50.0;   // cents either way
// A clip at least this many whole seconds long is asked about before it is stretched.
constexpr LONGLONG kResidentClipSeconds = 65;

// The messages of refused entries, beside the looping estimate's.
constexpr UINT IDS_LOOP_RESIDENT_QUESTION = 17439;
constexpr UINT IDS_LOOP_BEATS_RANGE = 17440;
constexpr UINT IDS_LOOP_TEMPO_RANGE = 17442;

enum class ETrimLine
{
    None,
    Start,
    End,
};

// The line at x: the start line first, then the end line.
ETrimLine HitTrimLine(int x, int xStart, int xEnd);
// A dragged start stays within 0 .. end - kMinTrimUTicks; a dragged end at least
// kMinTrimUTicks after the start.
LONGLONG ClampTrimStart(LONGLONG nTime, LONGLONG nEnd);
LONGLONG ClampTrimEnd(LONGLONG nTime, LONGLONG nStart);

// The first marker (in list order) whose time lies in nFrom..nTo, when y lies within
// kSliceMarkerSlop of the marker strip's middle yMiddle; -1 otherwise.
int HitSliceMarker(int y, int yMiddle, LONGLONG nFrom, LONGLONG nTo, std::span<const LONGLONG> times);

// Each answers 0 when the entry is accepted, else the message string that refuses it.
// Looping from a clip's estimate: the beats, then the tempo they give.
UINT CheckLoopingEstimate(long nBeats, double dTempo);
// Typed beats of a loop whose source is nSourceSamples long at nSampleRate; dTempo gets the
// tempo the beats give (also when refused for it).
UINT CheckBeatsEntry(long nBeats, LONGLONG nSourceSamples, int nSampleRate, double& dTempo);
UINT CheckTempoEntry(double dTempo);
// Pitch entries are refused without a message.
bool IsPitchEntryInRange(int nCoarse, double dFine);
// The ratio of a transposition by nCoarse semitones and dFine cents.
double PitchRatio(int nCoarse, double dFine);
// Whether stretching a clip of nSamples at nSampleRate asks first (it is made memory-resident).
bool AsksBeforeStretching(LONGLONG nSamples, int nSampleRate);

// The string of the basic-slices label at a slider position; 0 (an empty label) outside 0..7.
UINT BasicSlicesLabelId(int nPosition);

// Whether a key ends a tool-bar edit (which then commits): Enter, line feed, Tab and Space as
// characters; Escape, Up and Down; Left with the caret at the start and nothing selected;
// Right with the selection starting at the end of the text.
bool IsToolbarEditCharEnd(UINT nChar);
bool IsToolbarEditKeyEnd(UINT nVirtKey, int nSelStart, int nSelEnd, int nTextLength);
