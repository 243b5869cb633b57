#pragma once
// The nodes of an envelope stream with their times worked out once: where each starts and how
// far it reaches in uticks, its start and length in seconds and its ends in 100-nanosecond
// units, with the stream's clip window. Playback reads a value many times per second, and
// working the times out on every read costs several tempo-map conversions per node it looks at;
// the table answers with one conversion of the time asked. It answers exactly what walking the
// stream's nodes answers (CStream::WalkEnvelopeValueAt) as long as nothing those times depend on
// changed, which its key says: the stream's edit count (nodes, clip window, start), its time
// base and the last change of that time base's tempo map.
// Thread: a value; its owner guards it (CStream keeps one under a flag readers only try).
#include <vector>

#include "platform/base/Types.h"

class CStream;
struct ITimeConvert;

class CEnvelopeNodeTable
{
public:
    // What the times in a table depend on beyond the nodes themselves.
    struct CKey
    {
        unsigned nEdits = 0;                  // the stream's GetEnvelopeEditCount
        ITimeConvert* pConverter = nullptr;   // its time base (not counted; compared only)
        unsigned nTempoChange = 0;            // that time base's tempo map's last change
        bool operator==(const CKey&) const = default;
    };

    // Works the times of stream's nodes out, for key. False, and a table that answers nothing,
    // when the stream holds no nodes, an event that is not a node or nodes out of time order:
    // the walk answers those.
    bool Build(CStream& stream, const CKey& key);
    // Whether the last Build was for key, whatever it gave.
    bool IsBuiltFor(const CKey& key) const { return key == m_key; }
    // Whether the table was built for key and can answer.
    bool Answers(const CKey& key) const { return m_bUsable && key == m_key; }

    // The stream's GetEnvelopeValueAt, for a table that answers: at dSeconds (the time asked,
    // *pTime, in seconds) and nTime (the same in uticks), from the node nHint on; nHint becomes
    // the node covering the time when one does.
    HRESULT ValueAt(double dSeconds, LONGLONG nTime, LONGLONG* pTime, double* pValue, int& nHint) const;

private:
    struct CNode
    {
        LONGLONG nRelative;        // start in uticks from the stream's start
        LONGLONG nDuration;        // the event's duration in uticks, from its start
        LONGLONG nReachMost;       // the furthest any node up to this one reaches, in uticks
        double dStart;             // start in seconds
        double dDuration;          // effective duration in seconds
        LONGLONG rtStart;          // start in 100-nanosecond units
        LONGLONG rtEnd;            // start plus effective duration, the same
        double dStartValue;
        double dEndValue;
        double dEffectiveEndValue;
        int nShape;                // the effective shape
    };

    LONGLONG Start(int i) const { return m_nStart + m_nodes[i].nRelative; }
    // Node i starts at nTime or reaches past it.
    bool Reaches(int i, LONGLONG nTime) const;
    // Node i is the first one covering nTime inside the clip window, checked at that node alone.
    bool IsFirstCovering(int i, LONGLONG nTime) const;
    // The first node the stream counts in the range nTime..nTime within its clip window; -1
    // when it counts none.
    int FirstInRange(LONGLONG nTime) const;
    // The last node starting before nTime that lies in the clip window; the node count when
    // there is none.
    int LastBefore(LONGLONG nTime) const;
    // The first node whose start lies at or after nRelative uticks from the stream's start.
    int LowerBound(LONGLONG nRelative) const;

    CKey m_key;
    bool m_bUsable = false;
    LONGLONG m_nStart = 0;        // the stream's start, uticks
    LONGLONG m_nClipStart = 0;    // the clip window, uticks
    LONGLONG m_nClipEnd = 0;
    LONGLONG m_nOffset = 0;       // the window's offset and end from the start, uticks
    LONGLONG m_nWindowEnd = 0;
    std::vector<CNode> m_nodes;
};
