// Runs from the command line that bring collections in and out without any window (lines of
// the run-mode table):
// --import FILE... adds their quotations to the quote file and prints the counts;
// --export-fortune OUT writes the quote file as a fortune file with its index.
#include "shell/shell_private.h"

#include "quotestore/quotestore.h"
#include "resources/resources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One line on standard error, in the terminal's UTF-8.
void ReportFailure(LPCSTR text)
{
    const LONG n = Win16AnsiToUtf8(text, lstrlen(text), nullptr, 0);
    std::string utf8(size_t(n) + 1, '\0');
    Win16AnsiToUtf8(text, lstrlen(text), utf8.data(), n + 1);
    utf8.resize(size_t(n));
    for (char& c : utf8)
        if (c == '\n')
            c = ' ';
    std::fprintf(stderr, "pelm: %s\n", utf8.c_str());
}

INT16 ReportResult(const IMPORTRESULT* result)
{
    char text[1024];
    FormatImportFailure(result, text, sizeof text);
    ReportFailure(text);
    return 1;
}

INT16 ReportUsage(LPCSTR switchName)
{
    char format[128], text[256];
    LoadString(appState.hInstance, appState.idStringBase + IDS_RUNUSAGE, format, sizeof format);
    wsprintf(text, format, switchName);
    ReportFailure(text);
    return 1;
}

} // namespace

INT16 RunImport(const LPCSTR* files, INT16 count, WORD flags)
{
    if (count <= 0)
        return ReportUsage("--import");
    IMPORTCOUNTS counts;
    IMPORTRESULT result;
    if (!ImportQuotations(files, count, flags, nullptr, &counts, &result))
        return ReportResult(&result);
    char text[1024];
    FormatImportCounts(&counts, text, sizeof text - 2);
    lstrcat(text, "\n");
    return Win16PrintText(text) ? 0 : 1;
}

INT16 RunExportFortune(LPCSTR path)
{
    if (!path || !*path)
        return ReportUsage("--export-fortune");
    LONG exported = 0;
    IMPORTRESULT result;
    if (!ExportFortuneFile(path, &exported, &result))
        return ReportResult(&result);
    char format[128], text[160];
    LoadString(appState.hInstance, appState.idStringBase + IDS_EXPORTDONE, format, sizeof format);
    wsprintf(text, format, long(exported));
    lstrcat(text, "\n");
    return Win16PrintText(text) ? 0 : 1;
}

// The files are the arguments after --import that are neither switches nor their values.
BOOL RunImportFiles()
{
    static INT16 status;
    status = 1;
    ReadCommandLine(appState.lpCmdLine, [](LPSTR* args) {
        std::vector<LPCSTR> files;
        BOOL afterImport = FALSE;
        for (INT16 i = 0; args[i]; i++) {
            if (lstrcmp(args[i], "--import") == 0)
                afterImport = TRUE;
            else if (afterImport && args[i][0] != '-' && !IsSwitchValue(args, i))
                files.push_back(args[i]);
        }
        status = RunImport(files.data(), INT16(files.size()), importFlags);
    });
    return status == 0;
}

BOOL RunExportFile()
{
    return RunExportFortune(exportPath) == 0;
}
