/*
 * Validates a pair of range cells and links a dialog's settings signal to the main window, for use
 * by several dialogs.
 */
#include "dialogs/nucleus/scan_chooser_support.h"

#include "widgets/get_main_window.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>

#include <cmath>

bool ReadRangeCells(QDialog *dialog, QLineEdit *low, QLineEdit *high, const char *lowName, const char *highName,
                    double limit, const char *unit, double out[2])
{
    double range[2] = {0, 0};
    QLineEdit *cell[2] = {low, high};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        // The C locale makes the decimal sign a point, whatever the system's language.
        range[i] = QLocale::c().toDouble(cell[i]->text().trimmed(), &ok);
        // A NaN compares false with both limits, so only the isfinite test stops it.
        if (!ok || !std::isfinite(range[i]) || range[i] < 0 || range[i] > limit) {
            QMessageBox::warning(dialog, dialog->windowTitle(),
                                 QString("%1 must be a number from 0 to %2 %3.")
                                     .arg(i ? highName : lowName, QString::number(limit), unit));
            cell[i]->setFocus();
            return false;
        }
    }
    out[0] = range[0];
    out[1] = range[1];
    return true;
}

void ConnectNewSettingsToMainWindow(QDialog *dialog)
{
    // A connection by signature is resolved at run time; the lookup avoids Qt's warning when the
    // slot is absent.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CmNewSettings()") >= 0)
            QObject::connect(dialog, SIGNAL(sendNewSettings()), main, SLOT(CmNewSettings()));
}
