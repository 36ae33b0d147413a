// Pelm started and shown, with documents in its temporary folder and the file dialog answered
// by script.
#pragma once

#include "shell/shell_fixture.h"
#include "document/document.h"
#include "rendering/rendering.h"

#include <cstring>
#include <string>

class DocumentTest : public ShellTest {
protected:
    // Started without a document and shown with its first quotation.
    void StartShown()
    {
        ASSERT_TRUE(Start());
        Win16TestPump();
        ASSERT_TRUE(IsWindowVisible(Main()));
        Win16TestClearRecords();
    }

    std::string DocPath(const char* name) const { return ProgramDir() + name; }

    static QuoteWindowData Current()
    {
        QuoteWindowData image;
        std::memset(&image, 0, sizeof(image));
        SendMessage(appState.hwndQuote, WM_QUOTEGETDATA, 0, reinterpret_cast<LPARAM>(&image));
        return image;
    }

    // The current record with another quotation and look: what a document of one's own holds.
    static QuoteWindowData Distinct(const char* text)
    {
        QuoteWindowData image = Current();
        std::snprintf(image.quoteText, sizeof(image.quoteText), "%s", text);
        image.backgroundColour = RGB(10, 20, 30);
        image.quoteFont.chooseFont.rgbColors = RGB(200, 0, 0);
        image.borderWidth = 17;
        return image;
    }

    static std::string Bytes(const QuoteWindowData& image)
    {
        return std::string(reinterpret_cast<const char*>(&image), sizeof(image));
    }

    void WriteDocument(const std::string& path, const QuoteWindowData& image) { WriteFile(path, Bytes(image)); }

    // The next file dialog types this name and confirms it; the dialog's record is kept.
    void AnswerFileDialog(const std::string& name)
    {
        Win16TestAnswerFileDialog([this, name](OPENFILENAME* ofn) {
            RecordDialog(ofn);
            std::snprintf(ofn->lpstrFile, ofn->nMaxFile, "%s", name.c_str());
            return TRUE;
        });
    }
    void CancelFileDialog()
    {
        Win16TestAnswerFileDialog([this](OPENFILENAME* ofn) {
            RecordDialog(ofn);
            return FALSE;
        });
    }

    static std::string Title()
    {
        char text[300] = "";
        GetWindowText(Main(), text, sizeof(text));
        return text;
    }

    std::string dialogTitle;
    std::string dialogName;       // the name field as the dialog opened
    DWORD dialogFlags = 0;
    int dialogs = 0;

private:
    void RecordDialog(const OPENFILENAME* ofn)
    {
        dialogs++;
        dialogTitle = ofn->lpstrTitle ? ofn->lpstrTitle : "";
        dialogName = ofn->lpstrFile;
        dialogFlags = ofn->Flags;
    }
};
