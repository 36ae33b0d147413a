// Atom tables: the instance's local one and the global one. Names compare without regard
// to case; string atoms count their references; "#123" and MAKEINTATOM(123) are integer
// atoms, which need no table.
#include "win16/kernel/kernel_private.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Atoms from 0xC000 up name strings kept in a table; values below that are integer atoms.
constexpr ATOM kFirstStringAtom = 0xC000;
constexpr size_t kMaxName = 255;

class AtomTable {
public:
    // Integer atoms return straight away and are never stored. A name already present, compared
    // without case, gains a reference and keeps its first spelling. Otherwise the lowest free
    // value from 0xC000 up is taken, and 0 is returned when all are used.
    ATOM Add(LPCSTR name)
    {
        ATOM integer = 0;
        if (IntegerAtom(name, &integer))
            return integer;
        if (!Valid(name))
            return 0;
        if (const ATOM a = Lookup(name)) {
            ++atoms_[a].refs;
            return a;
        }
        for (unsigned a = kFirstStringAtom; a <= 0xFFFF; ++a)
            if (!atoms_.count(static_cast<ATOM>(a))) {
                atoms_[static_cast<ATOM>(a)] = Entry{name, 1};
                return static_cast<ATOM>(a);
            }
        return 0;
    }

    // Find never changes a reference count.
    ATOM Find(LPCSTR name) const
    {
        ATOM integer = 0;
        if (IntegerAtom(name, &integer))
            return integer;
        return Valid(name) ? Lookup(name) : 0;
    }

    // 0 on success, the atom when it is not in the table.
    ATOM Delete(ATOM atom)
    {
        // Deleting an integer atom always succeeds.
        if (atom != 0 && atom < kFirstStringAtom)
            return 0;
        auto it = atoms_.find(atom);
        if (it == atoms_.end())
            return atom;
        // An entry leaves the table only when its last reference is deleted.
        if (--it->second.refs == 0)
            atoms_.erase(it);
        return 0;
    }

    // The result counts copied characters without the terminator. For example, atom 123 with
    // cchMax 3 gives "#1" and returns 2.
    UINT Name(ATOM atom, LPSTR buffer, INT16 cchMax) const
    {
        std::string name;
        if (atom == 0 || !buffer || cchMax <= 0)
            return 0;
        if (atom < kFirstStringAtom) {
            // Formatted whole: GCC 12 sees an overlap in "#" + std::to_string() that is not there.
            char number[8];
            snprintf(number, sizeof(number), "#%u", static_cast<unsigned>(atom));
            name = number;
        } else {
            auto it = atoms_.find(atom);
            // An unknown string atom leaves an empty buffer and returns 0.
            if (it == atoms_.end()) {
                buffer[0] = 0;
                return 0;
            }
            name = it->second.name;
        }
        const size_t n = std::min(name.size(), static_cast<size_t>(cchMax - 1));
        memcpy(buffer, name.data(), n);
        buffer[n] = 0;
        return static_cast<UINT>(n);
    }

    void Clear() { atoms_.clear(); }

private:
    struct Entry {
        std::string name;
        unsigned refs = 0;
    };

    // MAKEINTATOM(n), or "#n" with decimal digits only; n from 1 to 0xBFFF.
    static bool IntegerAtom(LPCSTR name, ATOM* atom)
    {
        if (IS_INTRESOURCE(name)) {
            const auto n = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
            *atom = n < kFirstStringAtom ? n : 0;
            return true;
        }
        // A lone "#" is not an integer atom and is treated as an ordinary name.
        if (name[0] != '#' || !name[1])
            return false;
        unsigned long n = 0;
        for (const char* p = name + 1; *p; ++p) {
            if (*p < '0' || *p > '9')
                return false;
            n = n * 10 + static_cast<unsigned long>(*p - '0');
            // Saturating keeps long digit strings from overflowing. "#0" and "#49152" both give 0.
            if (n >= kFirstStringAtom)
                n = kFirstStringAtom;
        }
        *atom = n < kFirstStringAtom ? static_cast<ATOM>(n) : 0;
        return true;
    }

    static bool Valid(LPCSTR name) { return name && *name && strlen(name) <= kMaxName; }

    ATOM Lookup(LPCSTR name) const
    {
        // Lookup is a linear scan using the kernel's Windows-1252 case table.
        for (const auto& [a, e] : atoms_)
            if (KernelEqualNoCase(e.name.c_str(), name))
                return a;
        return 0;
    }

    std::map<ATOM, Entry> atoms_;
};

// The local and global tables follow the same rules and share nothing.
AtomTable localAtoms, globalAtoms;

} // namespace

ATOM AddAtom(LPCSTR name) { return localAtoms.Add(name); }
ATOM FindAtom(LPCSTR name) { return localAtoms.Find(name); }
ATOM DeleteAtom(ATOM atom) { return localAtoms.Delete(atom); }
UINT GetAtomName(ATOM atom, LPSTR buffer, INT16 cchMax) { return localAtoms.Name(atom, buffer, cchMax); }
ATOM GlobalAddAtom(LPCSTR name) { return globalAtoms.Add(name); }
ATOM GlobalFindAtom(LPCSTR name) { return globalAtoms.Find(name); }
ATOM GlobalDeleteAtom(ATOM atom) { return globalAtoms.Delete(atom); }
UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, INT16 cchMax) { return globalAtoms.Name(atom, buffer, cchMax); }

// Every string atom is dropped, whatever its reference count.
void KernelResetAtoms()
{
    localAtoms.Clear();
    globalAtoms.Clear();
}
