#pragma once
// A holder whose parameters the document makes only when they are first needed: a track's
// automation set, which a song of many tracks would otherwise build for every track at load.
struct IDeferredParams
{
    // Makes the holder's parameters in the document; the document then forgets the holder.
    virtual void MakeDeferredParams() = 0;
    // The document forgot the holder without its parameters: the song closes, and nothing will
    // ever want them, so the holder must not make them later.
    virtual void DropDeferredParams() = 0;

protected:
    ~IDeferredParams() = default;
};
