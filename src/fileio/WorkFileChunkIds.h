#pragma once
// The ids of the work-file chunks that more than one reader or writer names: the pre-scan looks
// ahead in them before the loader reads them in file order.
// Thread: constants.
#include "platform/base/Types.h"

constexpr BYTE kIdFxLoopsOld = 51;        // FX loops' effect chains, records without a version
constexpr BYTE kIdAuxSends = 62;
constexpr BYTE kIdProgramVersion = 74;
constexpr BYTE kIdFxLoopsVersioned = 81;  // FX loops' effect chains, versioned records
constexpr BYTE kIdFileVersion = 88;
constexpr BYTE kIdFxLoops = 109;          // the FX-loop configuration
constexpr BYTE kIdMainBuses = 110;
