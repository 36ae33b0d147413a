// The local heap's 64 KB budget and block rules, and global memory.
#include "kernel_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// FillWith keeps asking for moveable blocks of one size until LocalAlloc returns 0, so afterwards
// no free piece of that size is left; the granted handles go into blocks so that a test can free
// them one by one.
class LocalHeapTest : public KernelTest {
protected:
    // Allocates blocks of `size` until the heap refuses one; returns how many it granted.
    int FillWith(UINT size, std::vector<HLOCAL>* blocks)
    {
        for (;;) {
            const HLOCAL h = LocalAlloc(LMEM_MOVEABLE, size);
            if (!h)
                return static_cast<int>(blocks->size());
            blocks->push_back(h);
        }
    }
};

TEST_F(LocalHeapTest, RunsOutNear64KB)
{
    std::vector<HLOCAL> blocks;
    const int n = FillWith(1000, &blocks);
    // 1000 bytes and a small header each: 64 KB hold 64 or 65 of them, never 66.
    EXPECT_GE(n, 60);
    EXPECT_LE(n, 65);
    // LocalCompact(0) reports the largest block that could still be granted, so after filling it
    // is below the 1000 bytes that were just refused; neither a fixed block of that size nor a
    // large one fits.
    EXPECT_LT(LocalCompact(0), 1000);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 1000), 0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 60000), 0);
    // Freeing one returns its room.
    EXPECT_EQ(LocalFree(blocks.back()), 0);
    blocks.pop_back();
    EXPECT_GE(LocalCompact(0), 1000);
    EXPECT_NE(LocalAlloc(LMEM_MOVEABLE, 1000), 0);
}

TEST_F(LocalHeapTest, OneBlockCannotTakeTheWholeSegment)
{
    // A block of 65535 bytes cannot be had; the largest one that can lies between 65001 and 65531
    // bytes, and once it is taken LocalCompact reports 0 and even 1 byte is refused.
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 65535), 0);
    const UINT largest = LocalCompact(0);
    EXPECT_GT(largest, 65000);
    EXPECT_LT(largest, 65536 - 4);
    EXPECT_NE(LocalAlloc(LMEM_FIXED, largest), 0);
    EXPECT_EQ(LocalCompact(0), 0);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 1), 0);
}

TEST_F(LocalHeapTest, LocalCompactReportsExactlyWhatLocalAllocGrants)
{
    // After six blocks of uneven sizes, LocalCompact's figure must be exact: one byte more is
    // refused, and the figure itself is granted.
    const UINT sizes[] = {1, 3, 16, 100, 2400, 16000};
    for (UINT size : sizes)
        ASSERT_NE(LocalAlloc(LMEM_FIXED, size), 0);
    const UINT largest = LocalCompact(0);
    EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, largest + 1), 0);
    EXPECT_NE(LocalAlloc(LMEM_MOVEABLE, largest), 0);
}

// A buffer of 16000 bytes, and 200 bytes less after each refusal, down to 200.
UINT StepDownAllocation(HLOCAL* h)
{
    // Tries 16000, 15800, ..., 200, so at most 80 sizes; size is unsigned, but after 200 it
    // becomes 0, which fails size >= 200, so it never wraps; when every size fails, 0 is returned
    // and *h holds the last refusal, 0.
    for (UINT size = 16000; size >= 200; size -= 200)
        if ((*h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size)) != 0)
            return size;
    return 0;
}

