// The registration database calls: results and error codes, names without case, default
// values, handles, enumeration order and the deletion of a subtree.
#include "registry_fixture.h"

#include <functional>

namespace {

// Checks the registry calls against a small tree that SetUp writes before every test: PelmClass
// with a value, a server key four levels down whose two missing parents are made with empty
// values, and .PEL. Tests go through the fixture's Set, Query and Dump helpers, and call the
// functions directly where a handle, a buffer size or an error code matters. Several tests compare
// Dump output before and after a call to show that it left the database unchanged.
class KeysTest : public RegistryTest {
protected:
    // The fixture's own SetUp runs first, then these three sets; the root then has exactly two
    // subkeys, PelmClass and .PEL, in that order.
    void SetUp() override
    {
        RegistryTest::SetUp();
        Set("PelmClass", "Pelm Quote");
        Set("PelmClass\\protocol\\StdFileEditing\\server", "/opt/pelm/pelm");
        Set(".PEL", "PelmClass");
    }
};

TEST_F(KeysTest, QueryValueByPath)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // Case never matters in a name, and a key made only as a parent reads as an empty value. An
    // empty or null path means the key the handle names, while an empty name before, between or
    // after separators fails like a missing key.
    const Case cases[] = {
        {"PelmClass", "Pelm Quote"},
        {"pELMcLASS", "Pelm Quote"},                                 // names compare without case
        {"PELMCLASS\\PROTOCOL\\stdfileediting\\Server", "/opt/pelm/pelm"},
        {"PelmClass\\protocol", ""},                                 // a key never set reads empty
        {".pel", "PelmClass"},
        {"", ""},                                                    // the root itself
        {nullptr, ""},
        {"Missing", "error 2"},
        {"PelmClass\\Missing", "error 2"},
        {"PelmClass\\protocol\\StdFileEditing\\server\\deeper", "error 2"},
        {"\\PelmClass", "error 2"},                                  // empty names in a path
        {"PelmClass\\", "error 2"},
        {"PelmClass\\\\protocol", "error 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Query(c.path), c.expected) << (c.path ? c.path : "(null)");
}

TEST_F(KeysTest, QueryValueSizes)
{
    char buffer[16];
    memset(buffer, 'x', sizeof buffer);
    // A cb of 5 allows four characters and the terminator: the call writes "Pelm\0", leaves the
    // sixth byte as 'x' and keeps cb at 5.
    LONG cb = 5;
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "PelmClass", buffer, &cb), ERROR_SUCCESS);
    EXPECT_EQ(std::string(buffer, 6), std::string("Pelm\0x", 6)) << "cut to the buffer, terminated";
    EXPECT_EQ(cb, 5);

    cb = 0;
    // 11 is "Pelm Quote" (10 characters) plus its terminator.
    EXPECT_EQ(RegQueryValue(HKEY_CLASSES_ROOT, "PelmClass", nullptr, &cb), ERROR_SUCCESS);
    EXPECT_EQ(cb, 11) << "no buffer: the size needed";
}

