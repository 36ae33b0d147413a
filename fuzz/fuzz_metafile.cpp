// A metafile's bits as anything may have made them, played onto a bitmap and into another
// metafile.
#include "fuzz_support.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzedPelm(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The block is at least one byte, so an empty input still gets a handle, and only the input's
    // own bytes are copied into it.
    HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE, DWORD(size ? size : 1));
    if (!bits)
        return 0;
    if (void* p = GlobalLock(bits)) {
        if (size)
            std::memcpy(p, data, size);
        GlobalUnlock(bits);
    }
    // A made metafile takes over the block, so the block is freed here only when no metafile came
    // of it.
    HMETAFILE metafile = SetMetaFileBits(bits);
    if (!metafile) {
        GlobalFree(bits);
        return 0;
    }
    HDC screen = GetDC(0);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 48, 48);
    HGDIOBJ old = SelectObject(memory, target);
    // A thousand logical units map onto the 48 pixels, so a point at 500 lands on pixel 24.
    SetMapMode(memory, MM_ANISOTROPIC);
    SetWindowExt(memory, 1000, 1000);
    SetViewportExt(memory, 48, 48);
    PlayMetaFile(memory, metafile);
    SelectObject(memory, old);
    DeleteObject(target);
    DeleteDC(memory);
    ReleaseDC(0, screen);

    // Playing into a memory recorder copies every record through a second path; the copy is
    // dropped at once.
    HDC recorder = CreateMetaFile(nullptr);
    PlayMetaFile(recorder, metafile);
    if (HMETAFILE copy = CloseMetaFile(recorder))
        DeleteMetaFile(copy);
    DeleteMetaFile(metafile);
    SettleFuzzedPelm();
    return 0;
}