TEST_F(LocalHeapTest, StepDownPatternFindsTheRoomLeft)
{
    struct Case {
        UINT limit;        // budget (0: the classic 64 KB)
        UINT taken;        // bytes allocated first, in one block
        bool succeeds;     // some step succeeds
        UINT atLeast;      // and then with at least this size
        UINT atMost;       // and at most this one
    };
    // Worked case {0, 52000}: 65536 - 52000 leaves 13536 bytes before headers, so the first step
    // that fits lies between 13000 and 13600; {0, 65400} leaves 136 bytes, below the smallest step
    // of 200.
    const Case cases[] = {
        {0, 0, true, 16000, 16000},
        {0, 45000, true, 16000, 16000},
        {0, 52000, true, 13000, 13600},     // 64 KB - 52000 - headers: about 13500 left
        {0, 65000, true, 200, 400},
        {0, 65400, false, 0, 0},           // less than 200 left: every try fails
        {8000, 0, true, 7800, 7800},
        {20000, 10000, true, 9800, 9800},
    };
    for (const auto& c : cases) {
        // Reset first and then the limit, since the reset restores the full budget and would
        // otherwise undo the case's limit; the reset also frees the previous case's blocks.
        Win16TestReset();
        Win16TestSetLocalHeapLimit(c.limit);
        if (c.taken) {
            ASSERT_NE(LocalAlloc(LMEM_FIXED, c.taken), 0) << c.taken;
        }
        HLOCAL h = 0;
        const UINT size = StepDownAllocation(&h);
        EXPECT_EQ(size != 0, c.succeeds) << "limit " << c.limit << " taken " << c.taken;
        if (!c.succeeds)
            continue;
        EXPECT_GE(size, c.atLeast) << "limit " << c.limit << " taken " << c.taken;
        EXPECT_LE(size, c.atMost) << "limit " << c.limit << " taken " << c.taken;
        EXPECT_EQ(size % 200, 0u);
        // LocalSize gives back the size requested, not a rounded one.
        EXPECT_EQ(LocalSize(h), size);
        // The larger step before it really did not fit.
        EXPECT_EQ(LocalFree(h), 0);
        // At 16000 there is no larger step; below it, size + 200 is the step that failed just
        // before, tried again now that h is freed and the heap is as it was then.
        if (size < 16000) {
            EXPECT_EQ(LocalAlloc(LMEM_MOVEABLE, size + 200), 0) << "limit " << c.limit << " taken " << c.taken;
        }
    }
}

TEST_F(LocalHeapTest, ZeroInitAndPattern)
{
    const HLOCAL zeroed = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 500);
    const HLOCAL raw = LocalAlloc(LMEM_FIXED, 500);
    char* z = LocalLock(zeroed);
    char* r = LocalLock(raw);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::count(z, z + 500, 0), 500);
    EXPECT_LT(std::count(r, r + 500, 0), 500) << "memory not asked to be zeroed must not look zeroed";
    // Growing with LMEM_ZEROINIT zeroes only the new bytes.
    memset(z, 'q', 500);
    // Unlocked before growing, since a locked moveable block is not moved; the same handle comes
    // back, and the first 500 bytes keep their 'q's.
    LocalUnlock(zeroed);
    ASSERT_EQ(LocalReAlloc(zeroed, 800, LMEM_MOVEABLE | LMEM_ZEROINIT), zeroed);
    z = LocalLock(zeroed);
    EXPECT_EQ(std::count(z, z + 500, 'q'), 500);
    EXPECT_EQ(std::count(z + 500, z + 800, 0), 300);
    LocalUnlock(zeroed);
}

TEST_F(LocalHeapTest, FixedBlocksNeverMove)
{
    const HLOCAL h = LocalAlloc(LPTR, 2400);
    char* p = LocalLock(h);
    strcpy(p, "fixed strings");
    // Shrinking in place, as the fixed-string block does once it is filled.
    EXPECT_EQ(LocalReAlloc(h, 300, 0), h);
    EXPECT_EQ(LocalLock(h), p);
    EXPECT_STREQ(p, "fixed strings");
    EXPECT_EQ(LocalSize(h), 300);
    // Growing back within the room it had is in place; beyond it the block would have to move.
    EXPECT_EQ(LocalReAlloc(h, 2400, 0), h);
    EXPECT_EQ(LocalLock(h), p);
    // Flags 0 forbid moving, and 5000 exceeds the 2400 bytes the block was made with, so the
    // request is refused and the block stays where it was and as it was.
    EXPECT_EQ(LocalReAlloc(h, 5000, 0), 0);
    EXPECT_EQ(LocalSize(h), 2400) << "a refused ReAlloc leaves the block as it was";
    EXPECT_EQ(LocalHandle(p), h);
    // Unless the caller allows the move.
    EXPECT_EQ(LocalReAlloc(h, 5000, LMEM_MOVEABLE), h);
    p = LocalLock(h);
    EXPECT_STREQ(p, "fixed strings");
    EXPECT_EQ(LocalHandle(p), h);
}

