/*
 * Scales ticks to the older chunks' timebase: a resolution of 960, also assumed without a time
 * server, gives 480; 120 stays 120.
 */
#include "fileio/WorkFileRecords.h"

#include "foundation/XTime.h"
#include "model/Seq.h"
#include "model/TimeServer.h"

int GetLegacyTimebase(const CSeq* pSeq)
{
    ITimeServer* pServer = pSeq->GetTimeServer();
    const int nTimebase = pServer ? pServer->GetResolution() : CXTime::kTicksPerQuarter;
    return nTimebase <= 479 ? nTimebase : 480;
}

int ToLegacyTicks(const CSeq* pSeq, int nTicks)
{
    return ScaleToLegacyTicks(nTicks, GetLegacyTimebase(pSeq));
}
