// Global memory: no budget beyond what the machine has.
#include "win16/kernel/blocks.h"
#include "win16/kernel/kernel_private.h"

namespace {
// Global memory calls, each passed to one shared block table; nothing counts bytes against a
// budget, so only the table can refuse a block, and KernelResetGlobalMemory empties it between
// tests.
BlockTable global(1);   // odd handles
}

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes)
{
    return global.Alloc(flags & GMEM_MOVEABLE, flags & GMEM_ZEROINIT, bytes);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags)
{
    BlockTable::Block* b = global.Find(h);
    if (!b)
        return 0;
    // With GMEM_MODIFY the size is ignored and only the moveable flag can be set, never cleared.
    if (flags & GMEM_MODIFY) {
        if (flags & GMEM_MOVEABLE)
            b->moveable = true;
        return h;
    }
    return global.Resize(*b, bytes, flags & GMEM_MOVEABLE, flags & GMEM_ZEROINIT) ? h : 0;
}

void* GlobalLock(HGLOBAL h) { return global.Lock(h); }

BOOL GlobalUnlock(HGLOBAL h) { return global.Unlock(h); }

// 0 on success; the handle itself when the table could not free it.
HGLOBAL GlobalFree(HGLOBAL h) { return global.Free(h) ? 0 : h; }

DWORD GlobalSize(HGLOBAL h)
{
    BlockTable::Block* b = global.Find(h);
    return b ? b->size : 0;
}

void KernelResetGlobalMemory() { global.Clear(); }
