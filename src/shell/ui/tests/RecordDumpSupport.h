#pragma once
// Shared by the programs that save a project with one view open and print what its
// window-instance record must hold, for tests/tools/window_record.py to compare.
#include <cstdio>

#include "platform/base/Guid.h"
#include "shell/ui/ClipServices.h"
#include "shell/ui/ZentrickDoc.h"
#include "uikit/ui/ViewState.h"

// Gives tracks 0 and 2 of the project a clip at time 0 each, so a view can show two tracks.
inline void AddDumpClips(CZentrickDoc* pDoc)
{
    for (int nTrack : {0, 2})
        FindOrCreateClipAt(pDoc->GetSeq(), nTrack, 0, FALSE, FALSE, nullptr);
}

// The record's opening lines: the signature and the project's current item.
inline void PrintRecordOpening(CZentrickDoc* pDoc)
{
    std::printf("signature %s\n", GuidToString(kWindowRecordSignature).c_str());
    std::printf("current_item %d\n", pDoc->GetCurrentItem());
}
