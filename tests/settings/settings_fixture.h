// Pelm started on a settings file of the test's choice, so that the settings are read the way
// start-up reads them (the first, empty read at window creation, then the whole file).
#pragma once

#include "support/pelm_fixture.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>

class SettingsTest : public PelmTest {
protected:
    void SetUp() override
    {
        PelmTest::SetUp();
        WriteFile(QuoteFile(), "A short quotation - Somebody\r\n");
    }

    // Writes PELM.INI (nothing when the text is empty) and starts the program.
    void StartWith(const std::string& ini, const char* commandLine = "")
    {
        if (!ini.empty())
            WriteFile(IniFile(), ini);
        std::snprintf(commandLine_, sizeof(commandLine_), "%s", commandLine);
        ASSERT_TRUE(StartApplication(hInstance, 0, commandLine_, SW_SHOWNORMAL));
        data = GetQuoteData();
        ASSERT_NE(data, nullptr);
    }

    static std::string Section(const std::string& lines) { return "[Pelm]\r\n" + lines; }

    QuoteWindowData* data = nullptr;

private:
    char commandLine_[256] = "";
};
