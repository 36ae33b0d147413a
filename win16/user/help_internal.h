// The help program's windows as its two files see each other: the viewer's frame with its
// button bar and Search and History dialogs (help.cpp), and the topic window that lays out,
// paints and scrolls the help file and follows its links (help_topic.cpp).
#pragma once

#include "win16/kernel/kernel_internal.h"

#include <QString>

#define HELPTOPIC_CLASS "W16HELPTOPIC"

// Messages to the topic window.
#define HTM_LOAD (WM_USER + 0x40)         // lParam: const QString* html ("" when unreadable)
#define HTM_SHOWTOPIC (WM_USER + 0x41)    // lParam: const QString* anchor ("" the top); wParam: 1 remember for Back
#define HTM_BACK (WM_USER + 0x42)         // FALSE when there is nothing to go back to
#define HTM_FIND (WM_USER + 0x43)         // lParam: const QString* words; the topic holding them is shown
#define HTM_GETTOPIC (WM_USER + 0x44)     // lParam: QString* anchor of the topic shown
#define HTM_HISTORY (WM_USER + 0x45)      // lParam: std::vector<std::pair<QString, QString>>* (anchor, title), latest first
#define HTM_TITLE (WM_USER + 0x46)        // lParam: QString* the document's title

// Notifications to the frame (WM_COMMAND with the topic's id): what Back can do changed.
#define HTN_CANBACK 1

void HelpRegisterTopicClass();
