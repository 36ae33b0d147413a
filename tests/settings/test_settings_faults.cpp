// Every write of the settings fails in turn: PELM.INI is always a whole file in which each key
// has its old value or its new one, and the other sections are untouched.
#include "settings_fixture.h"
#include "support/write_faults.h"

#include <filesystem>
#include <map>
#include <sstream>

namespace {

using Keys = std::map<std::string, std::string>;   // "section/key" -> value

// Reads INI text into one map entry per "key=value" line, keyed "section/key". A trailing CR is
// stripped first so CRLF files parse. A key seen before any header gets an empty section ("A=1"
// becomes "/A"). A repeated key keeps its last value.
Keys Parse(const std::string& text)
{
    Keys keys;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Any bracketed line of two or more characters is a header, so "[]" starts a section with
        // an empty name.
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const size_t eq = line.find('='); eq != std::string::npos)
            keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// Joins the directory's file names, each followed by a space, into one string. The test compares
// this string before and after each write.
std::string Listing(const std::string& dir)
{
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names += entry.path().filename().string() + " ";
    return names;
}

} // namespace

TEST_F(SettingsTest, FailedWritesLeaveEveryKeyOldOrNew)
{
    const std::string old =
        "[Other]\r\nKeep=this\r\n[Pelm]\r\nVersion=1.1\r\n"
        "Options=7,Arial,34,0,TRUE,TRUE,-20,0,Arial,34,0,FALSE,TRUE,-12,0,TRUE,0,FALSE,TRUE,FALSE,FALSE,FALSE,FALSE\r\n"
        "MoreOptions=TRUE,FALSE,TRUE,10,11,2\r\nColors=1,2,3, 4,5,6, 7,8,9\r\n"
        "WinPos=10,20,410,220\r\n[Last]\r\nAlso=kept\r\n";
    StartWith(old);
    // A look that differs in every group from the file's.
    data->borderWidth = 21;
    data->backgroundColour = RGB(90, 91, 92);
    data->quoteFont.logFont.lfHeight = -40;
    appState.fFrameHidden = 0;
    appState.customColours[3] = RGB(1, 1, 1);
    // All four groups are selected, so every key of the [Pelm] section is rewritten and each key
    // has a distinct new value to compare against.
    const WORD all = SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS;

    Keys oldKeys = Parse(old), newKeys;
    const std::string listing = Listing(WindowsDir());
    const UINT writes = ForEachWriteFault(
        [&] { WriteFile(IniFile(), old); },
        [&] { WriteSettings(all); },
        [&](INT16 nth, const std::string& where) {
            // Call 0 is the check the test treats as the complete write. Its keys become the new
            // set, and every later faulted write is measured against it. Before that, newKeys is
            // empty, so only old values would pass.
            const Keys now = Parse(ReadFile(IniFile()));
            if (nth == 0) {
                newKeys = now;
                EXPECT_NE(newKeys, oldKeys);
            }
            // Every old key must still be present, including those of [Other] and [Last].
            for (const auto& [key, value] : oldKeys)
                EXPECT_TRUE(now.count(key)) << where << ": " << key << " is lost";
            for (const auto& [key, value] : now) {
                // A key passes only if its value equals its old value or the complete write's
                // value. A half-written value or a key found in neither set fails.
                const bool isOld = oldKeys.count(key) && oldKeys.at(key) == value;
                const bool isNew = newKeys.count(key) && newKeys.at(key) == value;
                EXPECT_TRUE(isOld || isNew) << where << ": " << key << "=" << value;
            }
            EXPECT_EQ(Listing(WindowsDir()), listing) << where << ": nothing is left beside it";
            EXPECT_TRUE(Win16TestMessageBoxes().empty()) << where;
        });
    EXPECT_GE(writes, 5u);   // a whole-file save for each key
}
