// WAVO++ program entry.
#include "core/nuclei/element.h"
#include "files/global_state.h"
#include "files/globals.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("BRAL/KRU");
    QCoreApplication::setApplicationName("WAVO++");

    AllocateGlobalRecords();
    InitGlobalObjects();

    QTextStream out(stdout);
    out << "WAVO++ " << WAVO_VERSION_STRING << ": engine ready (start-up level " << InitLevel << ", beam "
        << Projectile->Title(1) << "), configuration folder "
        << QDir(QCoreApplication::applicationDirPath()).filePath("wavocfg") << "\n";

    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    return 0;
}
