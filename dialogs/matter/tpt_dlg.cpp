// The periodic table picker.
#include "dialogs/matter/material_tools.h"

#include "core/nuclei/element_tables.h"
#include "widgets/image_viewer.h"
#include "widgets/platform.h"

#include "ui_tpt_dlg.h"

#include <QDebug>
#include <QSignalMapper>
#include <QToolButton>

TPTDlg::TPTDlg(QWidget *parent, int *answer)
    : QDialog(parent), result(answer), mapper(new QSignalMapper(this)), ui(new Ui::TPTDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);
    // No pick until an element is clicked: Esc and the close button leave -1.
    if (result) *result = -1;
    // The symbol table holds two characters per element, at 2z and 2z + 1, with a space after
    // one-letter symbols. Helium, z = 2, reads characters 4 and 5 and looks for the button
    // tB_PT_HE.
    for (int z = 1; z <= LastPickable; ++z) {
        QString name = QString("tB_PT_") + QChar(ElementSymbols[2 * z]);
        if (ElementSymbols[2 * z + 1] != ' ') name += QChar(ElementSymbols[2 * z + 1]).toUpper();
        buttons[z - 1] = findChild<QToolButton *>(name);
        // A missing button is logged and its entry stays null; the other elements can still be
        // picked.
        if (!buttons[z - 1]) {
            qDebug() << "PT button not found " << z;
            continue;
        }
        connect(buttons[z - 1], &QToolButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        // The mapper carries the array index and CmTable adds 1 again: iron is mapped as 25 and
        // answered as 26.
        mapper->setMapping(buttons[z - 1], z - 1);
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &TPTDlg::CmTable);
}

TPTDlg::~TPTDlg()
{
    delete ui;
}

void TPTDlg::CmTable(int index)
{
    if (result) *result = index + 1;
    done(1);
}

void TPTDlg::on_pbCancel_clicked()
{
    if (result) *result = -1;
    reject();
}

void TPTDlg::on_pB_PT_BMP_clicked()
{
    ShowPeriodicTable();
}
