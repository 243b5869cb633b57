/*
 * Sets the main buses of a document to mono or stereo by way of their automation parameters, and
 * tells whether a virtual bus is mono. The setter walks the matching parameters through a callback
 * and changes the document's own setting right after each parameter.
 */
#include "platform/audioengine/AudBusInterleave.h"

#include <functional>

#include "foundation/ParamFormat.h"
#include "platform/audioengine/AudAutomationDoc.h"
#include "platform/audioengine/AudDocument.h"

namespace {

// Calls visit with each main-bus interleave parameter of doc's automation and its bus.
void ForEachInterleaveParam(const CAudDocument& doc,
                            const std::function<void(CAudAutomationParam&, int)>& visit)
{
    CAudAutomationDoc* pAutomation = CAudAutomationDoc::Of(&doc);
    if (!pAutomation)
        return;
    for (CAudAutomationParam* pParam : pAutomation->TakeParams()) {
        CParamDescription description;
        if (pParam->GetDescription(&description) && description.type == kMainBusOwnerClass &&
            description.paramId == PARAMKIND_BusInterleave)
            visit(*pParam, description.nIndex);
        // TakeParams hands over counted pointers, so each goes back here, matching or not; visit
        // must not keep the reference.
        pParam->Release();
    }
    pAutomation->Release();
}

}   // namespace

bool AudIsAnyBusMono(const CAudDocument& doc)
{
    for (int nBus = 0; nBus < doc.GetVirtualBusCount(); ++nBus) {
        if (doc.GetVirtualBusInterleave(nBus) == 1)
            return true;
    }
    return false;
}

int AudSetBusInterleaveParams(CAudDocument& doc, double dValue)
{
    int nSet = 0;
    ForEachInterleaveParam(doc, [&](CAudAutomationParam& param, int nBus) {
        if (FAILED(param.SetValue(0, dValue)))
            return;
        // Reached when SetValue succeeded, so a refusing parameter is not counted and its bus
        // keeps its setting.
        ++nSet;
        doc.SetVirtualBusInterleave(nBus, dValue >= 0.5 ? 2 : 1);
    });
    return nSet;
}
