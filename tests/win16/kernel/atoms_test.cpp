// Atom tables: case-insensitive names, reference counts, integer atoms, two tables.
#include "kernel_fixture.h"

#include <cstring>

namespace {

class AtomsTest : public KernelTest {};

// One atom table's four calls side by side, so each test runs the same checks against both the
// local and the global table.
struct AtomCalls {
    ATOM (*add)(LPCSTR);
    ATOM (*find)(LPCSTR);
    ATOM (*del)(ATOM);
    UINT (*name)(ATOM, LPSTR, INT16);
    const char* which;
};

const AtomCalls kTables[] = {
    {AddAtom, FindAtom, DeleteAtom, GetAtomName, "local"},
    {GlobalAddAtom, GlobalFindAtom, GlobalDeleteAtom, GlobalGetAtomName, "global"},
};

// A string atom is 0xC000 or above. Adding the same name again in any case returns the same atom
// and adds a reference, while finding it adds none.
TEST_F(AtomsTest, StringAtomsCountReferences)
{
    for (const auto& t : kTables) {
        const ATOM a = t.add("PelmClass");
        EXPECT_GE(a, 0xC000) << t.which;
        EXPECT_EQ(t.add("PELMCLASS"), a) << t.which;
        EXPECT_EQ(t.find("pelmclass"), a) << t.which;
        char buf[32];
        // GetAtomName returns the length without the terminator and keeps the spelling first
        // added; a 5-byte buffer cuts it to 4 characters.
        EXPECT_EQ(t.name(a, buf, sizeof buf), 9u) << t.which;
        EXPECT_STREQ(buf, "PelmClass") << "the first spelling is kept";
        EXPECT_EQ(t.name(a, buf, 5), 4u);
        EXPECT_STREQ(buf, "Pelm");
        // Two adds need two deletes, and each delete that succeeds returns 0. A delete of an atom
        // that is already gone returns the atom itself.
        EXPECT_EQ(t.del(a), 0) << t.which;
        EXPECT_EQ(t.find("PelmClass"), a) << "one reference left";
        EXPECT_EQ(t.del(a), 0) << t.which;
        EXPECT_EQ(t.find("PelmClass"), 0) << t.which;
        EXPECT_EQ(t.del(a), a) << "no longer there";
        EXPECT_EQ(t.name(a, buf, sizeof buf), 0u);
    }
}

TEST_F(AtomsTest, IntegerAtoms)
{
    struct Case {
        LPCSTR name;
        ATOM atom;
    };
    // "#n" and MAKEINTRESOURCE(n) give the atom n itself for 1 to 0xBFFF (49151). The value 0, and
    // 0xC000 (49152) where string atoms begin, give 0.
    const Case cases[] = {
        {"#123", 123}, {"#1", 1}, {"#49151", 0xBFFF}, {"#49152", 0}, {"#0", 0},
        {MAKEINTRESOURCE(77), 77}, {MAKEINTRESOURCE(0xC000), 0},
    };
    for (const auto& t : kTables)
        for (const auto& c : cases) {
            EXPECT_EQ(t.add(c.name), c.atom) << t.which;
            EXPECT_EQ(t.find(c.name), c.atom) << t.which;
        }
    char buf[16];
    // An integer atom's name is its number written back as "#123", 4 characters long.
    EXPECT_EQ(GetAtomName(123, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "#123");
    EXPECT_EQ(DeleteAtom(123), 0);
    // Not all digits: an ordinary name.
    const ATOM named = AddAtom("#12a");
    EXPECT_GE(named, 0xC000);
}

TEST_F(AtomsTest, BadNames)
{
    EXPECT_EQ(AddAtom(""), 0);
    EXPECT_EQ(AddAtom(nullptr), 0);
    // An empty name, a null name and a name of 256 characters all fail with 0; 255 characters is
    // still accepted.
    EXPECT_EQ(AddAtom(std::string(256, 'n').c_str()), 0);
    EXPECT_NE(AddAtom(std::string(255, 'n').c_str()), 0);
    EXPECT_EQ(FindAtom("never added"), 0);
}

TEST_F(AtomsTest, TablesAreSeparateAndResetClearsThem)
{
    const ATOM local = AddAtom("Document");
    EXPECT_EQ(GlobalFindAtom("Document"), 0);
    const ATOM global = GlobalAddAtom("Document");
    EXPECT_NE(global, 0);
    EXPECT_EQ(FindAtom("Document"), local);
    // Win16TestReset empties both the local and the global table.
    Win16TestReset();
    EXPECT_EQ(FindAtom("Document"), 0);
    EXPECT_EQ(GlobalFindAtom("Document"), 0);
}

TEST_F(AtomsTest, DistinctNamesGetDistinctAtoms)
{
    const ATOM a = GlobalAddAtom("a.pel");
    const ATOM b = GlobalAddAtom("b.pel");
    EXPECT_NE(a, b);
    char buf[16];
    GlobalGetAtomName(b, buf, sizeof buf);
    EXPECT_STREQ(buf, "b.pel");
}

} // namespace
