// Saving a file so that a failed write never replaces the old file: a full
// disk or a file-size limit leaves the old file byte for byte and the save
// reports the failure.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Why a save must not put a new file at path: empty when path names nothing
// yet or, through any symbolic links, a regular file; otherwise the reason.
// A save replaces what the path names, and a device, a pipe or a folder
// reached through a link would be replaced by a plain file (or a read of the
// old contents would wait on a pipe for ever).
QString SaveTargetProblem(const QString &path);

// Flushes the save file and checks it before it replaces the old file, and
// cancels the save on any failure (a target that is not a regular file
// included, SaveTargetProblem). Qt 5.15's QSaveFile::commit() does not
// notice when its own last flush fails: it would put a truncated file in
// place and report success. True when the new file is in place.
bool CommitChecked(QSaveFile &file);
// Puts text in the file at path through a save file checked as above; false,
// the old file unchanged, when anything failed. A target that is not a
// regular file is refused before anything is written.
bool SaveChecked(const QString &path, const QByteArray &text);
