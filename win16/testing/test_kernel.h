// Test support: KERNEL.
#pragma once

void Win16TestSetTimeOfDay(INT16 hour, INT16 minute, INT16 second);   // hour -1: the real clock
void Win16TestSetVersion(WORD version);                               // 0: the normal rule
void Win16TestSetLocalHeapLimit(UINT bytes);                          // 0: the classic 64 KB
// The seam that every file write goes through: the nth write from now fails (1 = the next);
// with shortBy > 0 it writes all but shortBy bytes and reports the short count. 0 turns it off.
// It fires once. Writes are _lwrite calls (one of 0 bytes, a cut, counts too) and the 4 KB
// pieces of a replaced file (Win16SaveFile, profile files); the flush and the rename of a
// replace, and each copy of a replace in place, count too.
void Win16TestFailWrite(INT16 nth, UINT shortBy = 0);
// The disk fills up at the nth write from now: it and every later write fail with nothing
// written (ENOSPC), until Win16TestFailWrite(0); cutting a file shorter still works.
// _lcopy, _lcommit and _lrename count as writes too.
void Win16TestFillDisk(INT16 nth);
UINT Win16TestWriteCount();
// A test's flushes are counted but not made (the disk's wait is no part of what a test checks);
// a test of the flush itself turns real ones on. Off again at the reset.
void Win16TestRealFlushes(BOOL on);
UINT Win16TestFlushCount();                                           // flushes since the reset                                           // writes since the reset
INT16 Win16TestOpenFileCount();                                       // files the program holds open
// The file service's seams: the temporary file beside a target cannot be made (error, as
// an unwritable folder gives EACCES), and owner and group cannot be carried over (error, as
// for an ordinary user: EPERM). 0 turns each off.
void Win16TestFailTempFile(int error);
void Win16TestFailChown(int error);
