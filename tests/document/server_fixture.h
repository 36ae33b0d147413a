// Pelm as an embedding server, with a stand-in for the embedding library that records every call
// the program makes, answers with scripted statuses, and can call the program back later from
// the message loop, as the library does. A test client records the notifications it gets.
#pragma once

#include "document_fixture.h"
#include "document/document_private.h"

#include <functional>
#include <string>
#include <vector>

struct LibraryCall {
    std::string call;
    DWORD handle;       // the server or document handle passed, or the one handed out
    std::string name;   // the class or document name passed, if any
    bool operator==(const LibraryCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LibraryCall& c)
{
    return out << "{" << c.call << ", " << c.handle << ", \"" << c.name << "\"}";
}

struct ClientNotice {
    OLE_NOTIFICATION notification;
    OLEOBJECT* object;
};

// What the stand-in answers, and what it does once the call has returned and the program
// dispatches messages again.
struct LibraryScript {
    OLESTATUS registerServer = OLE_OK;
    OLESTATUS revokeServer = OLE_OK;
    OLESTATUS registerServerDoc = OLE_OK;
    OLESTATUS revokeServerDoc = OLE_OK;
    OLESTATUS savedServerDoc = OLE_OK;
    std::vector<LibraryCall> calls;
    DWORD nextHandle = 0x100;
    std::vector<std::function<void()>> later;
    HWND messenger = 0;
};

class ServerTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        library = LibraryScript{};
        notices.clear();
        serverLibrary = {RegisterServer, RevokeServer, RegisterServerDoc,
                         RevokeServerDoc, RenameServerDoc, SavedServerDoc};
        clientMethods.CallBack = RecordNotice;
        client.lpvtbl = &clientMethods;
    }

    void TearDown() override
    {
        library = LibraryScript{};
        DocumentTest::TearDown();
    }

    static inline LibraryScript library;
    static inline std::vector<ClientNotice> notices;

    // The stand-in calls the program back from the message loop, after the call returned.
    static void Later(std::function<void()> callback)
    {
        if (!library.messenger) {
            WNDCLASS wc{};
            wc.lpfnWndProc = MessengerProc;
            wc.hInstance = appState.hInstance;
            wc.lpszClassName = "LibraryStandIn";
            RegisterClass(&wc);
            library.messenger = CreateWindow("LibraryStandIn", "", 0, 0, 0, 1, 1, 0, 0, appState.hInstance, 0);
        }
        library.later.push_back(std::move(callback));
        PostMessage(library.messenger, WM_USER, 0, 0);
    }

    static std::vector<std::string> CallNames()
    {
        std::vector<std::string> names;
        for (const LibraryCall& c : library.calls)
            names.push_back(c.call);
        return names;
    }

    static ServerRecord* Server() { return serverState.lpServer; }
    static OLESERVER* AsServer() { return reinterpret_cast<OLESERVER*>(serverState.lpServer); }
    static OLESERVERVTBL& ServerMethods() { return serverState.serverMethods; }

    // Started for a client, which then creates a document and takes its object: the example
    // sequence up to the showing.
    void StartForClient()
    {
        ASSERT_TRUE(Start("-Embedding"));
        Win16TestPump();
        OLESERVERDOC* made = nullptr;
        ASSERT_EQ(ServerMethods().Create(AsServer(), 0x501, "PelmClass", "Pelm Quote 1", &made), OLE_OK);
        doc = made;
        OLEOBJECT* taken = nullptr;
        ASSERT_EQ(doc->lpvtbl->GetObject(doc, "", &taken, &client), OLE_OK);
        object = taken;
        library.calls.clear();
        Win16TestClearRecords();
    }

    OLESTATUS ShowObject(BOOL takeFocus = FALSE) { return object->lpvtbl->DoVerb(object, 0, TRUE, takeFocus); }

    static bool IsFreed(HLOCAL block) { return LocalSize(block) == 0; }

    OLECLIENTVTBL clientMethods{};
    OLECLIENT client{};
    OLESERVERDOC* doc = nullptr;
    OLEOBJECT* object = nullptr;

private:
    static LRESULT MessengerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_USER && !library.later.empty()) {
            auto callback = library.later.front();
            library.later.erase(library.later.begin());
            callback();
            return 0;
        }
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }

    static INT16 RecordNotice(OLECLIENT*, OLE_NOTIFICATION notification, OLEOBJECT* object)
    {
        notices.push_back({notification, object});
        return 1;
    }

    static OLESTATUS RegisterServer(LPCSTR className, OLESERVER*, LHSERVER* lhServer, HINSTANCE, WORD use)
    {
        if (library.registerServer == OLE_OK)
            *lhServer = library.nextHandle++;
        library.calls.push_back({"RegisterServer", use, className});
        return library.registerServer;
    }
    static OLESTATUS RevokeServer(LHSERVER lhServer)
    {
        library.calls.push_back({"RevokeServer", lhServer, ""});
        return library.revokeServer;
    }
    static OLESTATUS RegisterServerDoc(LHSERVER, LPCSTR docName, OLESERVERDOC*, LHSERVERDOC* lhDoc)
    {
        if (library.registerServerDoc == OLE_OK)
            *lhDoc = library.nextHandle++;
        library.calls.push_back({"RegisterServerDoc", library.registerServerDoc == OLE_OK ? *lhDoc : 0, docName});
        return library.registerServerDoc;
    }
    static OLESTATUS RevokeServerDoc(LHSERVERDOC lhDoc)
    {
        library.calls.push_back({"RevokeServerDoc", lhDoc, ""});
        return library.revokeServerDoc;
    }
    static OLESTATUS RenameServerDoc(LHSERVERDOC lhDoc, LPCSTR name)
    {
        library.calls.push_back({"RenameServerDoc", lhDoc, name});
        return OLE_OK;
    }
    static OLESTATUS SavedServerDoc(LHSERVERDOC lhDoc)
    {
        library.calls.push_back({"SavedServerDoc", lhDoc, ""});
        return library.savedServerDoc;
    }
};
