// The program's few ways out to the platform, each through one place so that
// tests can stand in for it: fonts, printing and outside programs. Web pages,
// documents and mail go through OpenUrl and OpenWebSitePage (run_control.h).
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// Registers the program's embedded pictures (icons, logos, cursor, periodic
// table); safe to call more than once.
void InitAppResources();

// The window fonts the program names ("Arial", "Times New Roman", "Courier",
// "Courier New", "MS Shell Dlg 2", "MS Reference Sans Serif") are substituted
// by Liberation Sans, Liberation Serif, Liberation Mono (both Couriers),
// Liberation Sans and DejaVu Sans where they are not installed.
void SubstituteMissingFonts();

class QDialog;
// The frame of the small tool dialogs: a title bar with the close button
// only, and the program's small icon.
void SetToolDialogFrame(QDialog *dialog);

// Asks for the printer and its settings before something is printed.
class PrintService
{
public:
    virtual ~PrintService() = default;
    // Shows the print dialog titled title on parent for printer; true when
    // the user accepted it, so that the caller prints.
    virtual bool Setup(QPrinter &printer, QWidget *parent, const QString &title);
};

// The installed print service (the platform's print dialog by default).
PrintService &Printing();
// Installs a service owned by the caller; nullptr restores the default.
void InstallPrintService(PrintService *service);

// Starts an outside program detached from this one, with its arguments
// passed as they are (never through a shell) in the given working folder
// (empty: the current one). False when it could not be started.
bool LaunchDetached(const QString &program, const QStringList &arguments,
                    const QString &workingFolder = QString());
