// The periodic table picker.
#include "dialogs/matter/material_tools.h"

#include "core/nuclei/element_tables.h"
#include "widgets/image_viewer.h"
#include "widgets/platform.h"

#include "ui_tpt_dlg.h"

#include <QDebug>
#include <QToolButton>

namespace {
constexpr int LastPickable = 103; // lawrencium, the heaviest element a material takes
}

TPTDlg::TPTDlg(QWidget *parent, int *answer) : QDialog(parent), result(answer), ui(new Ui::TPTDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);
    // No pick until an element is clicked: Esc and the close button leave -1.
    if (result) *result = -1;
    for (int z = 1; z <= LastPickable; ++z) {
        QString name = QString("tB_PT_") + QChar(ElementSymbols[2 * z]);
        if (ElementSymbols[2 * z + 1] != ' ') name += QChar(ElementSymbols[2 * z + 1]).toUpper();
        auto *button = findChild<QToolButton *>(name);
        if (!button) {
            qDebug() << "PT button not found " << z;
            continue;
        }
        connect(button, &QToolButton::clicked, this, [this, z] { CmTable(z - 1); });
    }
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
