#pragma once

#include <QByteArray>
#include <QString>

// Every file the program writes goes through here, so that a full disk, a
// file-size limit or a write error is reported and never leaves a short file
// where a whole one stood. Failures are thrown as the file system's VbError
// (see FileErrors).
class FileWriter {
public:
    // Replaces the file at `path` (or creates it) with `bytes`: they go to a
    // temporary file of a name no other file has (none at all where the file
    // system keeps unnamed files), which takes the target's place only once
    // every byte is written, flushed and on the disk. On failure the old file
    // is as it was and the temporary file is gone; no other file beside the
    // target is touched. A symbolic link keeps pointing to the file it names,
    // which is replaced.
    static void replace(const QString& path, const QByteArray& bytes);

    // Appends `bytes` to the file at `path` (created when missing). On failure
    // the file is cut back to its old length, or removed again when this call
    // created it.
    static void append(const QString& path, const QByteArray& bytes);
};
