/*
 * Finds an automation document's parameters by target or id through hash tables, with targets
 * leading to list positions. A query first catches up with the list: it retries the parameters
 * still without a description, then takes in those appended since. Only a shrunken list is noticed
 * here, so whoever replaces or reorders parameters without shortening the list must call
 * Invalidate, or the stored positions point at the wrong entries.
 */
#include "platform/audioengine/ParamIndex.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

size_t CParamIndex::CGuidHash::operator()(REFGUID id) const
{
    // Offsets 0, 4, 6 and 8 fill all 16 bytes, so equal ids give equal hashes.
    char bytes[16];
    std::memcpy(bytes, &id.Data1, 4);
    std::memcpy(bytes + 4, &id.Data2, 2);
    std::memcpy(bytes + 6, &id.Data3, 2);
    std::memcpy(bytes + 8, id.Data4, 8);
    return std::hash<std::string_view>()(std::string_view(bytes, sizeof bytes));
}

size_t CParamIndex::CTargetHash::operator()(const CTarget& target) const
{
    return CGuidHash()(target.type) * 31 + std::hash<int>()(target.nIndex);
}

void CParamIndex::Invalidate()
{
    m_byTarget.clear();
    m_undescribed.clear();
    m_ids.clear();
    m_nTaken = 0;
}

void CParamIndex::Place(const std::vector<CAudAutomationParam*>& params, size_t nPosition)
{
    CParamDescription description;
    if (params[nPosition]->GetDescription(&description))
        m_byTarget[CTarget{description.type, description.nIndex}].push_back(nPosition);
    else
        m_undescribed.push_back(nPosition);
}

void CParamIndex::CatchUp(const std::vector<CAudAutomationParam*>& params)
{
    if (m_nTaken > params.size())
        Invalidate();
    // A parameter is described once, by its first connection, and keeps that description.
    std::vector<size_t> undescribed;
    // Place puts a still undescribed parameter back into m_undescribed, so the loop walks a
    // swapped-out copy and not a vector that grows under it.
    undescribed.swap(m_undescribed);
    for (size_t nPosition : undescribed)
        Place(params, nPosition);
    for (; m_nTaken < params.size(); ++m_nTaken) {
        Place(params, m_nTaken);
        m_ids.insert(params[m_nTaken]->Id());
    }
}

std::vector<CAudAutomationParam*> CParamIndex::Find(const std::vector<CAudAutomationParam*>& params,
                                                    const CParamDescription& wanted)
{
    CatchUp(params);
    const auto it = m_byTarget.find(CTarget{wanted.type, wanted.nIndex});
    if (it == m_byTarget.end())
        return {};
    std::vector<size_t> positions;
    for (size_t nPosition : it->second) {
        CParamDescription description;
        // A bucket agrees only on type and index, so Matches has the final say.
        if (params[nPosition]->GetDescription(&description) && description.Matches(wanted))
            positions.push_back(nPosition);
    }
    // Parameters described late stand after those of later positions in the bucket.
    std::sort(positions.begin(), positions.end());
    std::vector<CAudAutomationParam*> found;
    found.reserve(positions.size());
    for (size_t nPosition : positions)
        found.push_back(params[nPosition]);
    return found;
}

bool CParamIndex::HasId(const std::vector<CAudAutomationParam*>& params, REFGUID id)
{
    CatchUp(params);
    return m_ids.contains(id);
}
