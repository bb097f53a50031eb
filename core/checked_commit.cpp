/*
 * Writes a text through a QSaveFile so that the target changes only at the final commit:
 * SaveChecked tests the target, opens and writes, then CommitChecked tests it again, flushes and
 * commits.
 */
#include "core/checked_commit.h"

#include <QFileInfo>
#include <QSaveFile>

QString SaveTargetProblem(const QString &path)
{
    const QFileInfo info(path);
    // A link to nothing makes its target, as a new file would.
    if (!info.exists() || info.isFile()) return QString();
    return info.isDir() ? QStringLiteral("it is a folder, not a regular file")
                        : QStringLiteral("it is not a regular file (a device, a pipe or a socket)");
}

bool CommitChecked(QSaveFile &file)
{
    // The flush comes before the error test, so a write that fails while buffered data goes out is
    // caught here.
    if (!SaveTargetProblem(file.fileName()).isEmpty() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveChecked(const QString &path, const QByteArray &text)
{
    if (!SaveTargetProblem(path).isEmpty()) return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(text) != text.size()) {
        out.cancelWriting();
        return false;
    }
    return CommitChecked(out);
}
