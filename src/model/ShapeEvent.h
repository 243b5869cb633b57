#pragma once
// An envelope node: one segment of an automation envelope, held as the payload of a shape event
// of an envelope stream. It runs from its start for its duration, from its start value to its
// end value (both normalised 0..1), along one of the shapes below. A node of shape jump, or of
// no positive duration, is a jump: its value is the start value from its start on.
// Its times are time values on the time base of the stream that owns it; values are read in
// seconds, so an envelope keeps its shape in real time whatever the tempo map does.
// Thread: a value owned by its event; changed only on the user-interface thread. Holds one
// reference to its time base through each of its two times.
#include "foundation/XTime.h"
#include "platform/base/Types.h"

struct ITimeConvert;

// Shape codes (bit values, stored as plain integers). With f the elapsed fraction of the segment
// and D = end value - start value:
constexpr int kShapeJump = 1;         // the start value throughout
constexpr int kShapeLinear = 2;       // start value + D f
constexpr int kShapeSlowCurve = 4;    // start value + D f^2
constexpr int kShapeFastCurve = 8;    // end value - D (f - 1)^2
constexpr int kShapeSCurve = 16;      // start value + D (1 + sin((2f - 1) pi / 2)) / 2

class CShapeEvent
{
public:
    // Start and duration 0 ticks on pTimeBase, start value 0.0, end value 1.0, a jump.
    explicit CShapeEvent(ITimeConvert* pTimeBase);
    CShapeEvent(const CShapeEvent& other) = default;
    CShapeEvent& operator=(const CShapeEvent& other) = default;
    virtual ~CShapeEvent() = default;

    // A new node on pTimeBase, or null when memory runs out. Freed by DeleteShapeEvent.
    static CShapeEvent* Create(ITimeConvert* pTimeBase);
    // A new node with every field copied (the times keep their time base), or null when memory
    // runs out. Freed by DeleteShapeEvent.
    CShapeEvent* Clone() const;

    // The stored shape, or jump when the duration is zero or negative.
    int GetEffectiveShape() const;
    // Zero (in the duration's own form) for a jump, else the duration.
    CXTime GetEffectiveDuration() const;
    // The start value for a jump, else the end value.
    double GetEffectiveEndValue() const;
    // Start plus effective duration, in the start's form.
    CXTime GetEndTime() const;

    // Stores the duration, keeping the node's time base; a negative duration is stored as zero
    // in the form it was given.
    void SetDuration(const CXTime& duration);

    // The node's value at t, by EvaluateShapeSegment over seconds: t and the start are read as
    // times from zero, the duration as measured from the start, so that the segment reaches its
    // end value exactly at GetEndTime whatever tempo changes lie inside it. Returns the
    // evaluation's result: E_FAIL (value 0) before the start, S_FALSE (the effective end value)
    // after the end, S_OK inside.
    HRESULT GetValueAt(double* pValue, const CXTime& t) const;

    // Shortens the node to newDuration. With bKeepEnd the node keeps its last part: its start
    // moves by duration - newDuration and takes the value there as start value. Without it the
    // node keeps its first part and takes the value at start + newDuration as end value. Either
    // way the duration becomes newDuration. When that time lies outside the node (before its
    // start or after its end), E_INVALIDARG and the node is unchanged; else S_OK.
    HRESULT Truncate(const CXTime& newDuration, BOOL bKeepEnd);

    // Time forms: an envelope keeps its nodes in the form of its clip's trim offset. The start
    // is converted as a span from pOrigin (the stream start; null: time zero), the duration as
    // a span from where the node starts. 0 when both were in that form already, else 1.
    int ConvertToTickForm(const CXTime* pOrigin);
    int ConvertToSecondsForm(const CXTime* pOrigin);

    CXTime m_start;           // from the start of the owning stream
    CXTime m_duration;        // measured from the start
    double m_dStartValue;
    double m_dEndValue;
    int m_nShape;
    // Carried for the work file's node record, which stores it and reads it back; nothing here
    // gives it a meaning. Zero in a new node.
    DWORD m_dwReserved;
};

// The node is a jump: its effective shape is kShapeJump.
inline bool IsJump(const CShapeEvent& node)
{
    return node.GetEffectiveShape() == kShapeJump;
}

// Destroys a node made by Create or Clone; null is ignored.
void DeleteShapeEvent(CShapeEvent* pNode);

// The value at t of a segment from dStart lasting dDuration (all in seconds), from dStartValue
// to dEndValue along nShape:
// - null pOut: E_POINTER;
// - t before the start: 0.0 and E_FAIL;
// - t after the end: dEndValue and S_FALSE;
// - a jump, or dDuration not positive: dStartValue and S_OK;
// - else by the shape's formula, 0.0 for an unknown shape code, and S_OK.
// At the end itself every shape but the jump gives the end value.
HRESULT EvaluateShapeSegment(double* pOut, double t, int nShape, double dStart, double dDuration,
                             double dStartValue, double dEndValue);