TEST_F(KeysTest, ErrorCodes)
{
    HKEY h = 0;
    char buffer[64];
    LONG cb = sizeof buffer;
    // A handle that no call returned.
    const HKEY bogus = 0x7777;
    struct Case {
        const char* what;
        std::function<LONG()> call;
        LONG expected;
    };
    // The root has two subkeys, so enumeration index 2 is just past the end. Type 3 is not REG_SZ,
    // and closing the root succeeds although it was never opened.
    const Case cases[] = {
        {"open, no result", [&] { return RegOpenKey(HKEY_CLASSES_ROOT, "PelmClass", nullptr); }, ERROR_INVALID_PARAMETER},
        {"open, missing", [&] { return RegOpenKey(HKEY_CLASSES_ROOT, "Missing", &h); }, ERROR_BADKEY},
        {"open, bad handle", [&] { return RegOpenKey(bogus, nullptr, &h); }, ERROR_BADKEY},
        {"create, no result", [&] { return RegCreateKey(HKEY_CLASSES_ROOT, "New", nullptr); }, ERROR_INVALID_PARAMETER},
        {"create, empty name", [&] { return RegCreateKey(HKEY_CLASSES_ROOT, "a\\\\b", &h); }, ERROR_BADKEY},
        {"create, bad handle", [&] { return RegCreateKey(bogus, "a", &h); }, ERROR_BADKEY},
        {"set, not a string", [&] { return RegSetValue(HKEY_CLASSES_ROOT, "a", 3, "x", 2); }, ERROR_INVALID_PARAMETER},
        {"set, no value", [&] { return RegSetValue(HKEY_CLASSES_ROOT, "a", REG_SZ, nullptr, 0); }, ERROR_INVALID_PARAMETER},
        {"set, bad handle", [&] { return RegSetValue(bogus, "a", REG_SZ, "x", 2); }, ERROR_BADKEY},
        {"set, trailing separator", [&] { return RegSetValue(HKEY_CLASSES_ROOT, "a\\", REG_SZ, "x", 2); }, ERROR_BADKEY},
        {"query, no size", [&] { return RegQueryValue(HKEY_CLASSES_ROOT, "PelmClass", buffer, nullptr); }, ERROR_INVALID_PARAMETER},
        {"query, bad handle", [&] { return RegQueryValue(bogus, nullptr, buffer, &cb); }, ERROR_BADKEY},
        {"enum, no buffer", [&] { return RegEnumKey(HKEY_CLASSES_ROOT, 0, nullptr, 10); }, ERROR_INVALID_PARAMETER},
        {"enum, size 0", [&] { return RegEnumKey(HKEY_CLASSES_ROOT, 0, buffer, 0); }, ERROR_INVALID_PARAMETER},
        {"enum, past the end", [&] { return RegEnumKey(HKEY_CLASSES_ROOT, 2, buffer, sizeof buffer); }, ERROR_NO_MORE_ITEMS},
        {"enum, bad handle", [&] { return RegEnumKey(bogus, 0, buffer, sizeof buffer); }, ERROR_BADKEY},
        {"delete, missing", [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, "Missing"); }, ERROR_BADKEY},
        {"delete, the root", [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, ""); }, ERROR_ACCESS_DENIED},
        {"delete, the root (null)", [&] { return RegDeleteKey(HKEY_CLASSES_ROOT, nullptr); }, ERROR_ACCESS_DENIED},
        {"delete, bad handle", [&] { return RegDeleteKey(bogus, "a"); }, ERROR_BADKEY},
        {"close, bad handle", [&] { return RegCloseKey(bogus); }, ERROR_BADKEY},
        {"close, the root", [&] { return RegCloseKey(HKEY_CLASSES_ROOT); }, ERROR_SUCCESS},
    };
    // Taken before the calls, so one comparison after them covers every case.
    const std::string before = Dump();
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
    EXPECT_EQ(Dump(), before) << "no failed call changes the database";
}

