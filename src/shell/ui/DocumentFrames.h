#pragma once
// Bringing a document's MDI child forward, so that the document becomes the active one.
// Thread: user-interface thread.

class CDocument;

// Unless pDoc is already the document of the active MDI child, activates the first MDI child
// frame among its views (views in floating frames are passed over); nothing when it has none.
void ActivateDocumentFrame(CDocument* pDoc);
