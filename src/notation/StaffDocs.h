#pragma once
// The two program-wide dictionaries through which staff views share their project's staff
// document: project document to staff document, and staff view to the staff document it uses.
// A staff document lives while a staff view of its project is registered: the first view
// creates it (loading the settings), the last one to leave deletes it, so a staff view opened
// after all of them closed reads the saved settings again.
// Thread: user-interface thread only; the dictionaries are not locked.
class CStaffDoc;
class CStaffView;
class CZentrickDoc;

// Registers a new staff view of pDoc and returns the staff document it shares with the
// project's other staff views; null, with nothing registered, when memory fails.
CStaffDoc* RegisterStaffView(CZentrickDoc* pDoc, CStaffView* pView);
// Removes a destroyed view; deletes its staff document when no other view refers to it.
void UnregisterStaffView(CStaffView* pView);
// The view's staff document; null for a view that is not registered.
CStaffDoc* LookupStaffDoc(CStaffView* pView);
