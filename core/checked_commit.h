// Saving a file so that a failed write never replaces the old file: a full
// disk or a file-size limit leaves the old file byte for byte and the save
// reports the failure.
#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Flushes the save file and checks it before it replaces the old file, and
// cancels the save on any failure. Qt 5.15's QSaveFile::commit() does not
// notice when its own last flush fails: it would put a truncated file in
// place and report success. True when the new file is in place.
bool CommitChecked(QSaveFile &file);
// Puts text in the file at path through a save file checked as above; false,
// the old file unchanged, when anything failed.
bool SaveChecked(const QString &path, const QByteArray &text);
