// The tilt angle from the thickness at 0 degrees and the effective thickness.
#include "dialogs/matter/material_tools.h"

#include "core/distributions/text_tokens.h"
#include "widgets/platform.h"

#include "ui_tthick_angle_dlg.h"

#include <QDoubleValidator>
#include <algorithm>
#include <cmath>

namespace {
constexpr int TiltBit = 2; // of the unit index: the thickness along the tilted path
constexpr double DegreesPerRadian = 57.2957795130823;
} // namespace

TThickAngleDlg::TThickAngleDlg(QWidget *parent, Compound *edited)
    : QDialog(parent), material(edited), ui(new Ui::TThickAngleDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);
    work = *material;

    for (QLineEdit *edit : {ui->ledit_angelThick, ui->ledit_angelThickEff})
        edit->setValidator(new QDoubleValidator(0, 3000, 10, edit));
    mode = (work.Unit() & TiltBit) != 0;
    (mode ? ui->rB_angleEFF : ui->rB_angle0)->setChecked(true);
    connect(ui->rB_angle0, &QRadioButton::clicked, this, &TThickAngleDlg::RB);
    connect(ui->rB_angleEFF, &QRadioButton::clicked, this, &TThickAngleDlg::RB);
    connect(ui->ledit_angelThick, &QLineEdit::textChanged, this, &TThickAngleDlg::ValidThick);
    connect(ui->ledit_angelThickEff, &QLineEdit::textChanged, this, &TThickAngleDlg::ValidThickEff);

    const int unit = work.Unit();
    t0 = work.Thickness(unit & ~TiltBit);
    teff = work.Thickness(unit | TiltBit);
    ui->ledit_angelThick->setText(numberZero(t0, 'f', 2));
    ui->ledit_angelThickEff->setText(numberZero(teff, 'f', 2));
    ui->label_angelDimension->setText(QString::fromUtf8(work.UnitName(1, unit)));
    ready = true;
    SetThicknessMode();
    CalculateAngle();
}

TThickAngleDlg::~TThickAngleDlg()
{
    delete ui;
}

void TThickAngleDlg::RB()
{
    if (ready) SetThicknessMode();
}

void TThickAngleDlg::SetThicknessMode()
{
    mode = ui->rB_angleEFF->isChecked();
    work.SetUnit(mode ? (work.Unit() | TiltBit) : (work.Unit() & ~TiltBit));
    ui->ledit_angelThick->setReadOnly(mode);
    ui->ledit_angelThickEff->setReadOnly(!mode);
}

void TThickAngleDlg::ValidThick()
{
    if (!ready || mode) return;
    t0 = ui->ledit_angelThick->text().toDouble();
    work.SetThickness(t0, work.Unit());
    CalculateAngle();
}

void TThickAngleDlg::ValidThickEff()
{
    if (!ready || !mode) return;
    teff = ui->ledit_angelThickEff->text().toDouble();
    work.SetThickness(teff, work.Unit());
    CalculateAngle();
}

void TThickAngleDlg::CalculateAngle()
{
    // Equal thicknesses are 0 degrees also to rounding: a thickness derived
    // through the angle's cosine is not exactly the one typed (100 mg/cm2 at
    // 60 degrees comes back from 200 x cos 60 a rounding above 100), and a
    // layer whose two thicknesses agree would show "error" and could not be
    // accepted. The ratio is held at 1: arccos of a rounding above 1 is NaN.
    double a;
    if (t0 <= 0)
        a = 0;
    else if (t0 > teff * (1 + 1e-12))
        a = -1;
    else
        a = std::acos(std::min(t0 / teff, 1.0)) * DegreesPerRadian;
    if (a < -1e-30) {
        valid = false;
        angle = 0;
        ui->label_angleValue->setText("error");
    } else {
        valid = true;
        angle = a;
        ui->label_angleValue->setText(QString::asprintf("%.2f", a));
    }
}

void TThickAngleDlg::on_pB_Ok_clicked()
{
    if (!valid) return;
    work.SetAngle(angle);
    material->Ctarget::operator=(work);
    accept();
}

void TThickAngleDlg::on_pB_Cancel_clicked()
{
    reject();
}
