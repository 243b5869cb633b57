#pragma once
// What the envelope picker works on: a plug-in instance of a track whose parameters can have
// envelopes, and one row per parameter of it that the picker shows and the user checks.
// Thread: user-interface thread.
#include "platform/base/CString.h"
#include "platform/base/Types.h"

// A plug-in instance whose parameters an envelope menu offers through one "... " entry.
struct CPlugInEntry
{
    GUID targetType;
    int nTargetIndex;
    GUID classId;
    GUID instance;
    // "%s %d": the plug-in's name and its ordinal among the track's plug-ins of its class.
    CString strText;
};

// One parameter of that plug-in as the envelope picker shows it.
struct CPlugInPick
{
    GUID paramId;
    int nParamNumber;
    GUID instance;
    bool bEnvelopeWanted;
    bool bArmed;
    COLORREF color;
    CString strName;
};
