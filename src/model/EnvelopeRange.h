#pragma once
// Keeping an envelope continuous while nodes come and go. A node inserted into an envelope
// stream replaces the part of the curve it covers: the nodes under it are removed, those
// crossing its ends are cut there (CStream::CutEnvelopeRange), and neighbours that almost meet
// it are joined to it. Work that writes nodes which must stay as they are (recorded runs, whose
// overlaps the segment fit resolves) raises the shape insert count around each insertion.
// Thread: user-interface thread, under the edit guard that pauses playback. The count is
// changed with interlocked operations.
#include "platform/base/Types.h"

class CEvent;
class CStream;

extern volatile LONG ShapeInsertCount;

// Raises the shape insert count for its lifetime: nodes inserted meanwhile are not merged.
class CShapeInsertScope
{
public:
    CShapeInsertScope();
    ~CShapeInsertScope();
    CShapeInsertScope(const CShapeInsertScope&) = delete;
    CShapeInsertScope& operator=(const CShapeInsertScope&) = delete;
};

bool IsShapeInsertRaw();

// The envelope insert hook of CStream::InsertEventAt. node is the shape event to insert, in
// song time. Unless the shape insert count is raised: sorts the nodes, cuts the node's extent
// out of the envelope (nIndex becomes the place to insert at), and where a neighbour meets the
// node within 0.01 of its value, joins the neighbour to the node's value. Returns FALSE when a
// node of no length lands where the next node starts, which then stands for it.
BOOL MergeEnvelopeNode(CStream* pStream, CEvent& node, int& nIndex);