TEST_F(LocalHeapTest, MoveableBlocksCountLocks)
{
    // LHND gives a moveable, zeroed block; two locks return the same address and raise the count
    // to 2, so the first unlock still reports a lock held.
    const HLOCAL h = LocalAlloc(LHND, 64);
    char* p = LocalLock(h);
    EXPECT_EQ(LocalLock(h), p);
    EXPECT_NE(LocalUnlock(h), 0) << "one lock remains";
    EXPECT_EQ(LocalReAlloc(h, 4000, 0), 0) << "a locked block does not move";
    EXPECT_EQ(LocalUnlock(h), 0) << "the count reached 0";
    EXPECT_EQ(LocalUnlock(h), 0) << "never below 0";
    strcpy(LocalLock(h), "moves");
    LocalUnlock(h);
    EXPECT_EQ(LocalReAlloc(h, 4000, 0), h) << "unlocked, it may move";
    EXPECT_STREQ(LocalLock(h), "moves");
    EXPECT_EQ(LocalSize(h), 4000);
    LocalUnlock(h);
}

TEST_F(LocalHeapTest, GrowthPastTheBudgetFails)
{
    // A 4000-byte budget: 1000 bytes fit, growing to 5000 is refused and leaves 1000, and growing
    // to 3000 succeeds.
    Win16TestSetLocalHeapLimit(4000);
    const HLOCAL h = LocalAlloc(LMEM_MOVEABLE, 1000);
    ASSERT_NE(h, 0);
    EXPECT_EQ(LocalReAlloc(h, 5000, LMEM_MOVEABLE), 0);
    EXPECT_EQ(LocalSize(h), 1000);
    EXPECT_EQ(LocalReAlloc(h, 3000, LMEM_MOVEABLE), h);
    // Shrinking returns room.
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 2000), 0);
    EXPECT_EQ(LocalReAlloc(h, 100, LMEM_MOVEABLE), h);
    EXPECT_NE(LocalAlloc(LMEM_FIXED, 2000), 0);
}

TEST_F(LocalHeapTest, FreeReportsBadHandles)
{
    const HLOCAL h = LocalAlloc(LMEM_FIXED, 10);
    EXPECT_EQ(LocalFree(h), 0);
    // LocalFree returns 0 on success and the handle itself on failure, so a freed handle, or
    // 0x7777 that was never handed out, comes back unchanged; other calls on them give null, 0 or
    // a refused ReAlloc.
    EXPECT_EQ(LocalFree(h), h) << "freed twice";
    EXPECT_EQ(LocalLock(h), nullptr);
    EXPECT_EQ(LocalSize(h), 0);
    EXPECT_EQ(LocalReAlloc(h, 20, LMEM_MOVEABLE), 0);
    EXPECT_EQ(LocalFree(0x7777), 0x7777);
    EXPECT_EQ(LocalHandle(nullptr), 0);
}

TEST_F(LocalHeapTest, ResetFreesEverythingAndRestoresTheBudget)
{
    Win16TestSetLocalHeapLimit(1000);
    const HLOCAL h = LocalAlloc(LMEM_FIXED, 900);
    ASSERT_NE(h, 0);
    Win16TestReset();
    EXPECT_EQ(LocalSize(h), 0);
    EXPECT_NE(LocalAlloc(LMEM_FIXED, 16000), 0);
}

TEST_F(LocalHeapTest, ModifyMakesAFixedBlockMoveable)
{
    const HLOCAL h = LocalAlloc(LMEM_FIXED, 16);
    // LMEM_MODIFY changes the flags only, so size 0 here does not shrink the block, which keeps
    // its 16 bytes.
    EXPECT_EQ(LocalReAlloc(h, 0, LMEM_MODIFY | LMEM_MOVEABLE), h);
    EXPECT_EQ(LocalSize(h), 16);
    EXPECT_EQ(LocalReAlloc(h, 8000, 0), h) << "now unlocked and moveable";
}

