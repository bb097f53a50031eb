// A temporary installation of the program: links to the built program and to
// each of its data files, so that a test can leave files out and the program
// writes nothing into the build.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace installation {

const QString BuiltFolder = QString(WAVO_BINARY_DIR) + "/bin/";

// Fills root (ending in "/") with links to the program and its data files,
// without the files named in missing (relative to the program folder). False
// when a link could not be made.
inline bool MakeTree(const QString &root, const QStringList &missing = {})
{
    QDir().mkpath(root);
    if (!QFile::link(BuiltFolder + "wavopp", root + "wavopp")) return false;
    for (const char *folder : {"wavocfg", "options", "config", "files"}) {
        QDirIterator it(BuiltFolder + folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = source.mid(BuiltFolder.size());
            if (missing.contains(relative)) continue;
            QDir().mkpath(QFileInfo(root + relative).absolutePath());
            if (!QFile::link(source, root + relative)) return false;
        }
    }
    return true;
}

} // namespace installation
