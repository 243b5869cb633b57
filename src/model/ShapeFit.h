#pragma once
// Fitting envelope segments to recorded points. Automation that arrives as a dense run of values
// (recorded from a moving control, converted from MIDI controllers, read from older song files)
// is first stored as one jump node per value; the fit replaces as many consecutive jump nodes as
// it can by one linear, slow-curve or fast-curve segment that stays within an error bound of the
// recorded values, so that the envelope keeps the movement with far fewer nodes.
//
// The fit works on a run of nodes held by value, so it needs no stream. The envelope stream's
// FitShapeSegments(first, count) is this fit applied to its own nodes:
//   1. a negative count is refused with E_INVALIDARG before anything changes; 0 does nothing;
//   2. a wait cursor shows while it runs, and the stream first takes its own copy of an event
//      buffer it shares with streams of another sequence;
//   3. the nodes of events first .. first + count - 1 are copied, in order, into a vector, and
//      FitShapeRun(nodes, 0, count) rewrites that vector;
//   4. those count events are replaced by one shape event per node of the vector, in order
//      (each event's time is its node's start), inserted as they are with the raw insertion
//      counter raised around them, so that no insertion cuts the envelope.
// The fit only ever changes nodes inside the run, so nothing outside it needs to be touched.
// Thread: pure functions over the caller's data.
#include <deque>
#include <vector>

#include "platform/base/Types.h"

class CShapeEvent;

// One recorded point: x in seconds after the start of the segment being fitted, y the value.
struct CoordPair
{
    double x;
    double y;
};

// Appends to points the points for a segment that starts at node nIndex and
// returns how many of them to fit. The first point is (0, the effective end value of node
// nIndex), measured from that node's end time. Each following node i < nIndex + n adds (its start
// - that end time, its start value); the walk stops at the first node that is not a jump, whose
// point is added but not counted. The caller guarantees 0 <= nIndex and nIndex + n <= the node
// count. Nodes: std::vector or std::deque of CShapeEvent.
template <class Nodes>
int CollectShapePoints(const Nodes& nodes, int nIndex, int n, std::vector<CoordPair>& points);

// Chooses the shape for the first *pCount points (at most points.size()). The recorded value
// holds from each point to the next; every 5 ms (and at each point) its squared distance from
// three candidate segments from the first point's value to the last one's (linear, slow curve,
// fast curve) is added, weighted by the step in units of 5 ms. When at some sample all three sums
// exceed 0.025 / elapsed seconds, the run is shortened to the points reached and tried again.
// When the last point is reached, the candidate with the least sum is chosen (linear when below
// both others, a tie between the curves goes to the fast curve). Returns the shape code, with
// *pCount lowered to the number of points it covers; jump with *pCount 1 when no curve over two
// or more points fits (*pCount 0 stays 0).
int ChooseSegmentShape(const std::vector<CoordPair>& points, int* pCount);

// Fits the nCount nodes from index nFirst: each segment starts where the last one ended, takes as
// many following jump nodes as ChooseSegmentShape allows, and the nodes it covers are removed.
// Where no curve fits beyond the next node, the value is held until 5 ms before it (when the gap
// is at least 10 ms) and a short linear segment rises to it. A node that already is a segment
// is kept and continued from. E_INVALIDARG for a negative count or a run outside nodes, with
// nothing changed; S_OK otherwise (a count of 0 changes nothing).
HRESULT FitShapeRun(std::vector<CShapeEvent>& nodes, int nFirst, int nCount);
