#pragma once
// An effect's parameters as automation parameters of the song. While the effect sits in a
// placed chain, each parameter it describes (IMediaParamInfo) has a connection of its own on the
// song's automation document, named by the chain's owner (target type and number), the effect's
// instance and class ids, the plug-in category and the parameter's number; so strips, envelopes
// and the envelope picker find it. A value set on the parameter reaches the effect's control
// (IMediaParams), and before each block the mix runs, the controls take what their envelopes
// give at the block's time. Releasing the object detaches the connections and takes the
// parameters nothing else holds out of the document.
// Thread: made and released on the document thread; values arrive on the automation
// document's threads and Follow runs on the mix's, each setting controls through the effect's
// own lock.
// Ownership: holds the effect's parameter interfaces, its connections and their parameters.
#include <vector>

#include "platform/audioengine/AudFx.h"
#include "platform/base/Unknown.h"

class CAudAutomationDoc;
class CAudAutomationParam;
class CEffectParamConnection;
struct IAutomationParamLinks;
struct IMediaParams;
struct IParamLocator;

class CEffectAutomation final : public CUnknownImpl<IFxAutomation>
{
public:
    // The automation of pEffect at site with one reference for the caller; null when the site
    // has no automation document or the effect describes no parameters it can set.
    static IFxAutomation* Create(IUnknown* pEffect, const CFxInfo& info, const CFxChainSite& site);

    void Follow(LONGLONG rtTime) override;

private:
    struct CParam
    {
        CEffectParamConnection* pConnection;   // one reference
        CAudAutomationParam* pParam;           // one reference; null when it found none
        double dFollowed = -1;                 // the last value Follow gave; mix thread only
    };

    CAudAutomationParam* ParamOf(CEffectParamConnection* pConnection);
    CEffectAutomation(CAudAutomationDoc* pAutomation, IMediaParams* pParams)
        : m_pAutomation(pAutomation), m_pParams(pParams)
    {
    }
    ~CEffectAutomation() override;

    CAudAutomationDoc* m_pAutomation;   // one reference
    IMediaParams* m_pParams;            // one reference
    std::vector<CParam> m_params;       // by parameter number
};

// The automation parameter of parameter nParam of the effect described by info on the owner
// (target type and number) that has a connection of its own, with a reference; null when the
// song holds none.
IAutomationParamLinks* FindOwnEffectParam(IParamLocator* pLocator, REFGUID ownerKind, int nOwner, const CFxInfo& info,
                                          int nParam);

// Installs the factory through which the engine's chains expose their effects' parameters.
void InstallEffectAutomation();
