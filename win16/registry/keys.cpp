// The registration database calls. A handle names a key by its path, so that it follows the
// file as other programs change it; the tree itself is read afresh by every call.
#include "win16/registry/registry_private.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace {

using KeyPath = std::vector<std::string>;

// Handles handed out are never below this value, and NewHandle climbs back up to it if the counter
// wraps.
constexpr HKEY kFirstHandle = 0x100;

// Each open handle maps only to its key's path, spelled as stored; whether the key still exists is
// checked by each call against the file as it is then.
std::map<HKEY, KeyPath> openKeys;
HKEY nextHandle = kFirstHandle;

// A memory failure becomes ERROR_OUTOFMEMORY instead of an exception.
template <typename F>
LONG Guarded(F body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    }
}

// The names of a subkey path; false when a name is empty. Null or "" is no names at all.
bool SplitPath(LPCSTR subKey, KeyPath* names)
{
    // Splitting "A\\B" gives {"A","B"}. A leading, trailing or doubled backslash, as in "A\\" or
    // "A\\\\B", yields an empty name and so returns false.
    names->clear();
    if (!subKey || !*subKey)
        return true;
    const char* start = subKey;
    for (;;) {
        const char* sep = strchr(start, '\\');
        const size_t length = sep ? static_cast<size_t>(sep - start) : strlen(start);
        if (length == 0)
            return false;
        names->emplace_back(start, length);
        if (!sep)
            return true;
        start = sep + 1;
    }
}

// The path of the handle's key followed by the subkey's names.
LONG FullPath(HKEY hkey, LPCSTR subKey, KeyPath* path)
{
    path->clear();
    // HKEY_CLASSES_ROOT is the root with an empty path and needs no entry. Any other handle
    // missing from openKeys (closed or never issued) is ERROR_BADKEY.
    if (hkey != HKEY_CLASSES_ROOT) {
        const auto it = openKeys.find(hkey);
        if (it == openKeys.end())
            return ERROR_BADKEY;
        *path = it->second;
    }
    KeyPath names;
    if (!SplitPath(subKey, &names))
        return ERROR_BADKEY;
    // A handle at depth 60 with subkey "a\\b\\c\\d\\e" makes 65 names, more than 64, so the call
    // fails before the file is read.
    path->insert(path->end(), names.begin(), names.end());
    // The file holds no deeper key, so none is made or found.
    return path->size() > kRegistryMaxDepth ? ERROR_BADKEY : ERROR_SUCCESS;
}

// Walks one name per level and stops at nullptr as soon as a name is missing; an empty path yields
// the root itself.
RegNode* Find(RegNode* root, const KeyPath& path)
{
    RegNode* node = root;
    for (size_t i = 0; node && i < path.size(); ++i)
        node = RegistryChild(node, path[i]);
    return node;
}

// The key of the path, created with its missing parents. The names it was found or created
// under go to *spelled. The handle's own part of the path must exist already.
RegNode* FindOrCreate(RegNode* root, const KeyPath& path, size_t mustExist, KeyPath* spelled, bool* created)
{
    RegNode* node = root;
    spelled->clear();
    for (size_t i = 0; i < path.size(); ++i) {
        RegNode* child = RegistryChild(node, path[i]);
        if (!child) {
            // The first mustExist names are the handle's own key. If another program deleted it,
            // this fails instead of quietly recreating it.
            if (i < mustExist)
                return nullptr;
            child = RegistryAddChild(node, path[i]);
            *created = true;
        }
        // Using the stored name keeps the case it was first created with: asking for "foo" when
        // "Foo" exists records "Foo".
        spelled->push_back(child->name);
        node = child;
    }
    return node;
}

// Gives 0 for HKEY_CLASSES_ROOT and for unknown handles, so nothing needs to exist beforehand;
// unknown handles are already refused by FullPath.
size_t HandleDepth(HKEY hkey)
{
    const auto it = openKeys.find(hkey);
    return it == openKeys.end() ? 0 : it->second.size();
}

HKEY NewHandle(const KeyPath& path)
{
    // Skips numbers still in use, and values below kFirstHandle after the counter wraps.
    while (nextHandle < kFirstHandle || openKeys.count(nextHandle))
        ++nextHandle;
    const HKEY h = nextHandle++;
    openKeys[h] = path;
    return h;
}

// The key that the handle and subkey name, in the database as the file holds it now.
LONG ReadKey(HKEY hkey, LPCSTR subKey, RegNode* root, const RegNode** node)
{
    KeyPath path;
    // The path is checked before the file is read, so a bad handle or subkey costs no read.
    if (const LONG error = FullPath(hkey, subKey, &path))
        return error;
    if (const LONG error = RegistryRead(root))
        return error;
    *node = Find(root, path);
    return *node ? ERROR_SUCCESS : ERROR_BADKEY;
}

void CopyCut(const std::string& text, LPSTR buffer, size_t size)
{
    // Callers guarantee size is at least 1. Text "hello" with size 4 copies "hel" and then a
    // terminating zero.
    const size_t n = std::min(text.size(), size - 1);
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

} // namespace

