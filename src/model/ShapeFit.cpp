#include "model/ShapeFit.h"

#include <algorithm>
#include <deque>
#include <iterator>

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
constexpr int kMinPointWindow = 256;        // points collected ahead of a segment at least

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

template <class Nodes>
int CollectShapePoints(const Nodes& nodes, int nIndex, int n, std::vector<CoordPair>& points)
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

template int CollectShapePoints(const std::vector<CShapeEvent>&, int, int, std::vector<CoordPair>&);
template int CollectShapePoints(const std::deque<CShapeEvent>&, int, int, std::vector<CoordPair>&);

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

    // Nodes before e are final and stay in nodes; work holds the rest from e on, so that
    // inserting behind e, removing the nodes a segment covers and moving on cost no more than
    // those nodes.
    std::deque<CShapeEvent> work(std::make_move_iterator(nodes.begin() + nFirst),
                                 std::make_move_iterator(nodes.end()));
    nodes.erase(nodes.begin() + nFirst, nodes.end());
    std::vector<CoordPair> points;
    points.reserve(500);
    int e = nFirst;   // the node being built: work's first
    int a = 0;        // running adjustment: count + a nodes of the run lie from e on
    // The points collected ahead of a segment: twice the last segment's, at least 256. A
    // segment decides within the points it reaches, so a window it does not fill gives the
    // choice all of them would, and each segment costs about its own length.
    int nWindow = kMinPointWindow;
    // Nodes from work's back: those before it, to the end of the run or the first segment, are
    // all jumps (nodes this far ahead are never changed, so each is looked at once).
    int nJumpsUntilFromBack = -1;
    auto runEnd = [&](int nFrom, int nCap) {
        const int nSize = static_cast<int>(work.size());
        int k = nJumpsUntilFromBack >= 0 ? std::max(nFrom, nSize - nJumpsUntilFromBack) : nFrom;
        while (k < nCap && IsJump(work[k]))
            ++k;
        nJumpsUntilFromBack = nSize - k;
        return std::min(k, nCap);
    };
    auto moveOn = [&] {
        nodes.push_back(std::move(work.front()));
        work.pop_front();
        ++e;
    };
    while (e < nFirst + nCount - 1) {
        // The points of a window of the run and its last counted node: a segment decides
        // within the points it reaches, so when it does not reach the window's end the choice
        // is the one all the points give. Otherwise it is made again with all of them.
        points.clear();
        const int nRun = nCount + a;
        int l = CollectShapePoints(work, 0, std::min(nRun, nWindow), points);
        if (l == nWindow && nRun > nWindow) {
            l = runEnd(nWindow, nRun);
            const CShapeEvent& runLast = work[l - 1];
            if (l > nWindow)
                points.push_back({runLast.m_start.GetAbsolute() - work[0].GetEndTime().GetAbsolute(),
                                  runLast.m_dStartValue});
        }
        int nReached = std::min(l, static_cast<int>(points.size()));
        const bool bWindowed = nReached < l;
        int nShape = ChooseSegmentShape(points, &nReached);
        if (bWindowed && nReached >= nWindow) {
            points.clear();
            l = CollectShapePoints(work, 0, nRun, points);
            nShape = ChooseSegmentShape(points, &l);
        } else {
            l = nReached;
        }
        nWindow = std::max(kMinPointWindow, 2 * l);

        // L: the node the segment runs to. Its place is kept now, before nodes move.
        const CShapeEvent& last = work[l == 1 ? 1 : l - 1];
        const CXTime lastStart(last.m_start);
        const double dLastValue = last.m_dStartValue;
        const bool bLastIsSegment = !IsJump(last);

        if (l == 1) {
            // No curve fits beyond the next node: hold the value, then rise to it.
            const double dGap = lastStart.GetAbsolute() - work[0].GetEndTime().GetAbsolute();
            if (!IsJump(work[0])) {
                CShapeEvent jump(work[0]);
                jump.m_start.Assign(work[0].GetEndTime());
                SetZeroInOwnForm(jump.m_duration);
                jump.m_nShape = kShapeJump;
                jump.m_dStartValue = work[0].GetEffectiveEndValue();
                work.insert(work.begin() + 1, jump);
                moveOn();
                --a;
                ++nCount;
            }
            if (dGap >= kMinHoldGap) {
                CShapeEvent& hold = work[0];
                hold.m_nShape = kShapeLinear;
                hold.m_duration.Assign(CXTime::Subtract(HoldEndBefore(lastStart), hold.m_start));
                hold.m_dEndValue = hold.m_dStartValue;
            }
            l = 2;
            nShape = kShapeLinear;
        }

        if (!IsJump(work[0])) {
            // Continue from the end of the segment: the next jump node moves there, or, before
            // another segment, a copy of this one starts there.
            const CXTime end = work[0].GetEndTime();
            const double dEndValue = work[0].GetEffectiveEndValue();
            if (IsJump(work[1])) {
                work[1].m_start.Assign(end);
                work[1].m_dStartValue = dEndValue;
            } else {
                CShapeEvent copy(work[0]);
                copy.m_start.Assign(end);
                copy.m_dStartValue = dEndValue;
                work.insert(work.begin() + 1, copy);
                nShape = kShapeLinear;
            }
            moveOn();
            --a;
            --l;
        }

        CShapeEvent& o = work[0];
        o.m_nShape = nShape;
        o.m_duration.Assign(CXTime::Subtract(lastStart, o.m_start));
        o.m_dEndValue = dLastValue;

        if (l > 1 && bLastIsSegment) {
            // The segment reached is the node right after this one: it keeps its own curve, and
            // the fit goes on from it.
            moveOn();
            --a;
        } else if (l > 1) {
            work.erase(work.begin() + 1, work.begin() + l);
            nCount -= l - 1;
        }
    }
    nodes.insert(nodes.end(), std::make_move_iterator(work.begin()), std::make_move_iterator(work.end()));
    return S_OK;
}
