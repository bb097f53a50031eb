/*
 * Wraps Qt's resource, font, window, printing and process calls in free functions.
 * SubstituteMissingFonts queries the font database, so it needs an existing QGuiApplication.
 * Printing() returns whichever service InstallPrintService set last, and until then the built-in
 * one that shows the print dialog.
 */
#include "platform.h"

#include <QDialog>
#include <QFontDatabase>
#include <QIcon>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

static void InitResourceBundle()
{
    Q_INIT_RESOURCE(wavopp_app);
    Q_INIT_RESOURCE(wavopp_drawn);
}

void InitAppResources()
{
    // The static's initialiser runs once, on the first call; the comma operator drops the void
    // result and yields true to store.
    static const bool done = (InitResourceBundle(), true);
    (void)done;
}

void SubstituteMissingFonts()
{
    static const char *const pairs[][2] = {
        {"Arial", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"},
        {"Courier", "Liberation Mono"},        {"Courier New", "Liberation Mono"},
        {"MS Shell Dlg 2", "Liberation Sans"}, {"MS Reference Sans Serif", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"}};
    const QStringList installed = QFontDatabase().families();
    for (const auto &pair : pairs) {
        const QString family = QString::fromLatin1(pair[0]);
        if (!installed.contains(family, Qt::CaseInsensitive))
            QFont::insertSubstitution(family, QString::fromLatin1(pair[1]));
    }
}

void SetToolDialogFrame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

bool PrintService::Setup(QPrinter &printer, QWidget *parent, const QString &title)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

namespace {
PrintService g_defaultPrinting;
PrintService *g_printing = &g_defaultPrinting;
} // namespace

PrintService &Printing()
{
    return *g_printing;
}

void InstallPrintService(PrintService *service)
{
    // Only the pointer is kept, so a caller must install another service or nullptr before
    // destroying its own, or Printing() would return a dangling reference.
    g_printing = service ? service : &g_defaultPrinting;
}

bool LaunchDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    if (program.isEmpty()) return false;
    return QProcess::startDetached(program, arguments, workingFolder);
}
