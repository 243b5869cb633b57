/*
 * Helpers that move property values in and out of variants, gather a song's timing objects and
 * convert between internal and display ticks. GetTimeContext supplies the resolution that the two
 * tick conversions take.
 */
#include "uikit/PropertySupport.h"

#include <climits>

#include "foundation/XTime.h"
#include "model/MeterMap.h"
#include "model/Seq.h"
#include "model/TimeServer.h"

BOOL VariantAs(const VARIANT& var, VARTYPE vt, VARIANT& out)
{
    VariantInit(&out);
    if (FAILED(VariantChangeType(&out, &var, 0, vt)))
        return FALSE;
    // A call that reports success must also have produced the type asked for.
    return out.vt == vt;
}

void SetVariantLong(VARIANT& var, LONG nValue)
{
    VariantInit(&var);
    var.vt = VT_I4;
    var.lVal = nValue;
}

void SetVariantDouble(VARIANT& var, double dValue)
{
    VariantInit(&var);
    var.vt = VT_R8;
    var.dblVal = dValue;
}

void SetVariantText(VARIANT& var, const char* pszText)
{
    InitVariantFromUtf8(&var, pszText);
}

BOOL GetTimeContext(CSeq* pSeq, CTimeContext& context)
{
    // Reset first, so a failure for want of a song or time server leaves no pointers from an
    // earlier call.
    context = CTimeContext();
    if (!pSeq || !pSeq->GetTimeServer())
        return FALSE;
    context.pServer = pSeq->GetTimeServer();
    context.pTempo = context.pServer->GetTempoMap();
    context.pMeter = context.pServer->GetMeterMap();
    context.nResolution = context.pServer->GetResolution();
    return context.pTempo && context.pMeter;
}

LONGLONG ShownTicks(LONGLONG nTicks, int nResolution)
{
    // At resolution 480, 7 ticks show as 3, and TypedTicks turns 3 into 6.
    return nTicks * nResolution / CXTime::kTicksPerQuarter;
}

LONGLONG TypedTicks(LONGLONG nTicks, int nResolution)
{
    // A resolution of 0 gives 0 instead of a division by zero.
    return nResolution > 0 ? nTicks * CXTime::kTicksPerQuarter / nResolution : 0;
}

int TickOfFirstMeasureBeat(const CMeterMap& meter, int nBeat)
{
    return meter.MbtToTicks(1, nBeat, 0);
}

int ClampToInt32(LONGLONG n)
{
    return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}
