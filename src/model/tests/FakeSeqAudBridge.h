/*
 * Implements the whole audio bridge interface with empty bodies and fixed answers, so that a
 * derived fake overrides only the calls it watches. Nothing is stored, so no call affects a later
 * one.
 */
#pragma once
// An audio bridge that does nothing, for tests that watch only some of its calls: derive and
// override those. Delete does nothing, so a test may keep its bridge on the stack.
#include "model/ISeqAudBridge.h"

struct CNullSeqAudBridge : ISeqAudBridge
{
    // Reports success, so callers go on as if the event had been added.
    bool AddAudioEvent(CStream*, CEvent*) override { return true; }
    void RemoveAudioEvent(CStream*, CEvent*) override {}
    void RemoveStreamAudioEvents(CStream*) override {}
    void RebuildAudioTracks() override {}
    void AddStreamAudioEvents(CStream*) override {}
    void SortTrackOfStream(CStream*) override {}
    // Callers get null here and must cope with having no audio document.
    CAudDocument* GetAudDocument() override { return nullptr; }
    void OnPortChanged(CTrackProps&) override {}
    void OnTimeOffsetChanged(CTrackProps&) override {}
    void OnArchiveChanged(CTrackProps&) override {}
    void OnSoloChanged(CTrackProps&) override {}
    void OnFlagsChanged(CTrackProps&) override {}
    void OnArmChanged(CTrackProps&) override {}
    void OnAudioInputChanged(CTrackProps&) override {}
    void OnVolumeTrimChanged(CTrackProps&) override {}
    void SetAuxSendEnabled(CTrackProps&, int, bool) override {}
    bool IsAuxSendEnabled(CTrackProps&, int) override { return false; }
    // A derived bridge made with new has to override this and delete itself, as CLoggingBridge
    // does.
    void Delete() override {}
    bool HasAudio() override { return false; }
    void AddTrack(CTrack*) override {}
    void RemoveTrack(CTrack*) override {}
    void RenumberTrack(int, int) override {}
    void MoveTrack(int, ISeqAudBridge*) override {}
    void CopyTrackProps(CTrack*, CTrack*) override {}
    void SwapTrackProps(CTrack*, CTrack*) override {}
    void RebindTracks() override {}
    void SetLoopRange(const LoopInfo&) override {}
    // This and the two calls below return false without writing the output pointers, so a caller
    // must not read them afterwards.
    bool GetFxInsert(int, BOOL, IFxInsert**, IFxChain**) override { return false; }
    bool GetFxLoop(int, IFxLoop**, IFxChain**) override { return false; }
    bool GetFxMaster(int, IFxMaster**, IFxChain**) override { return false; }
};
