// The absorbed dose of a layer under the beam.
#include "dialogs/matter/material_tools.h"

#include "core/distributions/text_tokens.h"
#include "matter/foil_lifetime.h"
#include "optics/beam.h"
#include "optics/block_optic.h"
#include "widgets/platform.h"

#include "ui_tabsorbed_dose_dlg.h"

#include <QDoubleValidator>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The table has 513 points, 4/512 = 0.0078 sigma apart. At 4 sigma the share is 1 - exp(-8) =
// 0.99966, so the largest accepted share, 99.9 %, still lies inside it.
constexpr int TableSteps = 512;
constexpr double TableRadius = 4; // sigmas

double Number(const QLineEdit *edit)
{
    return edit->text().toDouble(); // text that is no number reads as 0
}
} // namespace

TAbsorbedDoseDlg::Shared &TAbsorbedDoseDlg::Remembered()
{
    // One object for the whole program run: changes made through the reference are what the next
    // opening starts from.
    static Shared shared;
    return shared;
}

// Filling the fields fires textChanged while ready is still false, so CmChange returns at once.
// Otherwise setting the percent would store the still empty exposure field as 0 over the
// remembered hours.
TAbsorbedDoseDlg::TAbsorbedDoseDlg(QWidget *parent, Compound *layer, double powerKW)
    : QDialog(parent), material(layer), power(powerKW),
      radiusTable(0, TableRadius, TableSteps, "radius", "sigma"), ui(new Ui::TAbsorbedDoseDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);

    // The share of a two-dimensional Gaussian spot inside radius r (in
    // sigmas), integrated by the trapezoid rule (the density's integral to
    // infinity is 1), then turned round: the radius of a share. A plain
    // running sum scaled to 1 at 4 sigma would give every large share too
    // small a radius (3.64 instead of 3.72 sigma for 99.9 %, 4 % of the area).
    std::vector<double> radius(TableSteps + 1), share(TableSteps + 1);
    const double step = TableRadius / TableSteps;
    double sum = 0, previous = 0;
    for (int i = 0; i <= TableSteps; ++i) {
        radius[i] = i * step;
        const double f = GaussianRadialDensity(radius[i], 1, 1);
        if (i > 0) sum += (previous + f) / 2 * step;
        previous = f;
        share[i] = std::max(sum, 0.0);
    }
    // The share becomes the x axis and the radius the value, so RadiusOfFraction can read the
    // inverse directly; this needs a share that grows with the radius.
    radiusTable.SetXValues(share.data());
    radiusTable.SetValues(radius.data());

    ui->editDoseExposure->setValidator(new QDoubleValidator(0, 1e20, 4, ui->editDoseExposure));
    ui->editFoilReducedRadius->setValidator(new QDoubleValidator(0, 1000, 4, ui->editFoilReducedRadius));
    ui->editFoilPercent->setValidator(new QDoubleValidator(0, 1000, 4, ui->editFoilPercent));
    for (QLineEdit *edit : {ui->editFoilPercent, ui->editFoilReducedRadius, ui->editDoseExposure})
        connect(edit, &QLineEdit::textChanged, this, &TAbsorbedDoseDlg::CmChange);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TAbsorbedDoseDlg::CmQuit);

    Shared &shared = Remembered();
    const char *names[3] = {"rbFoilShapeGaussian", "rbFoilShapeUEllipse", "rbFoilShapeURectangle"};
    for (int i = 0; i < 3; ++i) {
        shapes[i] = findChild<QRadioButton *>(names[i]);
        connect(shapes[i], &QRadioButton::clicked, this, [this, i] { CmRBshape(i); });
    }
    // setChecked does not emit clicked, so CmRBshape does not run here and the Gaussian's group is
    // shown or hidden separately.
    shapes[shared.shape]->setChecked(true);
    ui->gb2Dshape->setVisible(shared.shape == 0);

    {
        // The beam card in its own unit (flag 1: cm); the spot here in mm.
        const double toMm = BeamEmittance->Unit == 1 ? 10 : 1;
        x = std::fabs((*BeamEmittance)[0]) * toMm;
        y = std::fabs((*BeamEmittance)[2]) * toMm;
    }
    // The geometric mean gives a round spot with the same product of sizes: x = 2 mm and y = 8 mm
    // give sigma = 4 mm. It is 0 when either size is 0.
    sigma = x * y != 0 ? std::sqrt(x * y) : 0;
    ui->editFoilPercent->setText(numberZero(shared.percent, 'g', 3));
    ui->editDoseExposure->setText(numberZero(shared.exposure, 'g', 3));
    ui->editFoilReducedRadius->setText(numberZero(sigma, 'g', 3));
    ready = true;
    Recalculate();
}

