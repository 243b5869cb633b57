/*
 * Wraps one lilv world: it loads plug-in bundles, answers questions about ports and names, and
 * starts instances. Queries compare a plug-in's data with URI nodes that the constructor makes
 * once and the destructor frees. GetPortRoles turns the ports into roles, and KindOf judges from
 * those alone what the plug-in can serve as. Instances receive URID features whose callbacks lead
 * back to the tables behind Map, so the host and its plug-ins agree on ids.
 */
#include "plugins/Lv2World.h"

#include <algorithm>
#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/time/time.h>
#include <lv2/units/units.h>

// Members are initialised in the order the header declares them, which puts m_pWorld before the
// nodes made from it. The feature list ends in null because LV2 reads it up to the first null. It
// points into this object, so the object must keep its address.
CLv2World::CLv2World()
    : m_pWorld(lilv_world_new()),
      m_pAtomPort(lilv_new_uri(m_pWorld, LV2_ATOM__AtomPort)),
      m_pAudioPort(lilv_new_uri(m_pWorld, LV2_CORE__AudioPort)),
      m_pControlPort(lilv_new_uri(m_pWorld, LV2_CORE__ControlPort)),
      m_pInputPort(lilv_new_uri(m_pWorld, LV2_CORE__InputPort)),
      m_pOutputPort(lilv_new_uri(m_pWorld, LV2_CORE__OutputPort)),
      m_pMidiEvent(lilv_new_uri(m_pWorld, LV2_MIDI__MidiEvent)),
      m_pSequenceBuffer(lilv_new_uri(m_pWorld, LV2_ATOM__Sequence)),
      m_pBufferType(lilv_new_uri(m_pWorld, LV2_ATOM__bufferType)),
      m_pMinimumSize(lilv_new_uri(m_pWorld, LV2_RESIZE_PORT__minimumSize)),
      m_pTimePosition(lilv_new_uri(m_pWorld, LV2_TIME__Position)),
      m_pUnit(lilv_new_uri(m_pWorld, LV2_UNITS__unit)),
      m_pUnitSymbol(lilv_new_uri(m_pWorld, LV2_UNITS__symbol)),
      m_map{this, &CLv2World::MapUri},
      m_unmap{this, &CLv2World::UnmapUrid},
      m_mapFeature{LV2_URID__map, &m_map},
      m_unmapFeature{LV2_URID__unmap, &m_unmap},
      m_features{&m_mapFeature, &m_unmapFeature, nullptr}
{
}

CLv2World::~CLv2World()
{
    // The nodes go before the world they were made in. A node added to the constructor must be
    // added here too.
    for (LilvNode* p : {m_pAtomPort, m_pAudioPort, m_pControlPort, m_pInputPort, m_pOutputPort, m_pMidiEvent, m_pSequenceBuffer, m_pBufferType, m_pMinimumSize, m_pTimePosition, m_pUnit, m_pUnitSymbol})
        lilv_node_free(p);
    lilv_world_free(m_pWorld);
}

void CLv2World::LoadSystemPlugins()
{
    lilv_world_load_all(m_pWorld);
}

bool CLv2World::LoadBundle(const std::string& strFolder)
{
    // The folder must be an absolute path, as its leading slash becomes the third slash of the
    // URI.
    std::string strUri = "file://" + strFolder;
    if (strUri.back() != '/')
        strUri += '/';   // lilv wants a bundle's URI to end in a slash
    LilvNode* pBundle = lilv_new_uri(m_pWorld, strUri.c_str());
    if (!pBundle)
        return false;
    // lilv_world_load_bundle returns no result, so success is judged by the plug-in count before
    // and after. A bundle that adds none, such as one already loaded, gives false.
    const size_t nBefore = lilv_plugins_size(lilv_world_get_all_plugins(m_pWorld));
    lilv_world_load_bundle(m_pWorld, pBundle);
    lilv_node_free(pBundle);
    return lilv_plugins_size(lilv_world_get_all_plugins(m_pWorld)) > nBefore;
}

const LilvPlugin* CLv2World::FindPlugin(const std::string& strUri) const
{
    LilvNode* pUri = lilv_new_uri(m_pWorld, strUri.c_str());
    if (!pUri)
        return nullptr;
    const LilvPlugin* pPlugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_pWorld), pUri);
    // Only the lookup node is freed; the plug-in found belongs to the world.
    lilv_node_free(pUri);
    return pPlugin;
}

