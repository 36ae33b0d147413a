/*
 * Implements the registry fixture's helpers on the registration calls. Set writes a string value
 * under HKEY_CLASSES_ROOT and fails the test on error. Query reads a value back and checks the
 * size it reports. Dump walks the tree recursively into path=value lines.
 */
#include "registry_fixture.h"

#include <cstring>

namespace {

void DumpKey(HKEY hkey, const std::string& path, std::string* out)
{
    char name[256];
    // Enumeration stops at the first index that doesn't return ERROR_SUCCESS, so an empty key adds
    // nothing. Each child's line comes before its own children's lines, which gives a depth-first
    // listing.
    for (DWORD i = 0; RegEnumKey(hkey, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        const std::string childPath = path.empty() ? name : path + "\\" + name;
        char value[512];
        LONG cb = sizeof value;
        if (RegQueryValue(hkey, name, value, &cb) != ERROR_SUCCESS)
            strcpy(value, "<unreadable>");
        *out += childPath + "=" + value + "\n";
        HKEY child = 0;
        if (RegOpenKey(hkey, name, &child) == ERROR_SUCCESS) {
            DumpKey(child, childPath, out);
            RegCloseKey(child);
        }
    }
}

} // namespace

void RegistryTest::Set(const char* path, const char* value)
{
    ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, path, REG_SZ, value, strlen(value) + 1), ERROR_SUCCESS) << path;
}

std::string RegistryTest::Query(const char* path, HKEY hkey)
{
    char value[512];
    LONG cb = sizeof value;
    const LONG error = RegQueryValue(hkey, path, value, &cb);
    if (error != ERROR_SUCCESS)
        return "error " + std::to_string(error);
    EXPECT_EQ(cb, static_cast<LONG>(strlen(value) + 1)) << "the size copied counts the terminator";
    return value;
}

std::string RegistryTest::Dump()
{
    std::string out;
    DumpKey(HKEY_CLASSES_ROOT, std::string(), &out);
    return out;
}
