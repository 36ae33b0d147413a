// Seams between the layer's own services; never included by the application.
#pragma once

#include "win16/win16.h"

#include <QByteArray>
#include <QString>

// Windows-1252 at the Qt boundary (kernel/codepage.cpp).
QString Win16ToUnicode(const char* text, int length = -1);
QByteArray Win16FromUnicode(const QString& text);

// Saves a whole file atomically (temporary file in the same folder, then rename) through the
// write seam that tests can fail; false leaves the old file as it was (kernel/writeseam.cpp).
bool Win16WriteFileAtomic(const char* path, const char* data, size_t size);

// Test mode: modal things are answered by the responder instead of a person.
bool Win16InTestMode();
void Win16SetTestMode(bool on);

// Each service forgets everything between tests.
void Win16KernelResetForTests();
void Win16GdiResetForTests();
void Win16UserResetForTests();
void Win16DialogResetForTests();
void Win16CommdlgResetForTests();
