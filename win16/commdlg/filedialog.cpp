// GetOpenFileName and GetSaveFileName on Qt's file dialog, and the rules around it (filters,
// default extension, the existence and overwrite checks, the returned name's parts) as plain
// routines that work the same whether a person or a test answered.
#include "win16/commdlg/commdlg_internal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr DWORD kOpenFileNameSizes[] = {72, 76};   // the 16-bit record and its 32-bit successor

std::vector<std::string> SplitPatterns(const std::string& patterns)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        one.erase(0, one.find_first_not_of(' '));
        one.erase(one.find_last_not_of(' ') + 1);
        if (!one.empty())
            out.push_back(one == "*.*" ? "*" : one);   // "*.*" also takes names without a dot
        start = end + 1;
    }
    return out;
}

std::string ComponentName(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasWildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

std::string DisplayName(const std::string& path)
{
    return Win16FromUnicode(QFile::decodeName(QByteArray::fromStdString(path))).toStdString();
}

std::string TitleFor(const OPENFILENAME* ofn, bool saving)
{
    if (ofn->lpstrTitle && *ofn->lpstrTitle)
        return ofn->lpstrTitle;
    return saving ? "Save As" : "Open";
}

// A name typed relative to the folder the dialog shows.
std::string Absolute(const std::string& name, const OPENFILENAME* ofn)
{
    if (!name.empty() && name[0] == '/')
        return name;
    std::string dir = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? std::string(ofn->lpstrInitialDir)
                                                                     : QFile::encodeName(QDir::currentPath()).toStdString();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir + name;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> CommdlgParseFilter(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!filter)
        return pairs;
    const char* p = filter;
    while (*p) {
        std::string description = p;
        p += description.size() + 1;
        std::string patterns = p;   // a missing pattern reads as empty
        pairs.emplace_back(description, patterns);
        if (!*p)
            break;
        p += patterns.size() + 1;
    }
    return pairs;
}

bool CommdlgNameMatches(const std::string& name, const std::string& patterns)
{
    for (const std::string& pattern : SplitPatterns(patterns)) {
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    }
    return false;
}

std::string CommdlgCaseFreePattern(const std::string& patterns)
{
    std::string out;
    for (const std::string& pattern : SplitPatterns(patterns)) {
        if (!out.empty())
            out += ' ';
        for (char c : pattern) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            if (letter) {
                char lower = static_cast<char>(c | 0x20), upper = static_cast<char>(c & ~0x20);
                out += '[';
                out += lower;
                out += upper;
                out += ']';
            } else {
                out += c;
            }
        }
    }
    return out;
}

std::string CommdlgAddDefaultExtension(const std::string& path, LPCSTR defExt)
{
    if (!defExt || !*defExt)
        return path;
    std::string name = ComponentName(path);
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + "." + defExt;
}

DWORD CommdlgStoreFileName(OPENFILENAME* ofn, const std::string& path)
{
    if (path.size() + 1 > ofn->nMaxFile) {
        // The size needed goes in the first word, as the caller may look there.
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            WORD needed = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
            std::memcpy(ofn->lpstrFile, &needed, sizeof needed);
        }
        return FNERR_BUFFERTOOSMALL;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);

    size_t slash = path.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    ofn->nFileOffset = static_cast<UINT>(nameStart);
    ofn->nFileExtension = (dot != std::string::npos && dot >= nameStart) ? static_cast<UINT>(dot + 1) : 0;

    // The title is a convenience: a long name is cut to the buffer rather than failing the choice.
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(nameStart);
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = '\0';
    }
    return 0;
}

