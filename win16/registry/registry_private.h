// Seams between the parts of the registration database. Private to win16/registry.
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// One key: its name as first created, its default value, its subkeys in creation order, and
// the subkeys' places by their names folded to capitals, so that finding one among many
// costs no more than finding one among few.
struct RegNode {
    std::string name;
    std::string value;
    std::vector<RegNode> children;
    std::unordered_map<std::string, size_t> index;
};

// The deepest key path (names from the root) the database holds, and the most bytes its file
// may take: a damaged or hostile file cannot make reading or rewriting it endless.
constexpr size_t kRegistryMaxDepth = 64;
constexpr size_t kRegistryMaxBytes = 8u << 20;

// The database file's text form (database.cpp). Parse reads as far as the text is valid and
// returns false when it stopped early or the text is not a database at all.
bool RegistryParse(const std::string& text, RegNode* root);
std::string RegistryFormat(const RegNode& root);

// The subkey of that name, compared without case; nullptr when there is none.
RegNode* RegistryChild(RegNode* node, const std::string& name);
// A new subkey of that name after the others (there is none of that name yet).
RegNode* RegistryAddChild(RegNode* node, const std::string& name);
// Removes a subkey of the node, with everything below it.
void RegistryRemoveChild(RegNode* node, const RegNode* child);

// The whole database as it is now; ERROR_SUCCESS, ERROR_CANTOPEN or ERROR_CANTREAD.
LONG RegistryRead(RegNode* root);
// Runs change on the database as it is now, under the database lock, and saves the result
// when change succeeded and set *changed. Returns change's result, or the error that kept it
// from running or from being saved (then the file is as it was).
LONG RegistryChange(const std::function<LONG(RegNode* root, bool* changed)>& change);