TEST_F(KeysTest, HandlesNameKeysRelativeToThem)
{
    HKEY pelm = 0, protocol = 0, made = 0;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "pelmclass", &pelm), ERROR_SUCCESS);
    // Opened handles are numbered above the root's.
    EXPECT_GT(pelm, HKEY_CLASSES_ROOT);
    EXPECT_EQ(Query(nullptr, pelm), "Pelm Quote");
    EXPECT_EQ(Query("PROTOCOL\\StdFileEditing\\server", pelm), "/opt/pelm/pelm");

    ASSERT_EQ(RegOpenKey(pelm, "protocol", &protocol), ERROR_SUCCESS);
    // Each open returns a new handle, and a path is taken relative to the handle it is given with:
    // StdExecute\server is made under PelmClass\protocol.
    EXPECT_NE(protocol, pelm);
    ASSERT_EQ(RegCreateKey(protocol, "StdExecute\\server", &made), ERROR_SUCCESS);
    // A null subkey sets the value of the key the handle names; 7 is /bin/x plus its terminator.
    EXPECT_EQ(RegSetValue(made, nullptr, REG_SZ, "/bin/x", 7), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValue(protocol, "StdExecute", REG_SZ, "exec", 5), ERROR_SUCCESS);
    EXPECT_EQ(Query("PelmClass\\protocol\\StdExecute\\server"), "/bin/x");
    EXPECT_EQ(Query("PelmClass\\protocol\\StdExecute"), "exec");

    // An empty subkey opens the key itself, as a handle of its own.
    HKEY again = 0;
    ASSERT_EQ(RegOpenKey(pelm, "", &again), ERROR_SUCCESS);
    EXPECT_NE(again, pelm);
    EXPECT_EQ(RegCloseKey(again), ERROR_SUCCESS);
    EXPECT_EQ(Query(nullptr, pelm), "Pelm Quote") << "closing one handle leaves the other";

    // Closing frees a handle, so a second close and a query through it both fail.
    for (HKEY h : {made, protocol, pelm}) {
        EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
        EXPECT_EQ(RegCloseKey(h), ERROR_BADKEY) << "closed twice";
        EXPECT_EQ(Query(nullptr, h), "error 2") << "used after closing";
    }
}

TEST_F(KeysTest, AHandleWhoseKeyWasDeletedFindsNothing)
{
    HKEY protocol = 0;
    // The handle outlives its key: after the parent's subtree is deleted, reading, enumerating and
    // reopening through it all fail, but closing it still succeeds.
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "PelmClass\\protocol", &protocol), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "PelmClass"), ERROR_SUCCESS);
    char name[32];
    HKEY h = 0;
    EXPECT_EQ(Query(nullptr, protocol), "error 2");
    EXPECT_EQ(RegEnumKey(protocol, 0, name, sizeof name), ERROR_BADKEY);
    EXPECT_EQ(RegOpenKey(protocol, nullptr, &h), ERROR_BADKEY);
    // Creating below it does not bring the deleted key back.
    EXPECT_EQ(RegCreateKey(protocol, "StdFileEditing", &h), ERROR_BADKEY);
    EXPECT_EQ(RegSetValue(protocol, "StdFileEditing", REG_SZ, "x", 2), ERROR_BADKEY);
    EXPECT_EQ(Query("PelmClass"), "error 2");
    EXPECT_EQ(RegCloseKey(protocol), ERROR_SUCCESS);
}

TEST_F(KeysTest, CreateAndSetMakeMissingKeysAndKeepExistingSpelling)
{
    HKEY h = 0;
    // Four of the five names already exist with other case: they are found, not duplicated, and
    // keep the spelling they were made with; only verb and 0 are new.
    ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "PELMCLASS\\Protocol\\StdFileEditing\\verb\\0", &h), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValue(h, "", REG_SZ, "Edit", 99), ERROR_SUCCESS) << "the length given is not used";
    ASSERT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    Set("pelmclass", "Renamed");
    Set("New\\Deep\\Key", "");
    // New keys are listed after their existing siblings: verb follows server, and the New chain
    // follows .PEL.
    EXPECT_EQ(Dump(),
              "PelmClass=Renamed\n"
              "PelmClass\\protocol=\n"
              "PelmClass\\protocol\\StdFileEditing=\n"
              "PelmClass\\protocol\\StdFileEditing\\server=/opt/pelm/pelm\n"
              "PelmClass\\protocol\\StdFileEditing\\verb=\n"
              "PelmClass\\protocol\\StdFileEditing\\verb\\0=Edit\n"
              ".PEL=PelmClass\n"
              "New=\n"
              "New\\Deep=\n"
              "New\\Deep\\Key=\n");

    // Creating a key that exists saves nothing: a save would fail here.
    Win16TestFailWrite(1);
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "pelmclass\\PROTOCOL", &h), ERROR_SUCCESS);
    EXPECT_EQ(Query(nullptr, h), "");
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
    // Setting .PEL to the value it already holds also succeeds without a save; 10 is PelmClass
    // plus its terminator.
    EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, ".pel", REG_SZ, "PelmClass", 10), ERROR_SUCCESS) << "same value";
    Win16TestFailWrite(0);
}

