#pragma once
// The tempo, meter and marker walks (editing/ForEach.h) share one Visit signature, so a
// command that walks more than one of them gives each walk a visitor of its own: a callable
// taking the entry's index and answering the walk (EVisitResult).
// Thread: user-interface thread.
#include "editing/ForEach.h"

template <class Visitor, class Call>
class CIndexVisitor final : public Visitor
{
public:
    explicit CIndexVisitor(Call call) : m_call(call) {}
    int Visit(CSelection*, int nIndex) override { return m_call(nIndex); }

private:
    Call m_call;
};

template <class Visitor, class Call>
CIndexVisitor<Visitor, Call> MakeIndexVisitor(Call call)
{
    return CIndexVisitor<Visitor, Call>(call);
}
