#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into fuzz/corpus/<target>/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def logfont(height, weight, italic, face):
    return struct.pack("<5h8B32s", height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0x12,
                       face.encode("latin-1"))


def choosefont(colour, points):
    return struct.pack("<IHHIhIIIIIHIHhh", 46, 0, 0, 0, points, 0x141, colour, 0, 0, 0, 0, 0, 0, 0, 0)


def fontchoice(height, bold, italic, face, colour):
    return struct.pack("<HH4x", 0, bold) + logfont(height, 700 if bold else 400, italic, face) + \
        choosefont(colour, 120)


def document(text, rect=(10, 10, 410, 160), border=(6, 6, 2), scribe=1, quotes=1, sizing=0,
             background=0xC0C0C0):
    data = struct.pack("<HHH4h", 1, 0, 0, *rect)
    data += fontchoice(-16, 0, 0, "Times New Roman", 0x000000)
    data += fontchoice(-12, 1, 1, "Arial", 0x800000)
    data += struct.pack("<IHHH3h", background, quotes, scribe, sizing, *border)
    data += bytes(256)
    data += text.encode("cp1252").ljust(1024, b"\0")[:1024]
    assert len(data) == 1518, len(data)
    return data


# Settings: whole PELM.INI files.
put("settings", "full.ini", b"[Pelm]\r\nVersion=2.0\r\nOptions=1 0 5 60 1 1 0 0\r\n"
    b"MoreOptions=0 1 1 10 10 2\r\nColors=0 0 0 255 255 255 192 192 192\r\n"
    b"CustomColors=255 65280 16711680 0 0 0 0 0 0 0 0 0 0 0 0 0\r\n"
    b"WinPos=100 100 500 300\r\nQuoteFilePath=/tmp/\r\n")
put("settings", "old.ini", b"[Pelm]\nVersion=1.1\nOptions=-5 99999 x\nColors=7 8 9\n[Other]\nWinPos=,,,\n")
put("settings", "odd.ini", b"; comment\n[pelm]\nOPTIONS = 3\n[Pelm\nWinPos=-32768 -32768 32767 32767\n"
    b"Colors=" + b"1 " * 200 + b"\n")
put("settings", "empty.ini", b"")

# The quote file: a count of steps, the steps, a search text ended by a zero, the file.
lines = (b"// comment\r\nTo be or not - Someone\r\nOne^Two^Three - A - B\r\n\r\nx\r\n"
         b"A long line " + b"word " * 120 + b"- Author\r\nNo line end - here")
put("quotefile", "walk", bytes([8, 0, 0, 1, 1, 2, 3, 4, 5]) + b"line\0" + lines)
put("quotefile", "squish", bytes([6, 0, 5, 0, 5, 1, 5]) + b"\0" + lines * 3)
put("quotefile", "add", bytes([4, 6, 0, 4, 1]) + b"New^quote\0" + lines)
put("quotefile", "write", bytes([3, 0, 2, 5]) + b"a\0" + b"\x31\xbe\0\0\0\xab" + bytes(122) + lines)

# The merge: answers, the quote file's length (two bytes), the quote file, the addition file.
quotes = b"Old - One\r\nNo line end"
put("merge", "plain", bytes([3]) + struct.pack("<H", len(quotes)) + quotes + b"New - Two\r\nThree\r\n")
put("merge", "mark", bytes([1]) + struct.pack("<H", len(quotes)) + quotes +
    b"//PELM.ADD added: 11 bytes, sum 0000000000000000\r\n")
put("merge", "empty", bytes([3, 0, 0]))

# Documents.
put("document", "plain.PEL", document("To be or not to be - Someone"))
put("document", "breaks.PEL", document("One^Two^" + "long " * 150 + "- A^B - C", border=(0, 0, 0), scribe=0))
put("document", "odd.PEL", document("x", rect=(-32768, 5, 32767, 4), border=(-5, 300, 9999), background=0xFFFFFFFF))
put("document", "short.PEL", document("short")[:700])

# Texts.
put("text", "plain", b"To be or not to be - Someone")
put("text", "breaks", b"One^^Two - A^B - C^")
put("text", "long", b"word " * 200 + b"- " + b"x" * 300)
put("text", "ansi", "\u201cQuoted\u201d \u2014 caf\u00e9 - \u00c9mile".encode("cp1252"))


def record(function, *words):
    return struct.pack("<IH", 3 + len(words), function) + struct.pack("<%dh" % len(words), *words)


def metafile(records):
    body = b"".join(records) + record(0)
    size = (18 + len(body)) // 2
    biggest = max(struct.unpack_from("<I", r, 0)[0] for r in records + [record(0)])
    return struct.pack("<HHHIHIH", 1, 9, 0x300, size, 2, biggest, 0) + body


