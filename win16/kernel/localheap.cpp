// The local heap: the instance's 64 KB data segment. Every live block costs its size,
// rounded to the heap's 4-byte granularity, plus the arena header and handle entry, so
// that the heap runs out where the program expects it to.
#include "win16/kernel/blocks.h"
#include "win16/kernel/kernel_private.h"

namespace {

constexpr DWORD kClassicBudget = 65536;
constexpr DWORD kBlockOverhead = 8;
constexpr DWORD kGranularity = 4;

BlockTable heap(2);   // even handles
DWORD budget = kClassicBudget;
DWORD used = 0;

DWORD Cost(DWORD bytes)
{
    return (bytes + kGranularity - 1) / kGranularity * kGranularity + kBlockOverhead;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes)
{
    const DWORD cost = Cost(bytes);
    if (used + cost > budget)
        return 0;
    const HLOCAL h = heap.Alloc(flags & LMEM_MOVEABLE, flags & LMEM_ZEROINIT, bytes);
    if (h)
        used += cost;
    return h;
}

HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags)
{
    BlockTable::Block* b = heap.Find(h);
    if (!b)
        return 0;
    if (flags & LMEM_MODIFY) {
        if (flags & LMEM_MOVEABLE)
            b->moveable = true;
        return h;
    }
    const DWORD oldCost = Cost(b->size), newCost = Cost(bytes);
    if (used - oldCost + newCost > budget)
        return 0;
    if (!heap.Resize(*b, bytes, flags & LMEM_MOVEABLE, flags & LMEM_ZEROINIT))
        return 0;
    used = used - oldCost + newCost;
    return h;
}

char* LocalLock(HLOCAL h) { return heap.Lock(h); }

// Nonzero while the block stays locked; 0 when the count reaches 0 (and for fixed blocks).
BOOL LocalUnlock(HLOCAL h) { return heap.Unlock(h); }

HLOCAL LocalFree(HLOCAL h)
{
    BlockTable::Block* b = heap.Find(h);
    if (!b)
        return h;
    used -= Cost(b->size);
    heap.Free(h);
    return 0;
}

UINT LocalSize(HLOCAL h)
{
    BlockTable::Block* b = heap.Find(h);
    return b ? static_cast<UINT>(b->size) : 0;
}

// The largest block that LocalAlloc would grant now (nothing to compact: blocks are
// separate allocations underneath).
UINT LocalCompact(UINT)
{
    if (used + kBlockOverhead >= budget)
        return 0;
    const DWORD room = (budget - used - kBlockOverhead) / kGranularity * kGranularity;
    return static_cast<UINT>(room > 0xFFFF ? 0xFFFF : room);
}

HLOCAL LocalHandle(const void* p) { return heap.FromPointer(p); }

void KernelSetLocalHeapBudget(UINT bytes) { budget = bytes ? bytes : kClassicBudget; }

void KernelResetLocalHeap()
{
    heap.Clear();
    used = 0;
    budget = kClassicBudget;
}