TEST(GlobalMemoryTest, AllocLockAndFree)
{
    Win16TestReset();
    const HGLOBAL h = GlobalAlloc(GHND, 100000);   // no 64 KB limit here
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalSize(h), 100000u);
    auto* p = static_cast<char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::count(p, p + 100000, 0), 100000);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_NE(GlobalUnlock(h), 0);
    EXPECT_EQ(GlobalReAlloc(h, 200000, 0), 0) << "locked: does not move";
    EXPECT_EQ(GlobalUnlock(h), 0);
    strcpy(p, "clipboard text");
    // Unlocked now, the block grows to 200000: the old text is kept, and GMEM_ZEROINIT zeroes the
    // 100000 bytes that were added.
    ASSERT_EQ(GlobalReAlloc(h, 200000, GMEM_ZEROINIT), h);
    p = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(p, "clipboard text");
    EXPECT_EQ(std::count(p + 100000, p + 200000, 0), 100000);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GlobalLock(h), nullptr);
}

// Both heaps count locks the same way: a moveable block's count stops at 255 instead of
// wrapping to 0 (which would let a locked block move), and a fixed block keeps no count.
TEST(GlobalMemoryTest, BothHeapsCountLocksAlike)
{
    struct Heap {
        const char* name;
        std::function<HANDLE(bool moveable)> alloc;
        std::function<void*(HANDLE)> lock;
        std::function<BOOL(HANDLE)> unlock;
    };
    const Heap heaps[] = {
        {"local", [](bool m) { return LocalAlloc(m ? LMEM_MOVEABLE : LMEM_FIXED, 16); },
         [](HANDLE h) -> void* { return LocalLock(h); }, [](HANDLE h) { return LocalUnlock(h); }},
        {"global", [](bool m) { return GlobalAlloc(m ? GMEM_MOVEABLE : GMEM_FIXED, 16); },
         [](HANDLE h) { return GlobalLock(h); }, [](HANDLE h) { return GlobalUnlock(h); }},
    };
    for (const Heap& heap : heaps) {
        SCOPED_TRACE(heap.name);
        Win16TestReset();
        const HANDLE moveable = heap.alloc(true);
        // 300 locks go past 255: a count that wrapped would stand at 300 - 256 = 44 and reach 0
        // after 44 unlocks, while one held at 255 gives 254 nonzero unlocks and 0 on the 255th.
        for (int i = 0; i < 300; ++i)
            ASSERT_NE(heap.lock(moveable), nullptr);
        for (int i = 0; i < 254; ++i)
            ASSERT_NE(heap.unlock(moveable), 0) << "unlock " << i + 1 << " of 255";
        EXPECT_EQ(heap.unlock(moveable), 0) << "the 255th unlock frees it";
        EXPECT_EQ(heap.unlock(moveable), 0) << "never below 0";

        const HANDLE fixed = heap.alloc(false);
        EXPECT_NE(heap.lock(fixed), nullptr);
        EXPECT_EQ(heap.unlock(fixed), 0) << "a fixed block is never counted as locked";
        EXPECT_EQ(heap.lock(0x7777), nullptr);
        EXPECT_EQ(heap.unlock(0x7777), 0);
    }
}

TEST(GlobalMemoryTest, LocalAndGlobalHandlesNeverMix)
{
    Win16TestReset();
    const HGLOBAL g = GlobalAlloc(GMEM_FIXED, 10);
    const HLOCAL l = LocalAlloc(LMEM_FIXED, 10);
    // Each heap reports the other heap's handle as unknown: its size reads 0, and a free returns
    // the handle as a failure; the reset then also drops the global block.
    EXPECT_NE(g, l);
    EXPECT_EQ(LocalSize(g), 0);
    EXPECT_EQ(GlobalSize(l), 0u);
    EXPECT_EQ(GlobalFree(l), l);
    EXPECT_EQ(LocalFree(g), g);
    Win16TestReset();
    EXPECT_EQ(GlobalSize(g), 0u);
}

} // namespace
