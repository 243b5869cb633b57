#include "model/ShapeFit.h"

#include <algorithm>

#include "foundation/XTime.h"
#include "model/ShapeEvent.h"
#include "model/TimeForm.h"

namespace {

constexpr double kSampleStep = 0.005;       // seconds between comparisons
constexpr double kStepTolerance = 0.00525;  // a point this close ahead is sampled exactly
constexpr double kWeightPerSecond = 200;    // a full step weighs 1
constexpr double kErrorBound = 0.025;       // divided by the elapsed seconds
constexpr double kMinHoldGap = 0.01;        // seconds
constexpr int kHoldMarginMs = 5;            // a hold ends this long before the next node

constexpr int kCandidateShapes[] = {kShapeLinear, kShapeSlowCurve, kShapeFastCurve};

// The value at t of a candidate node in seconds form that starts at 0 and lasts dLength: what
// CShapeEvent::GetValueAt gives for it, including the jump it becomes without a positive length.
double CandidateValue(int nShape, double dLength, double dStartValue, double dEndValue, double t)
{
    const bool bJump = !(dLength > 0.0);
    double dValue = 0.0;
    EvaluateShapeSegment(&dValue, t, bJump ? kShapeJump : nShape, 0.0, bJump ? 0.0 : dLength,
                         dStartValue, bJump ? dStartValue : dEndValue);
    return dValue;
}

// kHoldMarginMs before position, in position's form.
CXTime HoldEndBefore(const CXTime& position)
{
    CXTime margin;
    margin.SetSamples(kHoldMarginMs, 1000);
    CXTime end(position);
    const bool bWasTicks = end.ConvertToAbsolute() != 0;
    end.SubtractInPlace(margin);
    if (bWasTicks)
        end.ConvertToMusical();
    return end;
}

} // namespace

int CollectShapePoints(const std::vector<CShapeEvent>& nodes, int nIndex, int n,
                       std::vector<CoordPair>& points)
{
    const CShapeEvent& first = nodes[nIndex];
    const double dReference = first.GetEndTime().GetAbsolute();
    points.push_back({0.0, first.GetEffectiveEndValue()});
    int i = nIndex + 1;
    for (; i < nIndex + n; ++i) {
        const CShapeEvent& node = nodes[i];
        points.push_back({node.m_start.GetAbsolute() - dReference, node.m_dStartValue});
        if (!IsJump(node))
            break;
    }
    return i - nIndex;
}

int ChooseSegmentShape(const std::vector<CoordPair>& points, int* pCount)
{
    int& nCount = *pCount;
    while (nCount >= 2) {
        const double dLength = points[nCount - 1].x;
        const double dFirstValue = points[0].y;
        const double dLastValue = points[nCount - 1].y;
        double sums[3] = {};
        int nIndex = 0;
        double t = kSampleStep;
        if (points[1].x < kSampleStep) {
            t = points[1].x;
            nIndex = 1;
        }
        double dWeight = t * kWeightPerSecond;
        for (;;) {
            const double y = points[nIndex].y;
            for (int k = 0; k < 3; ++k) {
                const double dError = y - CandidateValue(kCandidateShapes[k], dLength, dFirstValue, dLastValue, t);
                sums[k] += dWeight * dError * dError;
            }
            const double dBound = kErrorBound / t;
            if (sums[0] > dBound && sums[1] > dBound && sums[2] > dBound) {
                nCount = std::min(nIndex + 1, nCount - 1);
                break;
            }
            if (nIndex == nCount - 1) {
                const double dLinear = sums[0];
                const double dSlow = sums[1];
                const double dFast = sums[2];
                if (dLinear < dSlow && dLinear < dFast)
                    return kShapeLinear;
                if (dLinear < dSlow)
                    return kShapeFastCurve;
                if (dSlow < dFast)
                    return kShapeSlowCurve;
                return kShapeFastCurve;
            }
            double dStep = kSampleStep;
            const double d = points[nIndex + 1].x - t;
            if (d <= kStepTolerance) {
                dStep = d;
                ++nIndex;
            }
            dWeight = dStep * kWeightPerSecond;
            t += dStep;
        }
    }
    return kShapeJump;
}

HRESULT FitShapeRun(std::vector<CShapeEvent>& nodes, int nFirst, int nCount)
{
    const int nSize = static_cast<int>(nodes.size());
    if (nCount < 0 || nFirst < 0 || nFirst > nSize || nCount > nSize - nFirst)
        return E_INVALIDARG;

    std::vector<CoordPair> points;
    points.reserve(500);
    int e = nFirst;   // the node being built
    int a = 0;        // running adjustment: count + a nodes of the run lie from e on
    while (e < nFirst + nCount - 1) {
        points.clear();
        int l = CollectShapePoints(nodes, e, nCount + a, points);
        int nShape = ChooseSegmentShape(points, &l);

        // L: the node the segment runs to. Its place is kept now, before nodes move.
        const int nLast = l == 1 ? e + 1 : e + l - 1;
        const CXTime lastStart(nodes[nLast].m_start);
        const double dLastValue = nodes[nLast].m_dStartValue;
        const bool bLastIsSegment = !IsJump(nodes[nLast]);

        if (l == 1) {
            // No curve fits beyond the next node: hold the value, then rise to it.
            const double dGap = lastStart.GetAbsolute() - nodes[e].GetEndTime().GetAbsolute();
            if (!IsJump(nodes[e])) {
                CShapeEvent jump(nodes[e]);
                jump.m_start.Assign(nodes[e].GetEndTime());
                SetZeroInOwnForm(jump.m_duration);
                jump.m_nShape = kShapeJump;
                jump.m_dStartValue = nodes[e].GetEffectiveEndValue();
                nodes.insert(nodes.begin() + e + 1, jump);
                ++e;
                --a;
                ++nCount;
            }
            if (dGap >= kMinHoldGap) {
                CShapeEvent& hold = nodes[e];
                hold.m_nShape = kShapeLinear;
                hold.m_duration.Assign(CXTime::Subtract(HoldEndBefore(lastStart), hold.m_start));
                hold.m_dEndValue = hold.m_dStartValue;
            }
            l = 2;
            nShape = kShapeLinear;
        }

        if (!IsJump(nodes[e])) {
            // Continue from the end of the segment: the next jump node moves there, or, before
            // another segment, a copy of this one starts there.
            const CXTime end = nodes[e].GetEndTime();
            const double dEndValue = nodes[e].GetEffectiveEndValue();
            if (IsJump(nodes[e + 1])) {
                nodes[e + 1].m_start.Assign(end);
                nodes[e + 1].m_dStartValue = dEndValue;
            } else {
                CShapeEvent copy(nodes[e]);
                copy.m_start.Assign(end);
                copy.m_dStartValue = dEndValue;
                nodes.insert(nodes.begin() + e + 1, copy);
                nShape = kShapeLinear;
            }
            ++e;
            --a;
            --l;
        }

        CShapeEvent& o = nodes[e];
        o.m_nShape = nShape;
        o.m_duration.Assign(CXTime::Subtract(lastStart, o.m_start));
        o.m_dEndValue = dLastValue;

        if (l > 1 && bLastIsSegment) {
            // The segment reached is the node right after this one: it keeps its own curve, and
            // the fit goes on from it.
            ++e;
            --a;
        } else if (l > 1) {
            nodes.erase(nodes.begin() + e + 1, nodes.begin() + e + l);
            nCount -= l - 1;
        }
    }
    return S_OK;
}
