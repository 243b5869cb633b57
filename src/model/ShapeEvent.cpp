/*
 * Models one envelope segment and computes its value at a given time. Reads go through the
 * effective shape, duration and end value, which make a node without positive duration act as a
 * jump while its stored fields stay as they are. Times are then reduced to seconds and passed to a
 * free function that works on plain numbers and holds the curve formulas.
 */
#include "model/ShapeEvent.h"

#include <cmath>
#include <new>
#include <numbers>

#include "model/TimeForm.h"

CShapeEvent::CShapeEvent(ITimeConvert* pTimeBase)
    : m_start(pTimeBase, 0)
    , m_duration(pTimeBase, 0)
    , m_dStartValue(0.0)
    , m_dEndValue(1.0)
    , m_nShape(kShapeJump)
    , m_dwReserved(0)
{
}

CShapeEvent* CShapeEvent::Create(ITimeConvert* pTimeBase)
{
    return new (std::nothrow) CShapeEvent(pTimeBase);
}

CShapeEvent* CShapeEvent::Clone() const
{
    return new (std::nothrow) CShapeEvent(*this);
}

int CShapeEvent::GetEffectiveShape() const
{
    if (m_duration.IsZero() || m_duration.IsNegative())
        return kShapeJump;
    return m_nShape;
}

CXTime CShapeEvent::GetEffectiveDuration() const
{
    CXTime duration(m_duration);
    if (GetEffectiveShape() == kShapeJump)
        SetZeroInOwnForm(duration);
    return duration;
}

double CShapeEvent::GetEffectiveEndValue() const
{
    // Past its zero length a jump reads this value, so it holds its start value instead of going
    // to m_dEndValue.
    return GetEffectiveShape() == kShapeJump ? m_dStartValue : m_dEndValue;
}

CXTime CShapeEvent::GetEndTime() const
{
    return CXTime::Add(m_start, GetEffectiveDuration());
}

void CShapeEvent::SetDuration(const CXTime& duration)
{
    m_duration.Assign(duration);
    if (m_duration.IsNegative())
        SetZeroInOwnForm(m_duration);
}

HRESULT CShapeEvent::GetValueAt(double* pValue, const CXTime& t) const
{
    if (!pValue)
        return E_POINTER;
    return EvaluateShapeSegment(pValue, t.GetAbsolute(), GetEffectiveShape(), m_start.GetAbsolute(),
                                GetEffectiveDuration().GetAbsolute(&m_start), m_dStartValue,
                                GetEffectiveEndValue());
}

// With start 2 s, duration 4 s, linear 0 to 1 and newDuration 1 s, keeping the end cuts at 5 s
// with start value 0.75; keeping the beginning cuts at 3 s with end value 0.25.
HRESULT CShapeEvent::Truncate(const CXTime& newDuration, BOOL bKeepEnd)
{
    CXTime cut(m_start);
    cut.AddInPlace(bKeepEnd ? CXTime::Subtract(m_duration, newDuration) : newDuration);
    double dValue = 0.0;
    // S_FALSE must be refused too, and it is a success code, so the test is against S_OK. A jump
    // has effective length zero, so a cut after its start is refused.
    if (GetValueAt(&dValue, cut) != S_OK)
        return E_INVALIDARG;
    if (bKeepEnd) {
        m_start.Assign(cut);
        m_dStartValue = dValue;
    } else {
        m_dEndValue = dValue;
    }
    m_duration.Assign(newDuration);
    return S_OK;
}

void DeleteShapeEvent(CShapeEvent* pNode)
{
    delete pNode;
}

HRESULT EvaluateShapeSegment(double* pOut, double t, int nShape, double dStart, double dDuration,
                             double dStartValue, double dEndValue)
{
    if (!pOut)
        return E_POINTER;
    if (t < dStart) {
        *pOut = 0.0;
        return E_FAIL;
    }
    // Strict, so a time exactly at the end still goes through the formula with f = 1.
    if (t > dStart + dDuration) {
        *pOut = dEndValue;
        return S_FALSE;
    }
    if (nShape == kShapeJump || dDuration <= 0.0) {
        *pOut = dStartValue;
        return S_OK;
    }
    // The divisor is positive here. From 0.2 to 0.8 at f = 0.5, linear and S curve give 0.5, slow
    // 0.35, fast 0.65.
    const double f = (t - dStart) / dDuration;
    const double dDelta = dEndValue - dStartValue;
    switch (nShape) {
    case kShapeLinear:
        *pOut = dStartValue + dDelta * f;
        break;
    case kShapeSlowCurve:
        *pOut = dStartValue + dDelta * f * f;
        break;
    case kShapeFastCurve:
        *pOut = dEndValue - dDelta * (f - 1) * (f - 1);
        break;
    case kShapeSCurve:
        *pOut = dStartValue + dDelta * (1 + std::sin((2 * f - 1) * std::numbers::pi / 2)) / 2;
        break;
    default:
        *pOut = 0.0;
        break;
    }
    return S_OK;
}