// The result holds one role per port at the port's own index, so a position in it can be used as a
// port number.
std::vector<CLv2World::PortRole> CLv2World::GetPortRoles(const LilvPlugin* pPlugin) const
{
    std::vector<PortRole> roles;
    const uint32_t nPorts = lilv_plugin_get_num_ports(pPlugin);
    for (uint32_t i = 0; i < nPorts; ++i) {
        const LilvPort* pPort = lilv_plugin_get_port_by_index(pPlugin, i);
        const bool bInput = lilv_port_is_a(pPlugin, pPort, m_pInputPort);
        const bool bOutput = lilv_port_is_a(pPlugin, pPort, m_pOutputPort);
        PortRole role = PortRole::Other;
        // The MIDI test comes before the plain sequence test, so an atom input that takes MIDI
        // among other messages becomes MidiIn, not AtomIn. A port that matches no branch, or is
        // neither input nor output, stays Other.
        if (lilv_port_is_a(pPlugin, pPort, m_pControlPort))
            role = bInput ? PortRole::ControlIn : bOutput ? PortRole::ControlOut : PortRole::Other;
        else if (lilv_port_is_a(pPlugin, pPort, m_pAtomPort) && lilv_port_supports_event(pPlugin, pPort, m_pMidiEvent))
            role = bInput ? PortRole::MidiIn : bOutput ? PortRole::MidiOut : PortRole::Other;
        else if (lilv_port_is_a(pPlugin, pPort, m_pAtomPort) && IsSequencePort(pPlugin, pPort))
            role = bInput ? PortRole::AtomIn : bOutput ? PortRole::AtomOut : PortRole::Other;
        else if (lilv_port_is_a(pPlugin, pPort, m_pAudioPort))
            role = bInput ? PortRole::AudioIn : bOutput ? PortRole::AudioOut : PortRole::Other;
        roles.push_back(role);
    }
    return roles;
}

bool CLv2World::IsSequencePort(const LilvPlugin* pPlugin, const LilvPort* pPort) const
{
    LilvNodes* pTypes = lilv_port_get_value(pPlugin, pPort, m_pBufferType);
    // pTypes is null when the port states no buffer type, which counts as not a sequence.
    const bool bSequence = pTypes && lilv_nodes_contains(pTypes, m_pSequenceBuffer);
    lilv_nodes_free(pTypes);
    return bSequence;
}

size_t CLv2World::GetMinimumBufferSize(const LilvPlugin* pPlugin, unsigned nPort) const
{
    LilvNode* pSize = lilv_port_get(pPlugin, lilv_plugin_get_port_by_index(pPlugin, nPort), m_pMinimumSize);
    // A missing, non-integer or negative size ends up as 0, so the cast to size_t cannot turn a
    // negative number into a huge one.
    const int nSize = pSize && lilv_node_is_int(pSize) ? lilv_node_as_int(pSize) : 0;
    lilv_node_free(pSize);
    return nSize > 0 ? static_cast<size_t>(nSize) : 0;
}

std::vector<std::string> CLv2World::GetPluginUris() const
{
    std::vector<std::string> uris;
    const LilvPlugins* pPlugins = lilv_world_get_all_plugins(m_pWorld);
    LILV_FOREACH (plugins, it, pPlugins)
        uris.emplace_back(lilv_node_as_uri(lilv_plugin_get_uri(lilv_plugins_get(pPlugins, it))));
    return uris;
}

CLv2World::Kind CLv2World::KindOf(const std::vector<PortRole>& roles)
{
    const auto count = [&](PortRole role) { return std::count(roles.begin(), roles.end(), role); };
    // A single port without a usable role rules the plug-in out. Control and plain atom ports are
    // not counted below, so any number of them is accepted.
    if (count(PortRole::Other) != 0)
        return Kind::None;
    const auto midiIn = count(PortRole::MidiIn);
    const auto midiOut = count(PortRole::MidiOut);
    const auto audioIn = count(PortRole::AudioIn);
    const auto audioOut = count(PortRole::AudioOut);
    if (midiIn == 1 && midiOut == 1 && audioIn == 0 && audioOut == 0)
        return Kind::MidiEffect;
    // One input with one output, or two with two, passes; one input with two outputs fails the
    // equality and falls through to None.
    if (midiIn == 0 && midiOut == 0 && audioIn == audioOut && (audioIn == 2 || audioIn == 1))
        return Kind::AudioEffect;
    // The output count must be exactly 2: a synthesizer with one MIDI input and a single audio
    // output gives None.
    if (midiIn == 1 && midiOut == 0 && audioIn == 0 && audioOut == 2)
        return Kind::Instrument;
    return Kind::None;
}

std::string CLv2World::GetName(const LilvPlugin* pPlugin) const
{
    // The name is a new node to be freed, while the URI used in its place belongs to the plug-in
    // and must not be.
    LilvNode* pName = lilv_plugin_get_name(pPlugin);
    std::string strName = pName ? lilv_node_as_string(pName) : lilv_node_as_uri(lilv_plugin_get_uri(pPlugin));
    lilv_node_free(pName);
    return strName;
}

std::string CLv2World::GetBundleFolder(const LilvPlugin* pPlugin)
{
    return PathOf(lilv_plugin_get_bundle_uri(pPlugin));
}

std::string CLv2World::PathOf(const LilvNode* pUri)
{
    // The parser returns a string of its own, or null when the URI is not a local file, so it is
    // copied before being freed with lilv_free.
    char* pszPath = lilv_file_uri_parse(lilv_node_as_uri(pUri), nullptr);
    std::string strPath = pszPath ? pszPath : "";
    lilv_free(pszPath);
    return strPath;
}

