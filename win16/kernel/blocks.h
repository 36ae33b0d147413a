// The handle table behind the local heap and global memory. Private to win16/kernel.
#pragma once

#include "win16/win16.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>

// Blocks keep the classic rules: a fixed block never moves; a moveable block moves only
// while it is not locked, unless the caller allows it with the MOVEABLE flag of ReAlloc.
// Handles come from one parity (local even, global odd) so the two kinds never mix, and a
// freed handle is not handed out again until the counter wraps.
class BlockTable {
public:
    struct Block {
        char* data = nullptr;
        DWORD size = 0;
        DWORD capacity = 0;
        bool moveable = false;
        BYTE locks = 0;
    };

    explicit BlockTable(HANDLE first) : first_(first), next_(first) {}
    ~BlockTable() { Clear(); }

    HANDLE Alloc(bool moveable, bool zero, DWORD bytes)
    {
        const HANDLE h = FreeHandle();
        if (!h)
            return 0;
        Block b;
        b.capacity = bytes ? bytes : 1;
        b.data = static_cast<char*>(malloc(b.capacity));
        if (!b.data)
            return 0;
        // Memory that is not asked to be zeroed holds a pattern, never leftovers that
        // look like valid data.
        memset(b.data, zero ? 0 : 0xCC, b.capacity);
        b.size = bytes;
        b.moveable = moveable;
        blocks_.emplace(h, b);
        return h;
    }

    Block* Find(HANDLE h)
    {
        auto it = blocks_.find(h);
        return it == blocks_.end() ? nullptr : &it->second;
    }

    // Lock: the block's memory (null for an unknown handle); a moveable block counts the lock,
    // up to 255. Unlock: true while the block stays locked; false when the count reaches 0,
    // and for fixed, unlocked and unknown blocks.
    char* Lock(HANDLE h)
    {
        Block* b = Find(h);
        if (!b)
            return nullptr;
        if (b->moveable && b->locks < 255)
            ++b->locks;
        return b->data;
    }

    bool Unlock(HANDLE h)
    {
        Block* b = Find(h);
        if (!b || !b->moveable || b->locks == 0)
            return false;
        --b->locks;
        return b->locks != 0;
    }

    // Resizes; false leaves the block as it was.
    bool Resize(Block& b, DWORD bytes, bool mayMove, bool zero)
    {
        if (bytes > b.capacity) {
            if (!(mayMove || (b.moveable && b.locks == 0)))
                return false;
            char* moved = static_cast<char*>(malloc(bytes));
            if (!moved)
                return false;
            memcpy(moved, b.data, b.size);
            memset(moved + b.size, 0xCC, bytes - b.size);
            free(b.data);
            b.data = moved;
            b.capacity = bytes;
        }
        if (bytes > b.size && zero)
            memset(b.data + b.size, 0, bytes - b.size);
        b.size = bytes;
        return true;
    }

    bool Free(HANDLE h)
    {
        auto it = blocks_.find(h);
        if (it == blocks_.end())
            return false;
        free(it->second.data);
        blocks_.erase(it);
        return true;
    }

    HANDLE FromPointer(const void* p) const
    {
        if (!p)
            return 0;
        for (const auto& [h, b] : blocks_)
            if (b.data == p)
                return h;
        return 0;
    }

    const std::unordered_map<HANDLE, Block>& Blocks() const { return blocks_; }

    void Clear()
    {
        for (auto& [h, b] : blocks_)
            free(b.data);
        blocks_.clear();
        next_ = first_;
    }

private:
    HANDLE FreeHandle()
    {
        for (unsigned tries = 0; tries < 0x8000u; ++tries) {
            const HANDLE h = next_;
            next_ = static_cast<HANDLE>(next_ + 2);
            if (next_ < first_)   // wrapped
                next_ = first_;
            if (h && !blocks_.count(h))
                return h;
        }
        return 0;
    }

    HANDLE first_;
    HANDLE next_;
    std::unordered_map<HANDLE, Block> blocks_;
};
