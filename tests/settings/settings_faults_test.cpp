// Every write of the settings fails in turn: PELM.INI is always the whole old file or the whole
// new one (one call's keys are written together), and the user is told when it failed.
#include "settings_fixture.h"
#include "support/write_faults.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

using Keys = std::map<std::string, std::string>;   // "section/key" -> value

Keys Parse(const std::string& text)
{
    Keys keys;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 1 && line.front() == '[' && line.back() == ']')
            section = line.substr(1, line.size() - 2);
        else if (const size_t eq = line.find('='); eq != std::string::npos)
            keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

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
    const WORD all = SETTINGS_OPTIONS | SETTINGS_COLORS | SETTINGS_VERSION | SETTINGS_MOREOPTIONS;

    Keys oldKeys = Parse(old), newKeys;
    const std::string listing = Listing(WindowsDir());
    const UINT writes = ForEachWriteFault(
        [&] {
            // A write that succeeds first: a failure is told once until a write succeeds.
            WriteSettings(SETTINGS_VERSION);
            WriteFile(IniFile(), old);
            Win16TestClearRecords();
        },
        [&] { WriteSettings(all); },
        [&](INT16 nth, const std::string& where) {
            const Keys now = Parse(ReadFile(IniFile()));
            if (nth == 0) {
                newKeys = now;
                EXPECT_NE(newKeys, oldKeys);
            }
            const bool isNew = now == newKeys;
            EXPECT_TRUE(now == oldKeys || isNew) << where << ": a mix of old and new keys";
            EXPECT_EQ(Listing(WindowsDir()), listing) << where << ": nothing is left beside it";
            const auto& boxes = Win16TestMessageBoxes();
            if (isNew) {
                EXPECT_TRUE(boxes.empty()) << where;
            } else {
                ASSERT_EQ(boxes.size(), 1u) << where;
                EXPECT_EQ(boxes[0].text.rfind("Pelm could not save its settings in " + IniFile() + ": ", 0), 0u)
                    << where << ": " << boxes[0].text;
            }
        });
    EXPECT_GE(writes, 1u);
    EXPECT_LE(writes, 4u) << "one replace for the whole call";
}

// A settings file that cannot be replaced: the settings are not written, and the user learns
// which file and why.
TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsToldWithTheReason)
{
    const std::string old = "[Pelm]\r\nVersion=2.0\r\n";
    StartWith(old);
    Win16TestClearRecords();
    chmod(IniFile().c_str(), 0444);
    WriteSettings(SETTINGS_OPTIONS | SETTINGS_COLORS);
    EXPECT_EQ(ReadFile(IniFile()), old);
    ASSERT_EQ(Win16TestMessageBoxes().size(), 1u);
    EXPECT_EQ(Win16TestMessageBoxes()[0].text,
              "Pelm could not save its settings in " + IniFile() + ": you may not write to it.");
}
