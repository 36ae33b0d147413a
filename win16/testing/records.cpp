// USER test support: the scripted answers and the records of message boxes, beeps, popup menus
// and help calls.
#include "win16/user/menu_internal.h"
#include "win16/testing/testing_private.h"

#include <deque>
#include <functional>

namespace {

// An answer, and what happens while the box is open before it is given.
struct BOXANSWER {
    INT16 result;
    // Runs while the box counts as open, before its answer is given.
    std::function<void()> meanwhile;
};
// Answers are queued first in, first out; each message box or popup menu takes the oldest.
std::deque<BOXANSWER> messageBoxAnswers;
std::deque<UINT> popupAnswers;
// Records build up until Win16TestClearRecords or MenusTestClearRecords empties them.
std::vector<MESSAGEBOXRECORD> messageBoxes;
std::vector<UINT> beeps;
std::vector<POPUPRECORD> popups;
std::vector<HELPRECORD> helpCalls;

} // namespace

void Win16TestAnswerMessageBox(INT16 result)
{
    messageBoxAnswers.push_back(BOXANSWER{result, nullptr});
}

void Win16TestAnswerMessageBox(INT16 result, std::function<void()> meanwhile)
{
    messageBoxAnswers.push_back(BOXANSWER{result, std::move(meanwhile)});
}

const std::vector<MESSAGEBOXRECORD>& Win16TestMessageBoxes()
{
    return messageBoxes;
}

const std::vector<UINT>& Win16TestBeeps()
{
    return beeps;
}

void Win16TestAnswerPopupMenu(UINT command)
{
    popupAnswers.push_back(command);
}

const std::vector<POPUPRECORD>& Win16TestPopupMenus()
{
    return popups;
}

const std::vector<HELPRECORD>& Win16TestHelpCalls()
{
    return helpCalls;
}

void Win16TestClearRecords()
{
    // Clears only the records; queued answers survive this call, but MenusTestClearRecords drops
    // them too.
    messageBoxes.clear();
    beeps.clear();
    popups.clear();
    helpCalls.clear();
}

bool TestingTakePopupAnswer(UINT* command)
{
    // When nothing is queued this returns false and leaves *command untouched.
    if (popupAnswers.empty())
        return false;
    *command = popupAnswers.front();
    popupAnswers.pop_front();
    return true;
}

void TestingRecordPopup(HMENU menu, INT16 x, INT16 y, UINT flags, HWND owner)
{
    popups.push_back(POPUPRECORD{menu, x, y, flags, owner});
}

bool TestingTakeMessageBoxAnswer(INT16* result)
{
    if (messageBoxAnswers.empty())
        return false;
    // The answer is moved out and popped before meanwhile runs, so a box opened inside meanwhile
    // takes the next answer, not this one.
    BOXANSWER answer = std::move(messageBoxAnswers.front());
    messageBoxAnswers.pop_front();
    if (answer.meanwhile)
        answer.meanwhile();
    *result = answer.result;
    return true;
}

void TestingRecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type, INT16 result)
{
    // A null text or caption is recorded as an empty string.
    messageBoxes.push_back(MESSAGEBOXRECORD{owner, text ? text : "", caption ? caption : "", type, result});
}

void TestingRecordBeep(UINT type)
{
    beeps.push_back(type);
}

void TestingRecordHelp(HWND hwnd, LPCSTR file, UINT command, LPARAM data, LPCSTR key)
{
    helpCalls.push_back(HELPRECORD{hwnd, file ? file : "", command, data, key});
}

void MenusTestClearRecords()
{
    Win16TestClearRecords();
    messageBoxAnswers.clear();
    popupAnswers.clear();
}

void Win16MenusResetForTests()
{
    // Records and queued answers are cleared first, then the menu bar, menu, accelerator,
    // clipboard and help state.
    MenusTestClearRecords();
    MenuBarResetForTests();
    MenuResetForTests();
    AccelResetForTests();
    ClipboardResetForTests();
    HelpResetForTests();
}