bool CommdlgAcceptFileName(const OPENFILENAME* ofn, const std::string& path, bool saving)
{
    std::error_code ec;
    bool exists = fs::exists(fs::path(path), ec);
    std::string title = TitleFor(ofn, saving);
    std::string shown = DisplayName(path);

    if ((ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
        std::string text = shown + "\nFile not found.\nPlease verify the correct filename was given.";
        MessageBox(ofn->hwndOwner, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) {
        fs::path dir = fs::path(path).parent_path();
        if (!dir.empty() && !fs::is_directory(dir, ec)) {
            std::string text = shown + "\nPath does not exist.\nPlease verify the correct path was given.";
            MessageBox(ofn->hwndOwner, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if ((ofn->Flags & OFN_OVERWRITEPROMPT) && exists) {
        std::string text = shown + " already exists.\nDo you want to replace it?";
        return MessageBox(ofn->hwndOwner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    }
    return true;
}

namespace {

BOOL RunFileDialog(OPENFILENAME* ofn, bool saving)
{
    CommdlgSetError(0);
    if (!ofn) {
        CommdlgSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if (std::find(std::begin(kOpenFileNameSizes), std::end(kOpenFileNameSizes), ofn->lStructSize) ==
        std::end(kOpenFileNameSizes)) {
        CommdlgSetError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        CommdlgSetError(CDERR_INITIALIZATION);
        return FALSE;
    }
    DWORD failure = 0;
    if (CommdlgTakeFailure(&failure)) {
        CommdlgSetError(failure);
        return FALSE;
    }

    auto filters = CommdlgParseFilter(ofn->lpstrFilter);
    std::string initialName = ofn->lpstrFile;
    std::string chosen;
    DWORD filterIndex = ofn->nFilterIndex;

    if (Win16InTestMode()) {
        auto answer = CommdlgTakeFileAnswer();
        if (!answer)
            return FALSE;
        // The answer types into a scratch copy of the name field; the caller's buffer is only
        // written when the choice is made.
        std::vector<char> field(std::max<DWORD>(ofn->nMaxFile, 1024), '\0');
        std::memcpy(field.data(), initialName.c_str(), std::min(initialName.size(), field.size() - 1));
        OPENFILENAME record = *ofn;
        record.lpstrFile = field.data();
        record.nMaxFile = static_cast<DWORD>(field.size());
        if (!answer(&record))
            return FALSE;
        field.back() = '\0';
        chosen = CommdlgAddDefaultExtension(Absolute(field.data(), ofn), ofn->lpstrDefExt);
        // A refused name keeps the dialog open; the test then ends it with Esc.
        if (!CommdlgAcceptFileName(ofn, chosen, saving))
            return FALSE;
        filterIndex = record.nFilterIndex;
    } else {
        QString dir = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? QFile::decodeName(ofn->lpstrInitialDir)
                                                                    : QDir::currentPath();
        QFileDialog dialog(CommdlgOwnerWidget(ofn->hwndOwner), Win16ToUnicode(TitleFor(ofn, saving).c_str()), dir);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);   // asked below, after the extension
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode((ofn->Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        QStringList nameFilters;
        for (const auto& [description, patterns] : filters)
            nameFilters << Win16ToUnicode(description.c_str()) + QStringLiteral(" (") +
                               QString::fromStdString(CommdlgCaseFreePattern(patterns)) + QStringLiteral(")");
        if (!nameFilters.isEmpty()) {
            dialog.setNameFilters(nameFilters);
            DWORD index = filterIndex == 0 ? 1 : filterIndex;
            if (index <= static_cast<DWORD>(nameFilters.size()))
                dialog.selectNameFilter(nameFilters[static_cast<int>(index - 1)]);
        }
        if (!initialName.empty() && !HasWildcard(initialName))
            dialog.selectFile(QFile::decodeName(initialName.c_str()));

        for (;;) {
            if (CommdlgRunModal(dialog, ofn->hwndOwner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return FALSE;
            chosen = CommdlgAddDefaultExtension(QFile::encodeName(dialog.selectedFiles().first()).toStdString(),
                                                ofn->lpstrDefExt);
            if (CommdlgAcceptFileName(ofn, chosen, saving))
                break;
            dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(chosen)));
        }
        int index = nameFilters.indexOf(dialog.selectedNameFilter());
        filterIndex = index >= 0 ? static_cast<DWORD>(index + 1) : filterIndex;
    }

    DWORD error = CommdlgStoreFileName(ofn, chosen);
    if (error) {
        CommdlgSetError(error);
        return FALSE;
    }
    ofn->nFilterIndex = filterIndex;
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn)
{
    return RunFileDialog(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn)
{
    return RunFileDialog(ofn, true);
}
