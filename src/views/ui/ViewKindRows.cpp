/*
 * Lists the auxiliary views' factories beside their open commands and hands the list out as a span
 * over one static table.
 */
#include "views/ui/ViewKindRows.h"

#include "views/ui/BigTimeView.h"
#include "views/ui/ExplorerViewFrame.h"
#include "views/ui/FileInfoView.h"
#include "views/ui/LoopConstrView.h"
#include "views/ui/MarkersView.h"
#include "views/ui/MeterKeyView.h"
#include "views/ui/RemoteControlView.h"
#include "views/ui/SysxResources.h"
#include "views/ui/SysxView.h"
#include "views/ui/TempoView.h"
#include "views/ui/VideoView.h"
#include "views/ui/resources.h"

std::span<const CViewKindRow> GetAuxViewKindRows()
{
    // Built on the first call, which is when the factory getters run; later calls return the same
    // rows. A 0 stands for a kind without a command in this table.
    static const CViewKindRow s_rows[] = {
        {0, &GetMarkersViewFactory()},
        {0, &GetMeterKeyViewFactory()},
        {ID_VIEW_FILE_INFO, &GetFileInfoViewFactory()},
        {ID_VIEW_TEMPO, &GetTempoViewFactory()},
        {ID_VIEW_BIG_TIME, &GetBigTimeViewFactory()},
        {ID_VIEW_VIDEO, &GetVideoViewFactory()},
        {ID_VIEW_LOOP_CONSTRUCTION, &GetLoopConstrViewFactory()},
        {ID_VIEW_EXPLORER, &GetExplorerViewFactory()},
        {ID_VIEW_SYSX, &GetSysxViewFactory()},
        {0, &GetRemoteControlViewFactory()},
    };
    return s_rows;
}