TAbsorbedDoseDlg::~TAbsorbedDoseDlg()
{
    delete ui;
}

// The result is in sigmas, and Recalculate multiplies it by sigma in mm: a fraction of 0.68 gives
// about 1.51.
double TAbsorbedDoseDlg::RadiusOfFraction(double fraction) const
{
    return radiusTable.ValueAt(fraction, 2, false, true);
}

void TAbsorbedDoseDlg::CmQuit()
{
    close();
}

void TAbsorbedDoseDlg::CmRBshape(int shape)
{
    if (!ready) return;
    Remembered().shape = shape;
    ui->gb2Dshape->setVisible(shape == 0);
    Recalculate();
}

// Reads all three fields whichever one changed; percent and exposure are remembered at once,
// without an OK.
void TAbsorbedDoseDlg::CmChange()
{
    if (!ready) return;
    Shared &shared = Remembered();
    shared.percent = Number(ui->editFoilPercent);
    shared.exposure = Number(ui->editDoseExposure);
    sigma = Number(ui->editFoilReducedRadius);
    Recalculate();
}

void TAbsorbedDoseDlg::Recalculate()
{
    if (!ready) return;
    Shared &shared = Remembered();
    // Stays 1 for the uniform shapes, whose area takes the whole beam.
    double fraction = 1;
    switch (shared.shape) {
    case 0: {
        // A share out of range, such as the 0 of an emptied field, is stored as 0.1. The fraction
        // is then 0.001, which the check below shows as "---" instead of a dose.
        if (!(shared.percent > 0.1 && shared.percent <= 99.9)) shared.percent = 0.1;
        ui->labelFoilStaticB->setText("Sigma =");
        ui->labelFoilStaticArea->setText(QString("Area (%1%)").arg(numberZero(shared.percent, 'f', 1)));
        ui->labelFoilStatcValueB->setText(QString::number(sigma, 'f', 2));
        fraction = shared.percent / 100;
        // For 68 % and sigma = 4 mm, r is about 6.04 mm and the area about 114.5 mm2.
        const double r = RadiusOfFraction(fraction) * sigma;
        area = M_PI * r * r;
        break;
    }
    case 1:
        area = M_PI * x * y;
        ui->labelFoilStaticA->setText("seminor axis \"x\" =");
        ui->labelFoilStaticB->setText("seminor axis \"y\" =");
        ui->labelFoilStaticArea->setText("Area =");
        break;
    default:
        area = 4 * x * y; // x and y are half-widths
        ui->labelFoilStaticA->setText("Width \"W\" =");
        ui->labelFoilStaticB->setText("Height \"H\" =");
        ui->labelFoilStaticArea->setText("Area =");
        break;
    }
    if (shared.shape != 0) {
        ui->labelFoilStatcValueA->setText(QString::number(x, 'f', 2));
        ui->labelFoilStatcValueB->setText(QString::number(y, 'f', 2));
    }
    // mg/cm2 along the path x cm2 -> kg
    double mass = material->Thickness(3) * 0.01 * area * 1e-6;
    // Keeps the division below finite when the spot or the layer has no size.
    if (!(mass > 1e-20)) mass = 1e-20;
    if (fraction <= 0.001 || fraction > 1) {
        ui->labelDoseStaticValue->setText("---");
        ui->labelFoilStatcValueArea->setText("---");
        ui->labelFoilArea->setText("---");
    } else {
        // Hours become seconds and kW become W: 24 h at 0.001 kW with a fraction of 0.68 deposit
        // 58752 J, which in 1e-6 kg is 5.88e10 J/kg.
        const double dose = 3600 * shared.exposure * fraction * 1000 * power / mass; // J/kg
        ui->labelDoseStaticValue->setText(numberZero(dose, 'e', 3));
        ui->labelFoilStatcValueArea->setText(QString::number(area, 'f', 2));
        if (shared.shape == 0) ui->labelFoilArea->setText(QString::number(area, 'f', 2));
    }
    // The Gaussian needs one size, sigma, shown in the B row, so the A row is hidden for it.
    const bool sizeA = shared.shape != 0;
    ui->labelFoilStatcValueA->setVisible(sizeA);
    ui->labelFoilStaticA->setVisible(sizeA);
    ui->labelFoilStaticA2->setVisible(sizeA);
}
