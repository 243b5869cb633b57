#pragma once
// An automation document's parameters found by their target (type and index) and by id without
// reading the whole list: a song of many tracks has several parameters per track, and each
// track's connections look theirs up as the song loads. The index follows the document's list:
// parameters appended to it are taken in at the next question, any other change has the
// index start again.
// Thread: guarded by the document's lock, with the list it follows.
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audioengine/AudAutomationParam.h"

class CParamIndex
{
public:
    // The list lost, replaced or reordered parameters.
    void Invalidate();
    // The parameters of params matching wanted, in list order; wanted names a type and an index.
    std::vector<CAudAutomationParam*> Find(const std::vector<CAudAutomationParam*>& params,
                                           const CParamDescription& wanted);
    bool HasId(const std::vector<CAudAutomationParam*>& params, REFGUID id);

private:
    struct CTarget
    {
        GUID type;
        int nIndex;
        bool operator==(const CTarget&) const = default;
    };
    struct CGuidHash
    {
        size_t operator()(REFGUID id) const;
    };
    struct CTargetHash
    {
        size_t operator()(const CTarget& target) const;
    };

    // Takes in the parameters appended since the last question, and those described since.
    void CatchUp(const std::vector<CAudAutomationParam*>& params);
    void Place(const std::vector<CAudAutomationParam*>& params, size_t nPosition);

    std::unordered_map<CTarget, std::vector<size_t>, CTargetHash> m_byTarget;   // list positions
    std::vector<size_t> m_undescribed;   // positions of parameters no connection described yet
    std::unordered_set<GUID, CGuidHash> m_ids;
    size_t m_nTaken = 0;                 // the list's leading parameters the index holds
};
