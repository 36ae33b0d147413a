// What every fuzz target shares: Pelm started once, hidden, on the offscreen platform with the
// layer in test mode (modal things never wait), in a temporary folder of its own.
#pragma once

#include "win16/testing/win16test.h"
#include "shell/shell.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Starts Qt and the layer, registers the program and, when `withWindows`, creates its windows
// as a start would. Call once, from LLVMFuzzerInitialize.
void StartFuzzedPelm(bool withWindows);
// Ends every window and record of the running program and starts it again, hidden, with this
// command line; false when the start failed.
bool RestartFuzzedPelm(const char* commandLine);
// Back to the state after the start: no message boxes recorded, no write fault armed,
// nothing queued.
void SettleFuzzedPelm();

std::string FuzzProgramDir();   // holds PELM.DAT, PELM.ADD and documents
std::string FuzzWindowsDir();   // holds PELM.INI
void WriteWholeFile(const std::string& path, const uint8_t* data, size_t size);
std::string ReadWholeFile(const std::string& path);

// Reads an input a piece at a time: numbers and strings, zeros once it is used up.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
    // Up to `limit` bytes, ending at a zero byte or the input's end.
    std::string Text(size_t limit);
    // Everything that is left.
    std::string Rest() { std::string s(reinterpret_cast<const char*>(p_), size_t(end_ - p_)); p_ = end_; return s; }
    bool Empty() const { return p_ >= end_; }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};
