// GetOpenFileName and GetSaveFileName: the classic file dialog on the layer's dialog manager
// (a File Name field over the matching files, the folder with its subfolders, the list of file
// types), and the rules around it (filters, default extension, the existence and overwrite
// checks, the returned name's parts) as plain routines that work the same whether a person or
// a test answered. Names on disk are the host's; the fields show the program's, where a
// character that Windows-1252 lacks is carried (Win16ProgramFileName), so every name listed
// can be chosen and every name typed reaches the disk as it was typed.
#include "win16/commdlg/commdlg_internal.h"
#include "win16/user/dialog_internal.h"

#include <QDir>
#include <QFile>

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
    return Win16ProgramFileName(path.c_str());
}

// A name for a message: a long one keeps its start and its end.
std::string ShortenedName(const std::string& path)
{
    constexpr qsizetype kHead = 20, kTail = 36;
    const QString whole = Win16ToUnicode(DisplayName(path).c_str());
    if (whole.size() <= kHead + kTail + 3)
        return DisplayName(path);
    qsizetype head = kHead, tail = whole.size() - kTail;
    if (whole.at(head).isLowSurrogate())
        --head;
    if (whole.at(tail).isLowSurrogate())
        ++tail;
    return Win16CarryText(whole.left(head) + QStringLiteral("...") + whole.mid(tail));
}

// The longest name of one folder entry the file system takes, in bytes.
constexpr size_t kMaxEntryName = 255;

std::string TitleFor(const OPENFILENAME* ofn, bool saving)
{
    if (ofn->lpstrTitle && *ofn->lpstrTitle)
        return ofn->lpstrTitle;
    return saving ? "Save As" : "Open";
}

