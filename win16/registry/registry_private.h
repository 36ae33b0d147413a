// Seams between the parts of the registration database. Private to win16/registry.
#pragma once

#include "win16/internal.h"

#include <functional>
#include <string>
#include <vector>

// One key: its name as first created, its default value, its subkeys in creation order.
struct RegNode {
    std::string name;
    std::string value;
    std::vector<RegNode> children;
};

// The database file's text form (database.cpp). Parse reads as far as the text is valid and
// returns false when it stopped early or the text is not a database at all.
bool RegistryParse(const std::string& text, RegNode* root);
std::string RegistryFormat(const RegNode& root);

// The subkey of that name, compared without case; nullptr when there is none.
RegNode* RegistryChild(RegNode* node, const std::string& name);

// The whole database as it is now; ERROR_SUCCESS, ERROR_CANTOPEN or ERROR_CANTREAD.
LONG RegistryRead(RegNode* root);
// Runs change on the database as it is now, under the database lock, and saves the result
// when change succeeded and set *changed. Returns change's result, or the error that kept it
// from running or from being saved (then the file is as it was).
LONG RegistryChange(const std::function<LONG(RegNode* root, bool* changed)>& change);
