// Fails every write of an operation in turn, in each way a write can fail, so that a table can
// check what the files are afterwards.
#pragma once

#include "win16/testing/win16test.h"

#include <functional>
#include <string>

// Outright (nothing written), short by some bytes, or on a disk that is full from then on.
struct WriteFault {
    const char* name;
    UINT shortBy;
    bool diskFull;
};
inline const WriteFault kWriteFaults[] = {{"outright", 0, false}, {"short", 5, false}, {"disk full", 0, true}};

// One round: the fault, the write that fails (0: none), the writes of the undisturbed
// operation, and a description for messages.
struct WriteRound {
    const WriteFault& fault;
    INT16 nth;
    UINT writes;
    std::string where;
};

// Runs the operation once undisturbed (nth 0) to count its writes, then for each fault once
// for every write from the first to the last, that write failing. `prepare` puts the files
// back before each round; `check` gets the round. Returns the writes of the undisturbed
// operation.
inline UINT ForEachWriteFault(const std::function<void()>& prepare, const std::function<void()>& operate,
                              const std::function<void(const WriteRound& round)>& check)
{
    UINT writes = 0;
    for (const WriteFault& fault : kWriteFaults) {
        for (INT16 nth = 0; nth == 0 || nth <= INT16(writes); ++nth) {
            prepare();
            const UINT before = Win16TestWriteCount();
            if (nth && fault.diskFull)
                Win16TestFillDisk(nth);
            else if (nth)
                Win16TestFailWrite(nth, fault.shortBy);
            operate();
            Win16TestFailWrite(0);
            if (nth == 0)
                writes = Win16TestWriteCount() - before;
            check(WriteRound{fault, nth, writes,
                             std::string(fault.name) + " at write " + std::to_string(nth) + " of " + std::to_string(writes)});
        }
    }
    return writes;
}

// The same for a check that needs only the round's number and description.
inline UINT ForEachWriteFault(const std::function<void()>& prepare, const std::function<void()>& operate,
                              const std::function<void(INT16 nth, const std::string& where)>& check)
{
    return ForEachWriteFault(prepare, operate, [&](const WriteRound& round) { check(round.nth, round.where); });
}
