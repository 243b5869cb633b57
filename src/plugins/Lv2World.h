#pragma once
// The LV2 plug-ins the program can host, through one lilv world: the bundles on the system's
// LV2 path (LV2_PATH, else lilv's default folders) and bundles the user chose, plug-in lookup
// by URI, instantiation with the URID map features, and the roles of a plug-in's ports.
// Thread: loading and lookup on the user-interface thread; the URID map may be called by
// plug-ins from any thread (it locks).
// Ownership: the world owns the lilv world; instances it makes are the caller's and must be
// freed (lilv_instance_free) before the world goes.
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

class CLv2World
{
public:
    // What a port is for the host.
    enum class PortRole
    {
        MidiIn,       // atom sequence input that takes MIDI events
        MidiOut,      // atom sequence output that gives MIDI events
        ControlIn,    // a float value the host sets
        ControlOut,   // a float value the plug-in reports
        AudioIn,
        AudioOut,
        AtomIn,       // atom sequence input without MIDI (messages from the plug-in's window)
        AtomOut,      // atom sequence output without MIDI (what it tells its window)
        Other,        // CV, other atoms: nothing the host can feed
    };
    // What the host can make of a plug-in, by its ports.
    enum class Kind
    {
        MidiEffect,   // one MIDI input, one MIDI output, controls
        AudioEffect,  // two audio inputs and outputs, or one of each (run as dual mono), controls
        Instrument,   // one MIDI input, two audio outputs, controls
        None,
    };

    CLv2World();
    ~CLv2World();
    CLv2World(const CLv2World&) = delete;
    CLv2World& operator=(const CLv2World&) = delete;

    // The bundles of the system's LV2 path.
    void LoadSystemPlugins();
    // One bundle folder the user chose; false when it holds no bundle lilv can read.
    bool LoadBundle(const std::string& strFolder);

    // Null when no loaded bundle has a plug-in with that URI.
    const LilvPlugin* FindPlugin(const std::string& strUri) const;
    // The URIs of every loaded plug-in, in lilv's order.
    std::vector<std::string> GetPluginUris() const;
    std::vector<PortRole> GetPortRoles(const LilvPlugin* pPlugin) const;
    static Kind KindOf(const std::vector<PortRole>& roles);
    // The plug-in's name; its URI when it has none.
    std::string GetName(const LilvPlugin* pPlugin) const;
    // The folder of the plug-in's bundle.
    static std::string GetBundleFolder(const LilvPlugin* pPlugin);
    // The local path of a file URI; empty for any other URI.
    static std::string PathOf(const LilvNode* pUri);
    // The first feature the plug-in requires besides the URID map and unmap this host gives;
    // empty when it requires none.
    std::string GetMissingFeature(const LilvPlugin* pPlugin) const;
    // The bytes an atom port asks for its buffer (rsz:minimumSize); 0 when it does not say.
    size_t GetMinimumBufferSize(const LilvPlugin* pPlugin, unsigned nPort) const;
    // The default value of a control port, 0 without one.
    float GetPortDefault(const LilvPlugin* pPlugin, unsigned nPort) const;
    // What a control port is for the user: its name, range and unit.
    struct ControlInfo
    {
        std::string strName;
        float fMinimum = 0;
        float fMaximum = 1;
        float fDefault = 0;
        std::string strUnit;   // the unit's symbol, else the last part of its URI; "" without one
    };
    ControlInfo GetControlInfo(const LilvPlugin* pPlugin, unsigned nPort) const;
    // Whether the MIDI input also takes time positions (LV2 time extension).
    bool TakesTimePosition(const LilvPlugin* pPlugin, unsigned nPort) const;
    // A new instance running at dSampleRate; null when the plug-in fails to start.
    LilvInstance* Instantiate(const LilvPlugin* pPlugin, double dSampleRate);

    LV2_URID Map(const char* pszUri);
    LV2_URID_Map* GetUridMap() { return &m_map; }
    LV2_URID_Unmap* GetUridUnmap() { return &m_unmap; }
    // For lookups the host makes beyond these (the plug-ins' user interfaces).
    LilvWorld* GetLilvWorld() const { return m_pWorld; }

private:
    // Whether an atom port's buffer is an atom sequence.
    bool IsSequencePort(const LilvPlugin* pPlugin, const LilvPort* pPort) const;
    static LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* pszUri);
    static const char* UnmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* m_pWorld;
    LilvNode* m_pAtomPort;
    LilvNode* m_pAudioPort;
    LilvNode* m_pControlPort;
    LilvNode* m_pInputPort;
    LilvNode* m_pOutputPort;
    LilvNode* m_pMidiEvent;
    LilvNode* m_pSequenceBuffer;
    LilvNode* m_pBufferType;
    LilvNode* m_pMinimumSize;
    LilvNode* m_pTimePosition;
    LilvNode* m_pUnit;
    LilvNode* m_pUnitSymbol;

    std::mutex m_mapLock;   // guards the two tables below, held for one lookup
    std::unordered_map<std::string, LV2_URID> m_ids;
    std::deque<std::string> m_uris;   // index id - 1; a deque, so texts handed out stay put
    LV2_URID_Map m_map;
    LV2_URID_Unmap m_unmap;
    LV2_Feature m_mapFeature;
    LV2_Feature m_unmapFeature;
    const LV2_Feature* m_features[3];
};
