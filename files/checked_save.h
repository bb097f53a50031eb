// Saving files so that a failed write never replaces the old file: a full
// disk or a file-size limit leaves the old file byte for byte and the save
// reports the failure.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;
class QSettings;

// Flushes the save file and checks it before it replaces the old file, and
// cancels the save on any failure. Qt 5.15's QSaveFile::commit() does not
// notice when its own last flush fails: it would put a truncated file in
// place and report success. True when the new file is in place.
bool CommitChecked(QSaveFile &file);
// Puts text in the file at path through a save file checked as above; false,
// the old file unchanged, when anything failed.
bool SaveChecked(const QString &path, const QByteArray &text);

// Writes an ini file (QSettings::IniFormat) at path through a temporary copy
// of the old file in the same folder: `write` sets the keys, the copy is read
// back and must hold every key and value set (QSettings::sync() too misses a
// failure of its last flush), and only then it replaces the file at path.
// Groups and keys not written stay as they were; a missing folder is
// created, as QSettings does. False when anything failed: the file at path
// is then as it was.
bool WriteSettingsFile(const QString &path, const std::function<void(QSettings &)> &write);
