#include "files/checked_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

namespace {
// A file name in the folder that no file holds yet; empty when the folder
// cannot take a file.
QString UnusedName(const QString &pattern)
{
    QTemporaryFile reserve(pattern);
    reserve.setAutoRemove(true);
    if (!reserve.open()) return QString();
    return reserve.fileName();
}

// Removes the files named when it goes out of scope.
struct RemoveOnExit
{
    QStringList names;
    ~RemoveOnExit()
    {
        for (const QString &name : names)
            if (!name.isEmpty()) QFile::remove(name);
    }
};

bool SameSettings(const QSettings &wanted, const QSettings &found)
{
    const QStringList keys = wanted.allKeys();
    if (keys != found.allKeys()) return false;
    for (const QString &key : keys) {
        // Ini files hold text: a value read back compares as its text.
        const QVariant a = wanted.value(key), b = found.value(key);
        if (a.toString() != b.toString()) return false;
    }
    return true;
}
} // namespace

bool WriteSettingsFile(const QString &path, const std::function<void(QSettings &)> &write)
{
    // A pipe would hold the read of the old contents for ever.
    if (!SaveTargetProblem(path).isEmpty()) return false;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) return false;
    QByteArray old;
    if (info.exists()) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return false;
        old = in.readAll();
    }
    const QString pattern = folder + "/." + info.fileName() + ".XXXXXX";
    RemoveOnExit scratch;
    // The settings object edits a copy of the old file.
    QTemporaryFile copy(pattern);
    copy.setAutoRemove(false);
    if (!copy.open()) return false;
    scratch.names << copy.fileName();
    if (copy.write(old) != old.size() || !copy.flush()) return false;
    copy.close();

    // Qt keeps every ini file it has written under its name, as it meant to
    // write it: the copy is read back under a name Qt has never seen.
    const QString readBack = UnusedName(pattern);
    if (readBack.isEmpty()) return false;
    scratch.names << readBack;
    QByteArray text;
    {
        QSettings settings(copy.fileName(), QSettings::IniFormat);
        // Qt also keeps the parsed contents of every ini file it has seen
        // under its name until the program ends. The two scratch names are
        // never used again: their contents are dropped when the objects
        // close (a settings object synced after its file is gone forgets
        // the contents, and an empty one is not kept), so that every save
        // does not leave two copies of the file in memory.
        struct Forget
        {
            QSettings &settings;
            const QString file;
            ~Forget()
            {
                QFile::remove(file);
                settings.sync();
            }
        } forgetCopy{settings, copy.fileName()};
        write(settings);
        settings.sync();
        if (settings.status() != QSettings::NoError) return false;
        if (!QFile::rename(copy.fileName(), readBack)) return false;
        QSettings found(readBack, QSettings::IniFormat);
        const Forget forgetReadBack{found, readBack};
        if (found.status() != QSettings::NoError || !SameSettings(settings, found)) return false;
        QFile in(readBack);
        if (!in.open(QIODevice::ReadOnly)) return false;
        text = in.readAll();
    }
    // Every line Qt writes ends with a line end: a cut at a line's end
    // loses keys (found above), a cut inside the last line its line end.
    if (!text.isEmpty() && !text.endsWith('\n')) return false;
    // As with QSettings, nothing set leaves the file as it was (or absent).
    if (text == old && (info.exists() || text.isEmpty())) return true;

    return SaveChecked(path, text);
}
