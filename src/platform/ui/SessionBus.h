#pragma once
// Serving a name, objects, methods and properties on the user's D-Bus session bus, so that other
// programs of the same desktop drive this one; no Qt D-Bus type leaves this file pair. Each
// service has its own connection, so a name shows only the objects registered under it. The
// members are tables: a name, the D-Bus signature of the arguments and of the results, and a
// handler. A call whose arguments do not match the signature exactly is refused before any
// handler runs; unknown members and interfaces get the bus's standard errors.
// Thread: user-interface thread; handlers run there, from its event loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Types.h"

struct CBusObjectPath
{
    std::string strPath;
    bool operator==(const CBusObjectPath&) const = default;
};

// The bus types the members use, by signature letter: b, n (int16), i (int32), d, s, o.
using CBusValue = std::variant<bool, int16_t, int32_t, double, std::string, CBusObjectPath>;
using CBusValues = std::vector<CBusValue>;

// A handler's answer: the results in the member's out signature, or an error (its D-Bus name
// and text) instead.
struct CBusReply
{
    CBusValues results;
    std::string strErrorName;
    std::string strErrorText;
};

struct CBusMethod
{
    std::string strName;
    std::string strInSignature;    // e.g. "snb"; each letter one argument
    std::string strOutSignature;
    std::function<CBusReply(const CBusValues& args)> handler;
};

struct CBusProperty
{
    std::string strName;
    std::string strSignature;                       // one letter
    std::function<CBusValue()> get;
    std::function<void(const CBusValue&)> set;      // empty: read-only
};

struct CBusInterface
{
    std::string strName;
    std::vector<CBusMethod> methods;
    std::vector<CBusProperty> properties;
};

class CSessionBusService
{
public:
    CSessionBusService();
    ~CSessionBusService();
    CSessionBusService(const CSessionBusService&) = delete;
    CSessionBusService& operator=(const CSessionBusService&) = delete;

    // Connects to the session bus and takes the name, neither queueing for it nor taking it
    // from an owner. FALSE without a session bus, when another owns the name or when one of
    // firstObjects cannot be added; strWhy then says which. firstObjects are in place before
    // the name is taken: the bus answers calls for paths not yet there on its own thread, so a
    // client that calls as soon as it sees the name would otherwise find none of them.
    BOOL Start(const std::string& strServiceName, std::string& strWhy,
               std::vector<std::pair<std::string, CBusInterface>> firstObjects = {});
    // Gives the name up, removes every object and closes the connection.
    void Stop();
    BOOL IsStarted() const;
    // One interface on the object; FALSE for a path taken or not a valid object path.
    BOOL AddObject(const std::string& strPath, CBusInterface iface);
    void RemoveObject(const std::string& strPath);

private:
    struct CState;
    std::unique_ptr<CState> m_pState;
};

// TRUE when strPath is a valid D-Bus object path.
BOOL IsValidBusObjectPath(const std::string& strPath);

// Says once per process on standard error that the program runs without its session-bus names,
// and why.
void ReportSessionBusUnavailable(const std::string& strWhy);
