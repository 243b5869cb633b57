#pragma once
// What one print job (or preview) of a staff view keeps between its pages: the header fonts at
// the device's resolution, the rastral size its fonts were made at, where each page found so
// far begins, whether the score's end or a page that cannot be filled was reached, and the
// view's state to give back when the job ends.
// Thread: user-interface thread. Owned by the view for the length of the job.
#include <set>
#include <vector>

#include "platform/ui/CGdiObject.h"

struct CStaffPrintState
{
    int nRastral = 0;
    int nFontDpi = 0;              // the resolution the fonts were made for
    CFont titleFont;               // 24 points semibold
    CFont lineFont;                // 10 points
    int nLastMeasure = 0;          // 0 until found
    // The first measure of each page found so far: page n + 1 at index n. Kept so that a page
    // is never laid out twice to find where a later one begins.
    std::vector<int> pageStarts{1};
    bool bEnd = false;             // the last page is known
    UINT nPageCount = 0;
    std::set<int> warnedPages;     // pages whose fitting warning was shown
    // The spreading of the page being drawn: its spare height's share and the systems placed.
    double dShare = 0;
    int nSystemsPlaced = 0;
    int nSystemHeight = 0;         // of the last system placed
    // The view's state before the job.
    bool bSavedOpening = false;
    int nSavedStart = 0;
};
