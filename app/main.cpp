// WAVO++ program entry.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("BRAL/KRU");
    QCoreApplication::setApplicationName("WAVO++");
    QTextStream out(stdout);
    out << "WAVO++ " << WAVO_VERSION_STRING << ": engine ready, configuration folder "
        << QDir(QCoreApplication::applicationDirPath()).filePath("wavocfg") << "\n";
    return 0;
}
