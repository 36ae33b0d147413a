// Resource ids: menu commands, string-table ids, dialog names and control ids.
#pragma once

#include "win16/win16.h"

// Menu 1 and the popup menu
#define IDM_NEW 100
#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_SAVEAS 103
#define IDM_ADDQUOTE 104
#define IDM_DELETEQUOTE 105
#define IDM_EDITQUOTEFILE 106
#define IDM_IMPORT 107
#define IDM_IMPORTQUOTES 109
#define IDM_EXPORTQUOTES 110
#define IDM_EXIT 108
#define IDM_NOACTION 200
#define IDM_CUT 201
#define IDM_COPY 202
#define IDM_PASTE 203
#define IDM_NEXTQUOTE 300
#define IDM_PREVQUOTE 301
#define IDM_FIND 302
#define IDM_FINDNEXT 303
#define IDM_QUOTEFONT 400
#define IDM_BYLINEFONT 401
#define IDM_BACKCOLOR 402
#define IDM_HIDEFRAME 403
#define IDM_OPTIONS 404
#define IDM_HELPCONTENTS 900
#define IDM_HELPSEARCH 901
#define IDM_HELPHELP 902
#define IDM_ABOUT 903

#define IDR_MAINMENU 1
#define IDR_ACCELERATORS 1

// String ids loaded by their plain number
#define IDS_ABOUTTITLE 1
#define IDS_SECTION 2
#define IDS_INIFILE 3
#define IDS_VERSION 4
#define IDS_NOTICE 5
#define IDS_QUOTEFILE 6
#define IDS_ADDFILE 8
#define IDS_TRUE 10
#define IDS_FALSE 11
#define IDS_WRITEEXE 12
#define IDS_LANGFIRST 100
#define IDS_LANGSUFFIX 199
#define IDS_FIXEDFIRST 700

// String ids loaded with the language's base (messages, captions, key names)
#define IDS_VERSIONLABEL 300
#define IDS_ADDNOTFOUND 310
#define IDS_NODELETEBUFFER 327
#define IDS_NOLOCKDELETE 328
#define IDS_NOSQUISHWINDOW 329
#define IDS_NOTFOUND 330
#define IDS_NOTEMPFILE 331
#define IDS_REALLYDELETE 332
#define IDS_REALLYDELETECAPTION 333
#define IDS_FINDNOTFOUND 334
#define IDS_FINDCAPTION 335
#define IDS_NOMOREFOUND 336
#define IDS_KEYOPTIONS 337
#define IDS_FACE30QUOTE 338
#define IDS_FACE30BYLINE 339
#define IDS_KEYVERSION 340
#define IDS_NOTIMERS 379
#define IDS_NOLOCKQUOTE 381
#define IDS_NOMEMQUOTE 383
#define IDS_KEYWINPOS 384
#define IDS_FACE31QUOTE 385
#define IDS_FACE31BYLINE 386
#define IDS_KEYCOLORS 387
#define IDS_KEYQUOTEFILEPATH 389
#define IDS_KEYMOREOPTIONS 390
#define IDS_KEYCUSTOMCOLORS 398

// Failed reads and writes of the user's files (loaded with the language's base)
#define IDS_CANNOTSAVE 400
#define IDS_CANNOTOPEN 401
#define IDS_NOTADOCUMENT 402
#define IDS_CHANGESKEPT 403
#define IDS_CANNOTSAVESETTINGS 404

// Fixed strings (plain ids, index = id - 700)
#define IDS_APPNAME 700
#define IDS_MAINCLASS 701
#define IDS_QUOTECLASS 702
#define IDS_UNTITLED 713
#define IDS_EMBEDDING 722

// More strings loaded with the language's base
#define IDS_ADDFOUND 311
#define IDS_ADDFOUNDCAPTION 312
#define IDS_ADDDONE 313
#define IDS_ADDDONECAPTION 314
#define IDS_NOMEMCOPY 382

// Messages of the quote store, loaded with the language's base
#define IDS_CANNOTUSE 430         // the quote file exists but cannot be opened: why
#define IDS_SQUISHFAILED 431      // the squish could not write the new quote file: why

// Quotations in from other programs' collections and out as a fortune file (loaded with the
// language's base)
#define IDS_IMPORTCAPTION 440         // caption of the import's boxes and progress
#define IDS_IMPORTDONE 441            // the counts of a finished import
#define IDS_IMPORTOFFENSIVESKIPPED 442
#define IDS_IMPORTOFFENSIVE 443       // the question before an offensive collection
#define IDS_IMPORTNOTTEXT 444         // reason: the file is not text
#define IDS_IMPORTWRITEDOC 445        // reason: the quote file is a Write document
#define IDS_IMPORTWRITE 446           // the quote file could not be written: why
#define IDS_IMPORTRESCUE 447          // a kept complete quote file waits
#define IDS_IMPORTCANCELLED 448
#define IDS_IMPORTFILTER 449
#define IDS_IMPORTTITLE 450
#define IDS_EXPORTDONE 451            // --export-fortune: how many quotations went out
#define IDS_RUNUSAGE 452              // a command-line switch without its file
#define IDS_EXPORTNONE 453            // reason: the quote file holds no quotation

// Runs for a script, loaded with the language's base
#define IDS_NOMATCH 460           // no quotation of the quote file passed the filters
#define IDS_CANNOTPRINT 461       // standard output could not be written: why
#define IDS_FILTERSNODOC 462      // print filters given with a document: a bad command line

// More fixed strings
#define IDS_SAVEQUESTION 703
#define IDS_DOCEXTENSION 704
#define IDS_DOCFILTER 705
#define IDS_FILEOPEN 706
#define IDS_FILESAVEAS 707
#define IDS_FILEIMPORT 708
#define IDS_CLASSDESCRIPTION 709
#define IDS_ITEMNAME 710
#define IDS_DOTEXTENSION 711
#define IDS_MODULENAME 712
#define IDS_VERBEDIT 715
#define IDS_MENUUPDATE 716
#define IDS_MENUSAVE 717
#define IDS_MENUSAVEAS 718
#define IDS_MENUSAVECOPYAS 719
#define IDS_MENUEXIT 720
#define IDS_MENUEXITRETURN 721
#define IDS_NATIVE 723
#define IDS_DATAFORMATS 724
#define IDS_PROTOCOL 725
#define IDS_OWNERLINK 726
#define IDS_OBJECTLINK 727
#define IDS_UPDATEQUESTION 728
#define IDS_BEFOREPROCEEDING 729
#define IDS_EXPORTCAPTION 600         // File menu's Export Quotations: its dialog and boxes
#define IDS_EXPORTFILTER 601
#define IDS_EXPORTWHERE 602           // after the count: the fortune file and its index

// Dialog templates by name
#define IDL_QHELP "IDL_QHELP"
#define IDL_ABOUT "IDL_ABOUT"

// Controls of the About box
#define IDC_ABOUTTITLE 101
#define IDC_ABOUTVERSION 102
#define IDC_ABOUTLANGUAGE 103
#define IDC_ABOUTNOTICE 104
#define IDC_ABOUTICON 111

// The dialog templates (resources/dialogs.cpp) and the whole module.
extern const DLGRESOURCE pelmDialogs[];
extern const INT16 pelmDialogCount;
