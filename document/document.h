// Documents, clipboard and embedding. Filled in by later work; the shell calls these now.
#pragma once

#include "shell/shell.h"

void SetChanged(WORD changed);
void SetWindowTitle();
BOOL OpenCommandLineDocument();
void NewDocument();
void OpenDocument(WORD import);
void SaveDocument();
LRESULT SaveDocumentAs();
BOOL CanClose();

void CutQuote();
void CopyQuote();
void PasteQuote();

BOOL WriteRegistrationEntries();
BOOL StartEmbeddingServer(LPCSTR className, LPSTR* args, INT16* nCmdShow);
void StopEmbeddingServer();

void ResetDocumentState();
