// The registration database tests' fixture: a fresh layer and a temporary Windows directory
// that holds the database, with helpers that read the whole tree back through the calls.
#pragma once

#include "support/temp_dir_test.h"

#include <string>

class RegistryTest : public TempDirTest {
protected:
    std::string Database() const { return WinDir() + "REG.DAT"; }

    // Sets a value under the root, failing the test when the call fails.
    static void Set(const char* path, const char* value);
    // The value under the root, or "error N".
    static std::string Query(const char* path, HKEY hkey = HKEY_CLASSES_ROOT);
    // Every key under the root in enumeration order, one "path=value" line each.
    static std::string Dump();
};