# Metafile bits: window set-up, pen, brush, shapes and text.
shapes = metafile([
    record(0x0103, 8),                                  # SetMapMode MM_ANISOTROPIC
    record(0x020B, 0, 0),                               # SetWindowOrg
    record(0x020C, 100, 100),                           # SetWindowExt
    record(0x02FA, 0, 1, 0, 0xFF, 0),                   # CreatePenIndirect
    record(0x012D, 0),                                  # SelectObject
    record(0x02FC, 0, 0x00FF, 0x0000, 0),               # CreateBrushIndirect
    record(0x012D, 1),
    record(0x041B, 90, 90, 10, 10),                     # Rectangle
    record(0x0418, 80, 80, 20, 20),                     # Ellipse
    record(0x0214, 5, 5),                               # MoveTo
    record(0x0213, 95, 95),                             # LineTo
    record(0x01F0, 0),                                  # DeleteObject
])
put("metafile", "shapes.wmf", shapes)
put("metafile", "text.wmf", metafile([
    record(0x02FB, -12, 0, 0, 0, 400, 0, 0, 0, 0x7241, 0x6169, 0x006C),   # CreateFontIndirect "Arial"
    record(0x012D, 0),
    record(0x0209, 0, 0),                               # SetTextColor
    record(0x0521, 5, 0x6548, 0x6C6C, 0x006F, 10, 10),   # TextOut "Hello"
]))
put("metafile", "empty.wmf", metafile([]))

# The clipboard: how many types, each a type byte and (but the last) a length, then data.
placeable = struct.pack("<IHhhhhHIH", 0x9AC6CDD7, 0, 0, 0, 100, 100, 1440, 0, 0)
checksum = 0
for i in range(10):
    checksum ^= struct.unpack_from("<H", placeable, i * 2)[0]
placeable = placeable[:20] + struct.pack("<H", checksum)
put("clipboard", "text", bytes([0, 0]) + b"Know thyself - Socrates\r\nline two")
put("clipboard", "utf8", bytes([0, 1]) + "\u201cQuoted\u201d \u2014 caf\u00e9 - \u00c9mile".encode("utf-8"))
put("clipboard", "wmf", bytes([0, 2]) + placeable + shapes)
put("clipboard", "private", bytes([0, 5]) + document("Pasted words - Someone"))
put("clipboard", "private_short", bytes([0, 5]) + document("Pasted")[:100])
put("clipboard", "two", bytes([1, 0]) + struct.pack("<H", 5) + b"Hello" + bytes([5]) + document("Both - Here"))


# The embedding server's bus: how the program starts, then steps. A call is a byte under 200,
# the member's number, how it is made (bit 0: other argument types; bits 6-7 set: from a
# stranger), then its arguments: a handle is a byte picking one handed out before, a name a
# choice byte (0 the class, 7 a format by number, 8 a text ended by a zero), a block a choice
# byte (0 a whole document) and a byte of damage, a number a byte picking a value.
ATTACH, DETACH, CREATE, DOCCLOSE, DOCSETDIMENSIONS, DOCGETOBJECT = 0, 1, 2, 8, 10, 11
OBJDOVERB, OBJGETDATA, OBJSETDATA, OBJENUMFORMATS, OBJSETBOUNDS = 16, 17, 18, 21, 20
DOC, OBJ = bytes([0]), bytes([1])
BLOCK, UNBLOCK, LEAVE = 200, 210, 225


def call(member, *args, how=0):
    return bytes([0, member, how]) + b"".join(args)


def text(s):
    return bytes([8]) + s.encode("latin-1") + b"\0"


def fmt(n):
    return bytes([7, n])


created = call(ATTACH) + call(CREATE, bytes([0]), text("Pelm Quote 1")) + call(DOCGETOBJECT, DOC, text(""))
put("bus", "example", bytes([0]) + created + call(OBJSETDATA, OBJ, fmt(0), bytes([0, 0])) +
    b"".join(call(OBJGETDATA, OBJ, fmt(n)) for n in range(7)) + call(OBJENUMFORMATS, OBJ) +
    call(OBJDOVERB, OBJ, bytes([201]), bytes([1, 0])) + call(DOCCLOSE, DOC) + call(DETACH))
put("bus", "out_of_order", bytes([0]) + call(DOCGETOBJECT, DOC, text("")) + call(CREATE, bytes([0]), text("x")) +
    created + call(ATTACH, how=0xC0) + call(CREATE, bytes([0]), text("again")) + call(OBJGETDATA, OBJ, fmt(0), how=0xC0))
# Other argument types: their count, each type by number (u i s b ay as d x o v), then the values.
put("bus", "wrong_types", bytes([1]) + call(ATTACH) + call(CREATE, bytes([2, 0, 2]), DOC, text("x"), how=1) +
    call(OBJSETDATA, bytes([3, 0, 2, 2]), OBJ, fmt(0), text("Native"), how=1) +
    call(DOCSETDIMENSIONS, bytes([5, 0, 6, 7, 8, 9]), DOC, bytes([1, 2]), how=1) + call(DETACH, bytes([1, 5, 0]), how=1))
put("bus", "absurd", bytes([0]) + created + call(DOCSETDIMENSIONS, DOC, bytes([0, 0, 9, 4])) +
    call(DOCSETDIMENSIONS, DOC, bytes([7, 7, 6, 6])) + call(OBJSETBOUNDS, OBJ, bytes([10, 0, 11, 1])) +
    call(OBJSETDATA, OBJ, fmt(0), bytes([0, 3, 0x10, 0x00, 0x41])) + call(OBJSETDATA, OBJ, fmt(3), bytes([2, 1, 30, 0])) +
    call(OBJSETDATA, OBJ, fmt(4), bytes([1, 2, 20, 0, 0x7F])))
put("bus", "blocked", bytes([2]) + call(ATTACH) + bytes([BLOCK]) + call(CREATE, bytes([0]), text("q")) +
    call(DOCGETOBJECT, DOC, text("")) + bytes([UNBLOCK, LEAVE]) + call(ATTACH, how=0xC0) + bytes([UNBLOCK]))