LONG RegOpenKey(HKEY hkey, LPCSTR subKey, HKEY* result)
{
    return Guarded([&]() -> LONG {
        // *result is zeroed before any failure can return, so a failed call never leaves an old
        // handle behind.
        if (!result)
            return ERROR_INVALID_PARAMETER;
        *result = 0;
        KeyPath path;
        if (const LONG error = FullPath(hkey, subKey, &path))
            return error;
        // Opening reads the file but never writes it; every name must already exist.
        RegNode root;
        if (const LONG error = RegistryRead(&root))
            return error;
        KeyPath spelled;
        RegNode* node = &root;
        for (const std::string& name : path) {
            node = RegistryChild(node, name);
            if (!node)
                return ERROR_BADKEY;
            spelled.push_back(node->name);
        }
        *result = NewHandle(spelled);
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKey(HKEY hkey, LPCSTR subKey, HKEY* result)
{
    return Guarded([&]() -> LONG {
        if (!result)
            return ERROR_INVALID_PARAMETER;
        *result = 0;
        KeyPath path, spelled;
        if (const LONG error = FullPath(hkey, subKey, &path))
            return error;
        // FindOrCreate sets *changed only when it adds a key, so creating a key that already
        // exists does not rewrite the file.
        const LONG error = RegistryChange([&](RegNode* root, bool* changed) -> LONG {
            return FindOrCreate(root, path, HandleDepth(hkey), &spelled, changed) ? ERROR_SUCCESS : ERROR_BADKEY;
        });
        if (error != ERROR_SUCCESS)
            return error;
        *result = NewHandle(spelled);
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY hkey)
{
    // The root handle cannot be closed. Closing the same handle twice gives ERROR_BADKEY the
    // second time.
    if (hkey == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    return openKeys.erase(hkey) ? ERROR_SUCCESS : ERROR_BADKEY;
}

LONG RegDeleteKey(HKEY hkey, LPCSTR subKey)
{
    return Guarded([&]() -> LONG {
        KeyPath path;
        if (const LONG error = FullPath(hkey, subKey, &path))
            return error;
        // An empty path names the root itself, which cannot be deleted.
        if (path.empty())
            return ERROR_ACCESS_DENIED;
        return RegistryChange([&](RegNode* root, bool* changed) -> LONG {
            // Looks up the parent (every name but the last) so the child can be removed from it.
            RegNode* parent = Find(root, KeyPath(path.begin(), path.end() - 1));
            RegNode* node = parent ? RegistryChild(parent, path.back()) : nullptr;
            if (!node)
                return ERROR_BADKEY;
            // The whole subtree under the key goes with it.
            RegistryRemoveChild(parent, node);
            *changed = true;
            return ERROR_SUCCESS;
        });
    });
}

LONG RegSetValue(HKEY hkey, LPCSTR subKey, DWORD type, LPCSTR value, DWORD cbData)
{
    return Guarded([&]() -> LONG {
        // Only string values are accepted; the text is taken up to its terminating zero.
        if (type != REG_SZ || !value)
            return ERROR_INVALID_PARAMETER;
        KeyPath path, spelled;
        if (const LONG error = FullPath(hkey, subKey, &path))
            return error;
        return RegistryChange([&](RegNode* root, bool* changed) -> LONG {
            RegNode* node = FindOrCreate(root, path, HandleDepth(hkey), &spelled, changed);
            if (!node)
                return ERROR_BADKEY;
            // Storing the same text again changes nothing and saves nothing, unless keys on the
            // way were created.
            if (node->value != value) {
                node->value = value;
                *changed = true;
            }
            return ERROR_SUCCESS;
        });
    });
}

LONG RegQueryValue(HKEY hkey, LPCSTR subKey, LPSTR value, LONG* cbValue)
{
    return Guarded([&]() -> LONG {
        // A null buffer asks only for the size needed; with a buffer, *cbValue must be positive.
        if (!cbValue || (value && *cbValue <= 0))
            return ERROR_INVALID_PARAMETER;
        RegNode root;
        const RegNode* node = nullptr;
        if (const LONG error = ReadKey(hkey, subKey, &root, &node))
            return error;
        if (!value) {
            *cbValue = static_cast<LONG>(node->value.size() + 1);
            return ERROR_SUCCESS;
        }
        // Value "hello" with *cbValue 4 copies "hel", and *cbValue becomes 4, the bytes actually
        // written including the zero.
        CopyCut(node->value, value, static_cast<size_t>(*cbValue));
        *cbValue = static_cast<LONG>(strlen(value) + 1);
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKey(HKEY hkey, DWORD index, LPSTR name, DWORD cbName)
{
    return Guarded([&]() -> LONG {
        if (!name || cbName == 0)
            return ERROR_INVALID_PARAMETER;
        RegNode root;
        const RegNode* node = nullptr;
        if (const LONG error = ReadKey(hkey, nullptr, &root, &node))
            return error;
        // Subkeys are counted in creation order; an index past the last gives ERROR_NO_MORE_ITEMS.
        if (index >= node->children.size())
            return ERROR_NO_MORE_ITEMS;
        CopyCut(node->children[index].name, name, cbName);
        return ERROR_SUCCESS;
    });
}
