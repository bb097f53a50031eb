#include "dialogs/blocks/matrices/tbeam_optimum_dlg.h"

#include "optics/beam.h"

#include "ui_tbeam_optimum_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <cmath>

namespace {
const char *const Names[6] = {"X", "T", "Y", "P", "L", "D"};

// "%.4f" without trailing zeros (and without a trailing point).
QString Format(double x)
{
    QString text = QString::asprintf("%.4f", x);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text == "-0" ? "0" : text;
}
} // namespace

TBeamOptimumDlg::TBeamOptimumDlg(QWidget *parent, BEAM &vector)
    : QDialog(parent), form(new Ui::TBeamOptimumDlg), vector(vector), copy(new BEAM(vector))
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    for (int i = 0; i < 6; ++i) cells[i] = findChild<QLineEdit *>(QString("editBeam_%1").arg(i + 1));
    units = copy->Unit == 1 ? 1 : 0;
    form->rb_mm->setChecked(units == 0);
    form->rb_cm->setChecked(units == 1);
    ShowValues();
    ShowUnitLabels();
    ready = true;
}

TBeamOptimumDlg::~TBeamOptimumDlg()
{
    delete copy;
    delete form;
}

// A cell that holds no number, or a negative half-width, is named in a
// warning and nothing is taken (the unit switch and OK stay where they
// are): read as 0 it would hand the optimisation a beam of zero width
// without a word.
bool TBeamOptimumDlg::ReadValues()
{
    double values[6];
    for (int i = 0; i < 6; ++i) {
        bool number = false;
        values[i] = cells[i] ? cells[i]->text().trimmed().toDouble(&number) : (*copy)[i];
        if (cells[i] && (!number || !std::isfinite(values[i]) || values[i] < 0)) {
            QMessageBox::warning(
                this, windowTitle(),
                QString("%1: \"%2\" is not a number of 0 or more.").arg(Names[i], cells[i]->text()));
            return false;
        }
    }
    for (int i = 0; i < 6; ++i) (*copy)[i] = values[i];
    return true;
}

void TBeamOptimumDlg::ShowValues()
{
    for (int i = 0; i < 6; ++i)
        if (cells[i]) cells[i]->setText(Format((*copy)[i]));
}

void TBeamOptimumDlg::ShowUnitLabels()
{
    const QString unit = units == 1 ? "cm" : "mm";
    for (int i : {1, 3, 5})
        if (QLabel *label = findChild<QLabel *>(QString("ldim_%1").arg(i))) label->setText(unit);
}

bool TBeamOptimumDlg::SetUnits(int unit)
{
    units = unit;
    if (!ReadValues()) {
        // The radio shows the unit the cells are in.
        units = copy->Unit == 1 ? 1 : 0;
        const bool wasReady = ready;
        ready = false;
        form->rb_mm->setChecked(units == 0);
        form->rb_cm->setChecked(units == 1);
        ready = wasReady;
        return false;
    }
    if (unit == copy->Unit) return true;
    const bool wasReady = ready;
    ready = false;
    copy->ChangeUnits(unit, 1, 0);
    ShowValues();
    ShowUnitLabels();
    ready = wasReady;
    return true;
}

void TBeamOptimumDlg::on_rb_mm_clicked()
{
    if (ready) SetUnits(0);
}

void TBeamOptimumDlg::on_rb_cm_clicked()
{
    if (ready) SetUnits(1);
}

void TBeamOptimumDlg::on_Btn_ok_clicked()
{
    ready = false;
    form->rb_mm->setChecked(true);
    ready = true;
    if (!SetUnits(0)) return;
    vector.Assign(*copy);
    accept();
}

void TBeamOptimumDlg::on_Btn_cancel_clicked()
{
    reject();
}
