#pragma once
// What the program learns at start-up of the LV2 plug-ins on the machine: each plug-in the host
// can make (a MIDI effect, a stereo or mono audio effect or an instrument, needing no host
// feature but the URID map) gets its class id (Lv2ClassId), a class in the program's class registry, and
// the registry entries the plug-in managers read: "CLSID\{id}" with its name,
// "ZentrickPlugIns\{id}" with its description, and "MIDI Filters\{id}" for a MIDI effect or
// "PlxSoftSynths\{id}" for an instrument. Unregister (and the destructor) takes all of it away.
// What the scan reads of a plug-in's description is remembered until its bundle or its library
// changes (PlugInChecks.h): the description of every plug-in is read only once.
// Thread: user-interface thread.
// Ownership: the scan holds the classes it registered; the world must outlive it.
#include <string>
#include <vector>

#include "plugins/Lv2World.h"
#include "platform/base/Unknown.h"

class CLv2PlugInScan
{
public:
    struct Entry
    {
        std::string strUri;
        std::string strName;
        CLSID clsid;
        CLv2World::Kind kind;
        std::string strStamp;   // of the plug-in's bundle, and of its library when outside it
    };

    explicit CLv2PlugInScan(CLv2World& world) : m_world(world) {}
    ~CLv2PlugInScan() { Unregister(); }
    CLv2PlugInScan(const CLv2PlugInScan&) = delete;
    CLv2PlugInScan& operator=(const CLv2PlugInScan&) = delete;

    // Registers the usable plug-ins of the world (once; a second call changes nothing).
    void Register();
    void Unregister();
    // The registered plug-ins in the world's order.
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    void WriteKeys(const Entry& entry) const;
    static void RemoveKeys(const Entry& entry);

    CLv2World& m_world;
    std::vector<Entry> m_entries;
    std::vector<DWORD> m_cookies;   // of the classes registered
};

