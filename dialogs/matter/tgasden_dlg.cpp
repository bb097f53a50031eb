// The gas density by the ideal-gas law.
#include "dialogs/matter/material_tools.h"

#include "core/distributions/text_tokens.h"
#include "tools/calculators/converter.h"
#include "widgets/platform.h"

#include "ui_tgasden_dlg.h"

#include <QDoubleValidator>
#include <algorithm>
#include <cmath>

namespace {
constexpr double GasConstant = 62.36;  // L Torr / (K mol)
constexpr double NormalPressure = 760; // Torr
constexpr double MissingPressure = -777;

double Number(const QLineEdit *edit)
{
    return edit->text().toDouble(); // text that is no number reads as 0
}
} // namespace

TGasDenDlg::TGasDenDlg(QWidget *parent, Compound *edited, double *temperature, double *pressure, double *rho,
                       double *rho760)
    : QDialog(parent), material(edited), temperatureOut(temperature), pressureOut(pressure), densityOut(rho),
      density760Out(rho760), ui(new Ui::TGasDenDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);

    // The marker is replaced in the caller's variable at once, so 760 Torr stays there even after
    // Cancel, and the pressure edit becomes read-only.
    if (*pressureOut == MissingPressure) {
        pressureFixed = true;
        *pressureOut = NormalPressure;
    }
    P = *pressureOut;
    T = *temperatureOut;

    connect(ui->rbDensityMolecule, &QRadioButton::clicked, this, &TGasDenDlg::Cm_RB);
    connect(ui->rbDensityMixture, &QRadioButton::clicked, this, &TGasDenDlg::Cm_RB);
    connect(ui->pbUnitsConverter, &QPushButton::clicked, this, &TGasDenDlg::CmConverter);
    ui->edit_temperature->setValidator(new QDoubleValidator(0, 10000, 100, ui->edit_temperature));
    ui->edit_p_user->setValidator(new QDoubleValidator(0, 100000, 100, ui->edit_p_user));
    ui->edit_molarMass->setValidator(new QDoubleValidator(0, 1000, 10, ui->edit_molarMass));
    for (QLineEdit *edit : {ui->edit_temperature, ui->edit_p_user, ui->edit_molarMass})
        connect(edit, &QLineEdit::textChanged, this, &TGasDenDlg::Calculate);

    mixture = material->IsGasMixture();
    M = material->mixtureMolarMass;
    ui->edit_temperature->setText(numberZero(T, 'f', 3));
    ui->edit_p_user->setText(numberZero(P, 'g', 5));
    ui->edit_molarMass->setText(numberZero(M, 'f', 2));
    ui->edit_p_user->setReadOnly(pressureFixed);
    ui->labelGasDenCompoundName->setText(material->Label(0, false));
    (mixture ? ui->rbDensityMixture : ui->rbDensityMolecule)->setChecked(true);
    // The setText calls above already fire textChanged, and Calculate returns while ready is off.
    // Raised earlier, ready would let Calculate read edits not yet filled and overwrite P, T and M
    // before they are shown.
    ready = true;
    SetMixtureMode();
}

TGasDenDlg::~TGasDenDlg()
{
    delete ui;
}

void TGasDenDlg::Cm_RB()
{
    if (ready) SetMixtureMode();
}

void TGasDenDlg::SetMixtureMode()
{
    mixture = ui->rbDensityMixture->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(ui->label_m1), static_cast<QWidget *>(ui->label_m2),
                       static_cast<QWidget *>(ui->edit_molarMass)})
        w->setVisible(mixture);
    Calculate();
}

void TGasDenDlg::Calculate()
{
    if (!ready) return;
    valid = true;
    P = Number(ui->edit_p_user);
    // An empty or zero temperature becomes 0.01 K, which keeps the division by T finite; OK hands
    // back the raised value.
    T = std::max(Number(ui->edit_temperature), 0.01);
    double molar;
    if (mixture) {
        M = Number(ui->edit_molarMass);
        molar = M;
    } else {
        molar = material->MolarMass();
    }
    // Below 1 g/mol, which an empty molar mass edit gives, no density is offered: density and
    // density760 keep their earlier values and OK is disabled.
    if (molar < 1) {
        valid = false;
        ui->label_d_user->setText(" ");
        ui->label_d760->setText(" ");
    } else {
        // With the constant in L Torr the quotient is in g/L, which equals mg/cm3. For 28 g/mol at
        // 293.15 K k is 0.0015317, so 760 Torr gives 1.164 mg/cm3, and the division by 1000 below
        // makes that 0.001164 g/cm3.
        const double k = molar / GasConstant / T; // mg/cm3 per Torr
        ui->label_d_user->setText(numberZero(P * k, 'g', 4));
        ui->label_d760->setText(numberZero(NormalPressure * k, 'g', 4));
        density = P * k / 1000;
        density760 = NormalPressure * k / 1000;
    }
    ui->pbOk->setEnabled(valid);
}

void TGasDenDlg::CmConverter()
{
    auto *converter = new Converter(nullptr);
    // The converter has no parent to delete it, so it frees itself on closing.
    converter->setAttribute(Qt::WA_DeleteOnClose);
    converter->setWindowModality(Qt::WindowModal);
    converter->show();
}

// Connected through its name by setupUi. Density and temperature reach the caller here, so Cancel
// leaves them as they were.
void TGasDenDlg::on_pbOk_clicked()
{
    if (!valid) return;
    *densityOut = density;
    *density760Out = density760;
    *pressureOut = P;
    *temperatureOut = T;
    material->SetGasMixture(mixture);
    // M follows the edit in mixture mode only, so for a molecule the last mixture value is written
    // back.
    material->mixtureMolarMass = M;
    accept();
}

void TGasDenDlg::on_pbCancel_clicked()
{
    reject();
}
