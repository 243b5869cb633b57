#pragma once
// What the user is working on: the active view of the main frame's active MDI child, its
// document, that document as a CBaseDocument, and its song. Each call asks the main frame
// anew; null at the first missing link (no main frame, no active child, no view, no document,
// a document that is not a CBaseDocument).
// Thread: user-interface thread.
class CBaseDocument;
class CDocument;
class CSeq;
class CView;

CView* GetActiveAppView();
CDocument* GetActiveDocument();
CBaseDocument* GetActiveBaseDocument();
CSeq* GetActiveSeq();
