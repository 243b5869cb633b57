#pragma once
// Test support: a song a test makes and owns, destroyed when the pointer goes.
#include <memory>

#include "model/Seq.h"

struct CSeqDeleter
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};
using SeqPtr = std::unique_ptr<CSeq, CSeqDeleter>;

inline SeqPtr NewSeq()
{
    return SeqPtr(CSeq::Create());
}