std::string CLv2World::GetMissingFeature(const LilvPlugin* pPlugin) const
{
    LilvNodes* pRequired = lilv_plugin_get_required_features(pPlugin);
    std::string strMissing;
    LILV_FOREACH (nodes, it, pRequired) {
        const char* pszFeature = lilv_node_as_uri(lilv_nodes_get(pRequired, it));
        // The loop runs to the end, but the emptiness test keeps the first unsupported feature
        // from being overwritten.
        if (strMissing.empty() && std::strcmp(pszFeature, LV2_URID__map) != 0 &&
            std::strcmp(pszFeature, LV2_URID__unmap) != 0)
            strMissing = pszFeature;
    }
    lilv_nodes_free(pRequired);
    return strMissing;
}

float CLv2World::GetPortDefault(const LilvPlugin* pPlugin, unsigned nPort) const
{
    LilvNode* pDefault = nullptr;
    lilv_port_get_range(pPlugin, lilv_plugin_get_port_by_index(pPlugin, nPort), &pDefault, nullptr, nullptr);
    const float fValue = pDefault ? lilv_node_as_float(pDefault) : 0.0f;
    lilv_node_free(pDefault);
    return fValue;
}

CLv2World::ControlInfo CLv2World::GetControlInfo(const LilvPlugin* pPlugin, unsigned nPort) const
{
    ControlInfo info;
    const LilvPort* pPort = lilv_plugin_get_port_by_index(pPlugin, nPort);
    LilvNode* pName = lilv_port_get_name(pPlugin, pPort);
    info.strName = pName ? lilv_node_as_string(pName) : lilv_node_as_string(lilv_port_get_symbol(pPlugin, pPort));
    lilv_node_free(pName);
    LilvNode* pDefault = nullptr;
    LilvNode* pMinimum = nullptr;
    LilvNode* pMaximum = nullptr;
    lilv_port_get_range(pPlugin, pPort, &pDefault, &pMinimum, &pMaximum);
    if (pMinimum)
        info.fMinimum = lilv_node_as_float(pMinimum);
    if (pMaximum)
        info.fMaximum = lilv_node_as_float(pMaximum);
    // This must follow the minimum, which stands in for a missing default: with a minimum of 20
    // and no default, fDefault is 20. GetPortDefault gives 0 for the same port.
    info.fDefault = pDefault ? lilv_node_as_float(pDefault) : info.fMinimum;
    for (LilvNode* p : {pDefault, pMinimum, pMaximum})
        lilv_node_free(p);
    if (LilvNode* pUnit = lilv_port_get(pPlugin, pPort, m_pUnit)) {
        // The unit can be a node described in the loaded data, so its symbol is looked up there
        // first. A unit with neither a symbol nor a URI leaves strUnit empty.
        if (LilvNode* pSymbol = lilv_world_get(m_pWorld, pUnit, m_pUnitSymbol, nullptr)) {
            info.strUnit = lilv_node_as_string(pSymbol);
            lilv_node_free(pSymbol);
        }
        else if (lilv_node_is_uri(pUnit)) {
            const std::string strUri = lilv_node_as_uri(pUnit);
            // Keeps what follows the last '#' or '/', so a URI ending in "units#db" gives "db".
            // Without either character, npos + 1 wraps to 0 and the whole text is kept.
            info.strUnit = strUri.substr(strUri.find_last_of("#/") + 1);
        }
        lilv_node_free(pUnit);
    }
    return info;
}

bool CLv2World::TakesTimePosition(const LilvPlugin* pPlugin, unsigned nPort) const
{
    return lilv_port_supports_event(pPlugin, lilv_plugin_get_port_by_index(pPlugin, nPort), m_pTimePosition);
}

LilvInstance* CLv2World::Instantiate(const LilvPlugin* pPlugin, double dSampleRate)
{
    return lilv_plugin_instantiate(pPlugin, dSampleRate, m_features);
}

// Gives a URI the same id on every call, adding it on first use. Search and insertion share one
// lock, so two threads asking for a new URI at once cannot get different ids.
LV2_URID CLv2World::Map(const char* pszUri)
{
    std::lock_guard<std::mutex> lock(m_mapLock);
    const auto it = m_ids.find(pszUri);
    if (it != m_ids.end())
        return it->second;
    m_uris.emplace_back(pszUri);
    // The size after the append is the id, so the first URI gets 1 and sits at index 0. Id 0 is
    // never handed out, because LV2 reserves it for failure.
    const auto id = static_cast<LV2_URID>(m_uris.size());
    m_ids.emplace(pszUri, id);
    return id;
}

LV2_URID CLv2World::MapUri(LV2_URID_Map_Handle handle, const char* pszUri)
{
    try {
        return static_cast<CLv2World*>(handle)->Map(pszUri);
    } catch (...) {
        return 0;   // "cannot map", as LV2 allows; no exception may reach the plug-in
    }
}

const char* CLv2World::UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    auto* pWorld = static_cast<CLv2World*>(handle);
    std::lock_guard<std::mutex> lock(pWorld->m_mapLock);
    // Id 0 and ids not yet given out return null. The text is used after the lock is released,
    // which works because entries are never erased or changed.
    return urid >= 1 && urid <= pWorld->m_uris.size() ? pWorld->m_uris[urid - 1].c_str() : nullptr;
}
