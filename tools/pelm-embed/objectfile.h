// The object file of pelm-embed: one embedded or linked object, with the data its server
// last sent. The format is described in the program's --help.
#pragma once

#include <QByteArray>
#include <QString>

struct EmbeddedObject {
    QByteArray className;
    QByteArray link;        // the linked document's path; empty for an embedded object
    QByteArray native;
    QByteArray metafile;    // a placeable WMF
    int metafileWidth = 0;  // its size in hundredths of a millimetre
    int metafileHeight = 0;
    QByteArray bitmap;      // a PNG
};

// false (with the reason) when the file cannot be read or is not a sound object file.
bool ReadObjectFile(const QString& path, EmbeddedObject* object, QString* why);
// Replaces the file as a whole: the old one stays when the new one cannot be written.
bool WriteObjectFile(const QString& path, const EmbeddedObject& object);
