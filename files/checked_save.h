// Saving files so that a failed write never replaces the old file: a full
// disk or a file-size limit leaves the old file byte for byte and the save
// reports the failure.
#pragma once

#include "core/checked_commit.h"

#include <QByteArray>
#include <QString>
#include <functional>

class QSaveFile;
class QSettings;

// CommitChecked and SaveChecked: core/checked_commit.h.

// Writes an ini file (QSettings::IniFormat) at path through a temporary copy
// of the old file in the same folder: `write` sets the keys, the copy is read
// back and must hold every key and value set (QSettings::sync() too misses a
// failure of its last flush), and only then it replaces the file at path.
// Groups and keys not written stay as they were; a missing folder is
// created, as QSettings does. False when anything failed: the file at path
// is then as it was.
bool WriteSettingsFile(const QString &path, const std::function<void(QSettings &)> &write);
