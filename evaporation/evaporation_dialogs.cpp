#include "evaporation/evaporation_dialogs.h"

#include "ui_tevaporation_dlg.h"
#include "ui_tpickup_dlg.h"

#include <QDebug>

TEvaporationDlg::TEvaporationDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TEvaporationDlg::~TEvaporationDlg() = default;

TPickupDlg::TPickupDlg(QWidget *parent) : LeastDialog(parent) {}
TPickupDlg::~TPickupDlg() = default;

void PlotCrossSectionFile(QWidget *parent, const char *fileName, int mode, int markers)
{
    Q_UNUSED(parent);
    qDebug() << "PlotCrossSectionFile" << (fileName ? fileName : "(user list)") << mode << markers;
}
