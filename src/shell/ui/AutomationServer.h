#pragma once
// The program's automation interface for other programs, under the session bus name
// "Zentrick.Application": the application object "/Application" (interface
// "Zentrick.Application") and one object "/Documents/<n>" per project (interface
// "Zentrick.Document"), made when a caller first asks for the project and removed with it.
// Results come first, out values after them; short is int16, long and result codes int32,
// float double, BOOL boolean, the application and document objects their object paths ("/" for
// none). Files are named by their full path only. The rules of the members are in
// DocumentAutomation.h.
// Thread: user-interface thread.
#include <string>

#include "platform/base/Types.h"

struct CBusInterface;

class CZentrickDoc;

// Takes the name and serves the application object; FALSE (said once on standard error)
// without a session bus or when another program owns the name.
BOOL StartAutomationServer();
void StopAutomationServer();
// The project's object path, its object made on first use; "/" for null or without a server.
std::string GetDocumentObjectPath(CZentrickDoc* pDoc);
// The project goes: its object leaves the bus.
void ForgetDocumentObject(CZentrickDoc* pDoc);

// The application object's members, the table the bus serves, for other hosts of the same
// interface (the scripting test host).
CBusInterface GetApplicationInterface();
// The members of the object at strPath: the application's, or a project's that the bus serves.
// FALSE, members unchanged, for any other path.
BOOL GetAutomationObjectInterface(const std::string& strPath, CBusInterface& members);
