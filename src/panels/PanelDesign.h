#pragma once
// The geometry of editing a panel's layout with the mouse, apart from any window: which zone
// of a widget's rectangle a point lies in (the zone decides between moving and sizing, and
// which edges size), and how far a dragged edge is pulled back to land on the snap grid.
// Thread: any; plain functions.
#include "platform/base/Types.h"

// Zone flags: edges (left 1, top 2, right 4, bottom 8) or the inner move zone (16).
enum EPanelZone : int
{
    kZoneNone = 0,
    kZoneLeft = 1,
    kZoneTop = 2,
    kZoneRight = 4,
    kZoneBottom = 8,
    kZoneMove = 16
};

// The band along each edge that sizes reaches this far into the rectangle; only its outer
// part is left for sizing by the move zone inset.
constexpr int kSizeZoneWidth = 10;
constexpr int kMoveZoneInset = 5;

// 0 outside rect; else the edge flags of the point, or kZoneMove when it lies inside the
// rectangle shrunk by the move zone inset.
int PanelHitZone(const RECT& rect, int x, int y);
// How far a point must be pulled back so that an edge at nEdge moved by nDelta lands on a
// multiple of nGrid: (nEdge + nDelta) mod nGrid, keeping the sign of the dividend.
int SnapPullBack(int nEdge, int nDelta, int nGrid);
// A coordinate rounded down to a multiple of the grid step.
int SnapDown(int nValue, int nGrid);