TEST_F(KeysTest, EnumerationFollowsCreationOrder)
{
    Set("Order\\c", "1");
    Set("Order\\a", "2");
    Set("Order\\B", "3");
    Set("Order\\a", "changed");             // a new value keeps the place
    Set("Order\\c\\child", "4");
    // Deleting C takes its child with it. Setting C again makes a new key at the end of Order's
    // list, so the order becomes a, B, C.
    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "order\\C"), ERROR_SUCCESS);
    Set("Order\\C", "again");              // a key made anew comes last
    HKEY order = 0;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "Order", &order), ERROR_SUCCESS);
    const char* const expected[] = {"a", "B", "C"};
    char name[32];
    for (DWORD i = 0; i < 3; ++i) {
        ASSERT_EQ(RegEnumKey(order, i, name, sizeof name), ERROR_SUCCESS) << i;
        EXPECT_STREQ(name, expected[i]);
    }
    EXPECT_EQ(RegEnumKey(order, 3, name, sizeof name), ERROR_NO_MORE_ITEMS);
    // Any index at or past the count, even the largest DWORD, reports no more items.
    EXPECT_EQ(RegEnumKey(order, 0xFFFFFFFF, name, sizeof name), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(Query("Order\\C\\child"), "error 2") << "the old key's children went with it";

    // A name longer than the buffer is cut to fit.
    ASSERT_EQ(RegEnumKey(HKEY_CLASSES_ROOT, 0, name, 5), ERROR_SUCCESS);
    // A buffer of 5 takes four characters of the root's first subkey, PelmClass, and the
    // terminator.
    EXPECT_STREQ(name, "Pelm");
    EXPECT_EQ(RegCloseKey(order), ERROR_SUCCESS);
}

TEST_F(KeysTest, DeleteTakesTheWholeSubtree)
{
    Set("PelmClass\\protocol\\StdFileEditing\\verb\\0", "Edit");
    Set("PelmClass\\protocol\\StdExecute\\server", "/opt/pelm/pelm");
    // PelmClassic begins with the same characters as PelmClass, so the delete below must match
    // whole names and leave it.
    Set("PelmClassic", "a neighbour with a longer name");
    HKEY protocol = 0;
    ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "PelmClass\\protocol", &protocol), ERROR_SUCCESS);
    // Through a handle: the subkey, then the handle's own key.
    EXPECT_EQ(RegDeleteKey(protocol, "stdexecute"), ERROR_SUCCESS);
    EXPECT_EQ(Query("PelmClass\\protocol\\StdExecute\\server"), "error 2");
    EXPECT_EQ(Query("PelmClass\\protocol\\StdFileEditing\\verb\\0"), "Edit");
    // A null subkey deletes the key the handle names and everything below it. The handle stays
    // open but names nothing, so a second delete fails.
    EXPECT_EQ(RegDeleteKey(protocol, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(protocol, nullptr), ERROR_BADKEY) << "deleted already";
    EXPECT_EQ(RegCloseKey(protocol), ERROR_SUCCESS);
    // PelmClass remains with its value but no subkeys, and its neighbour is untouched.
    EXPECT_EQ(Dump(), "PelmClass=Pelm Quote\n.PEL=PelmClass\nPelmClassic=a neighbour with a longer name\n");

    ASSERT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "PELMCLASS"), ERROR_SUCCESS);
    // Made again after the delete, PelmClass goes to the end of the root's list.
    Set("PelmClass", "");
    EXPECT_EQ(Dump(), ".PEL=PelmClass\nPelmClassic=a neighbour with a longer name\nPelmClass=\n")
        << "made anew: empty, nothing below it";
}

} // namespace