// A name typed relative to the folder the dialog shows, as the disk names it.
std::string Absolute(const std::string& typed, const OPENFILENAME* ofn)
{
    const std::string name = Win16HostFileName(typed.c_str());
    if (!name.empty() && name[0] == '/')
        return name;
    std::string dir = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? Win16HostFileName(ofn->lpstrInitialDir)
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

    // A name the caller cannot take, or the disk cannot hold, is said at once.
    const std::string entry = ComponentName(path);
    if (shown.size() + 1 > ofn->nMaxFile || (saving && entry.size() > kMaxEntryName)) {
        const std::string text = ShortenedName(path) + "\nThe name is too long: " +
                                 (saving && entry.size() > kMaxEntryName
                                      ? "a file name on this disk can have up to 255 bytes."
                                      : "this program takes names of up to " + std::to_string(ofn->nMaxFile - 1) +
                                            " characters with their folders.") +
                                 "\nPlease choose a shorter name or another folder.";
        MessageBox(ofn->hwndOwner, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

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

// ---- The dialog ----

constexpr const char* kUpFolder = "[..]";

struct FILESTATE {
    OPENFILENAME* ofn = nullptr;
    bool saving = false;
    BOOL* result = nullptr;             // TRUE once a name is stored in the caller's record
    std::vector<std::pair<std::string, std::string>> filters;
    INT16 filter = 0;                   // the filter shown in the Type list
    std::string folder;                 // the folder shown, absolute, as the host names it
    std::string pattern;                // the files listed match it (host form)
    std::string name;                   // the File Name field as the dialog opens
    std::vector<std::string> files;     // host names in list order
    std::vector<std::string> folders;   // ".." first unless at the root, then the subfolders
};

CommdlgStates<FILESTATE> states;

std::string CurrentFolder()
{
    return QFile::encodeName(QDir::currentPath()).toStdString();
}

// A name typed relative to the folder shown, with "." and ".." worked out.
std::string Resolve(const std::string& folder, const std::string& name)
{
    fs::path path = !name.empty() && name[0] == '/' ? fs::path(name) : fs::path(folder) / name;
    return path.lexically_normal().string();
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(fs::path(path), ec);
}

std::string FieldText(HWND dlg)
{
    char text[1024] = "";
    GetDlgItemText(dlg, IDC_FD_NAME, text, sizeof text);
    std::string s = text;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// Puts a text in the File Name field, selected, as the classic dialog leaves it after a change.
void ShowInField(HWND dlg, const std::string& text)
{
    SetDlgItemText(dlg, IDC_FD_NAME, text.c_str());
    SendDlgItemMessage(dlg, IDC_FD_NAME, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
}

// Folders and files alike in the order a person looks them up: by name, case aside.
void SortNames(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = QFile::decodeName(QByteArray::fromStdString(a))
                              .compare(QFile::decodeName(QByteArray::fromStdString(b)), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// The folder's path in the space above the folders: leading folders give way to "..." when it
// is too long, the last one always shows.
std::string FittedPath(HWND label, const std::string& path)
{
    RECT rc;
    GetClientRect(label, &rc);
    HDC hdc = GetDC(label);
    HGDIOBJ old = SelectObject(hdc, ControlFont(static_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0))));
    auto width = [hdc](const std::string& text) {
        return static_cast<INT16>(LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<INT16>(text.size()))));
    };
    std::string shown = path;
    for (size_t from = 1; width(shown) > rc.right;) {
        const size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            break;
        shown = "..." + path.substr(slash);
        from = slash + 1;
    }
    SelectObject(hdc, old);
    ReleaseDC(label, hdc);
    return shown;
}

// Lists the folder shown: its subfolders, and its files that match the pattern. Hidden names
// (a leading dot) are left out, as they are of the desktop's own file lists.
void FillLists(HWND dlg, FILESTATE* s)
{
    s->files.clear();
    s->folders.clear();
    std::error_code ec;
    for (fs::directory_iterator it(s->folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kind;
        if (it->is_directory(kind))
            s->folders.push_back(name);
        else if (CommdlgNameMatches(name, s->pattern))
            s->files.push_back(name);
    }
    SortNames(s->files);
    SortNames(s->folders);
    if (s->folder != "/")
        s->folders.insert(s->folders.begin(), "..");

    HWND files = GetDlgItem(dlg, IDC_FD_FILES);
    SendMessage(files, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : s->files)
        SendMessage(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DisplayName(name).c_str()));
    HWND folders = GetDlgItem(dlg, IDC_FD_FOLDERS);
    SendMessage(folders, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : s->folders) {
        const std::string shown = name == ".." ? std::string(kUpFolder) : std::string("[").append(DisplayName(name)).append("]");
        SendMessage(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SetDlgItemText(dlg, IDC_FD_PATH, FittedPath(GetDlgItem(dlg, IDC_FD_PATH), DisplayName(s->folder)).c_str());
}

void PathMissing(HWND dlg, const FILESTATE* s, const std::string& path)
{
    std::string text = DisplayName(path) + "\nPath does not exist.\nPlease verify the correct path was given.";
    MessageBox(dlg, text.c_str(), TitleFor(s->ofn, s->saving).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Shows another folder with the pattern in the File Name field; false when it is no folder.
bool ChangeFolder(HWND dlg, FILESTATE* s, const std::string& path)
{
    if (!IsFolder(path))
        return false;
    s->folder = WithoutTrailingSlash(path);
    FillLists(dlg, s);
    ShowInField(dlg, DisplayName(s->pattern));
    return true;
}

void OpenSelectedFolder(HWND dlg, FILESTATE* s)
{
    const LRESULT at = SendDlgItemMessage(dlg, IDC_FD_FOLDERS, LB_GETCURSEL, 0, 0);
    if (at < 0 || at >= static_cast<LRESULT>(s->folders.size()))
        return;
    ChangeFolder(dlg, s, Resolve(s->folder, s->folders[static_cast<size_t>(at)]));
    // The keyboard stays in the list, on its first entry, to go on down or up.
    HWND folders = GetDlgItem(dlg, IDC_FD_FOLDERS);
    if (GetFocus() == folders)
        SendMessage(folders, LB_SETCURSEL, 0, 0);
}

// The name in the field as the host spells it: the file chosen in the list by its own name on
// disk (its shown name may have lost characters), anything typed through the program's rules.
std::string HostNameOfField(HWND dlg, const FILESTATE* s, const std::string& typed)
{
    const LRESULT at = SendDlgItemMessage(dlg, IDC_FD_FILES, LB_GETCURSEL, 0, 0);
    if (at >= 0 && at < static_cast<LRESULT>(s->files.size())) {
        const std::string& listed = s->files[static_cast<size_t>(at)];
        if (DisplayName(listed) == typed)
            return listed;
    }
    return Win16HostFileName(typed.c_str());
}

// OK, Enter, or a double click on a file: what the field holds is a pattern to list, a folder
// to go to, or the name chosen, checked by the same rules as every answer.
void TakeField(HWND dlg, FILESTATE* s)
{
    HWND field = GetDlgItem(dlg, IDC_FD_NAME);
    const std::string typed = FieldText(dlg);
    if (typed.empty()) {
        DialogSetFocusTo(dlg, field);
        return;
    }
    const std::string path = Resolve(s->folder, HostNameOfField(dlg, s, typed));
    const std::string last = ComponentName(path);
    if (HasWildcard(last)) {
        const std::string folder = path.substr(0, path.size() - last.size());
        if (!IsFolder(folder)) {
            PathMissing(dlg, s, folder);
        } else {
            s->pattern = last;
            ChangeFolder(dlg, s, folder);
        }
        DialogSetFocusTo(dlg, field);
        return;
    }
    if (ChangeFolder(dlg, s, path)) {
        DialogSetFocusTo(dlg, field);
        return;
    }
    if (last.empty()) {   // "name/" for a folder that is not there
        PathMissing(dlg, s, path);
        DialogSetFocusTo(dlg, field);
        return;
    }
    const std::string chosen = CommdlgAddDefaultExtension(path, s->ofn->lpstrDefExt);
    // The questions belong to the dialog, above it.
    OPENFILENAME asked = *s->ofn;
    asked.hwndOwner = dlg;
    if (!CommdlgAcceptFileName(&asked, chosen, s->saving)) {
        if (IsWindow(field))
            DialogSetFocusTo(dlg, field);
        return;
    }
    const DWORD error = CommdlgStoreFileName(s->ofn, Win16ProgramFileName(chosen.c_str()));
    CommdlgSetError(error);
    if (!error) {
        if (!s->filters.empty())
            s->ofn->nFilterIndex = static_cast<DWORD>(SendDlgItemMessage(dlg, IDC_FD_TYPES, CB_GETCURSEL, 0, 0) + 1);
        *s->result = TRUE;
    }
    EndDialog(dlg, error ? IDABORT : IDOK);
}

BOOL FileDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* s = reinterpret_cast<FILESTATE*>(lParam);
        states.Attach(dlg, s);
        SetWindowText(dlg, TitleFor(s->ofn, s->saving).c_str());
        EditKeepNames(GetDlgItem(dlg, IDC_FD_NAME));
        HWND types = GetDlgItem(dlg, IDC_FD_TYPES);
        for (const auto& filter : s->filters)
            SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.first.c_str()));
        SendMessage(types, CB_SETCURSEL, static_cast<WPARAM>(s->filter), 0);
        FillLists(dlg, s);
        SetDlgItemText(dlg, IDC_FD_NAME, DisplayName(s->name.empty() ? s->pattern : s->name).c_str());
        return TRUE;   // the File Name field first, its text selected
    }
    case WM_COMMAND: {
        FILESTATE* s = states.Of(dlg);
        if (!s)
            return FALSE;
        const WORD code = HIWORD(lParam);
        switch (static_cast<INT16>(wParam)) {
        case IDOK:
            // Enter in the folders opens the one chosen there.
            if (GetFocus() == GetDlgItem(dlg, IDC_FD_FOLDERS))
                OpenSelectedFolder(dlg, s);
            else
                TakeField(dlg, s);
            return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case IDC_FD_FILES: {
            if (code != LBN_SELCHANGE && code != LBN_DBLCLK)
                return FALSE;
            const LRESULT at = SendDlgItemMessage(dlg, IDC_FD_FILES, LB_GETCURSEL, 0, 0);
            if (at < 0 || at >= static_cast<LRESULT>(s->files.size()))
                return TRUE;
            SetDlgItemText(dlg, IDC_FD_NAME, DisplayName(s->files[static_cast<size_t>(at)]).c_str());
            if (code == LBN_DBLCLK)
                TakeField(dlg, s);
            return TRUE;
        }
        case IDC_FD_FOLDERS:
            if (code == LBN_DBLCLK)
                OpenSelectedFolder(dlg, s);
            return TRUE;
        case IDC_FD_TYPES: {
            const LRESULT at = SendDlgItemMessage(dlg, IDC_FD_TYPES, CB_GETCURSEL, 0, 0);
            if (code != CBN_SELCHANGE || at < 0 || at >= static_cast<LRESULT>(s->filters.size()))
                return TRUE;
            s->filter = static_cast<INT16>(at);
            s->pattern = Win16HostFileName(s->filters[static_cast<size_t>(at)].second.c_str());
            FillLists(dlg, s);
            ShowInField(dlg, DisplayName(s->pattern));
            return TRUE;
        }
        default: return FALSE;
        }
    }
    case WM_NCDESTROY: states.Detach(dlg); return FALSE;
    default: return FALSE;
    }
}

#define LABEL (SS_LEFT)
#define LIST (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP)

const DLGITEMRESOURCE fileItems[] = {
    {6, 6, 90, 9, -1, LABEL, "STATIC", "File &Name:"},
    {6, 16, 90, 12, IDC_FD_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, "EDIT", ""},
    {6, 32, 90, 68, IDC_FD_FILES, LIST, "LISTBOX", ""},
    {110, 6, 92, 9, -1, LABEL, "STATIC", "&Directories:"},
    {110, 18, 92, 9, IDC_FD_PATH, SS_LEFTNOWORDWRAP | SS_NOPREFIX, "STATIC", ""},
    {110, 32, 92, 68, IDC_FD_FOLDERS, LIST, "LISTBOX", ""},
    {6, 104, 90, 9, -1, LABEL, "STATIC", "List Files of &Type:"},
    {6, 114, 90, 60, IDC_FD_TYPES, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, "COMBOBOX", ""},
    {208, 6, 50, 14, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "OK"},
    {208, 24, 50, 14, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, "BUTTON", "Cancel"},
};

const DLGRESOURCE fileDialog = {
    nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 13, 54, 264, 134, "Open", 8, "Helv",
    fileItems, static_cast<INT16>(std::size(fileItems)),
};

// Where the dialog opens: the caller's folder (else the current one), the filter it names, and
// the name in lpstrFile; a pattern there is the first filter, a folder in front of it the
// folder to show.
void PrepareState(FILESTATE* s, OPENFILENAME* ofn, bool saving, BOOL* result)
{
    s->ofn = ofn;
    s->saving = saving;
    s->result = result;
    *result = FALSE;
    s->filters = CommdlgParseFilter(ofn->lpstrFilter);
    DWORD index = ofn->nFilterIndex == 0 ? 1 : ofn->nFilterIndex;
    if (index > s->filters.size())
        index = 1;
    s->filter = static_cast<INT16>(index - 1);
    s->pattern = s->filters.empty() ? "*" : Win16HostFileName(s->filters[index - 1].second.c_str());

    s->folder = CurrentFolder();
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
        const std::string initial = Resolve(s->folder, Win16HostFileName(ofn->lpstrInitialDir));
        if (IsFolder(initial))
            s->folder = initial;
    }
    s->folder = WithoutTrailingSlash(s->folder);

    std::string name = Win16HostFileName(ofn->lpstrFile);
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = Resolve(s->folder, name.substr(0, slash + 1));
        if (IsFolder(folder)) {
            s->folder = WithoutTrailingSlash(folder);
            name = name.substr(slash + 1);
        }
    }
    if (HasWildcard(name)) {
        s->pattern = name;
        name.clear();
    }
    s->name = name;
}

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
        // As typed into the dialog: checked on the disk, handed back in the program's form.
        const std::string host = CommdlgAddDefaultExtension(Absolute(field.data(), ofn), ofn->lpstrDefExt);
        // A refused name keeps the dialog open; the test then ends it with Esc.
        if (!CommdlgAcceptFileName(ofn, host, saving))
            return FALSE;
        chosen = Win16ProgramFileName(host.c_str());
        filterIndex = record.nFilterIndex;
    } else {
        // The dialog checks and stores the name itself, as it closes.
        FILESTATE state;
        BOOL result = FALSE;
        PrepareState(&state, ofn, saving, &result);
        CommdlgRunDialog(&fileDialog, ofn->hwndOwner, FileDlgProc, reinterpret_cast<LPARAM>(&state));
        return result;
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

HWND CommdlgCreateFileDialog(OPENFILENAME* ofn, bool saving, BOOL* result)
{
    static FILESTATE state;   // one at a time, for tests
    state = FILESTATE();
    CommdlgSetError(0);
    PrepareState(&state, ofn, saving, result);
    return CreateDialogIndirectParam(0, &fileDialog, ofn->hwndOwner, FileDlgProc, reinterpret_cast<LPARAM>(&state));
}

BOOL GetOpenFileName(OPENFILENAME* ofn)
{
    return RunFileDialog(ofn, false);
}

BOOL GetSaveFileName(OPENFILENAME* ofn)
{
    return RunFileDialog(ofn, true);
}
