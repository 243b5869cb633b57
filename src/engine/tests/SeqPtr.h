#pragma once
// A song the test owns: destroyed with the pointer.
#include <memory>

#include "model/Seq.h"

struct CSeqDeleter
{
    void operator()(CSeq* p) const { CSeq::Destroy(p); }
};
using SeqPtr = std::unique_ptr<CSeq, CSeqDeleter>;
