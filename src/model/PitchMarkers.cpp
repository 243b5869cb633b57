/*
 * Finds the pitch in effect at a sample position by walking the marker list from its start on each
 * call.
 */
#include "model/PitchMarkers.h"

#include <new>

#include "model/MarkerList.h"

HRESULT CPitchMarkers::Create(IPitchMarkers** ppPitchMarkers, const CMarkerList* pList)
{
    if (!ppPitchMarkers)
        return E_POINTER;
    *ppPitchMarkers = new (std::nothrow) CPitchMarkers(pList);
    return *ppPitchMarkers ? S_OK : E_OUTOFMEMORY;
}

HRESULT CPitchMarkers::GetPitchAt(LONGLONG nSample, int* pPitch)
{
    if (!pPitch)
        return E_POINTER;
    int nPitch = m_pList->GetMarkerKeyPitch();
    for (int i = 0; i < m_pList->GetCount(); ++i) {
        const CMarkerList::Marker& marker = m_pList->GetMarker(i);
        // Stopping here relies on markers being in time order; one exactly at nSample does not
        // count yet. Markers with pitch -1 change nothing.
        if (m_pList->GetMarkerSamples(marker) >= nSample)
            break;
        if (marker.nPitch != -1)
            nPitch = marker.nPitch;
    }
    *pPitch = nPitch;
    return S_OK;
}
