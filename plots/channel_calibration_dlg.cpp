/*
 * Two dialogs edit the linear relation between channels and a measured quantity. The first works
 * on a private copy: typing one pair of coefficients sends it to the copy, which supplies the
 * other pair for display, and only OK hands the copy to the caller. The second, opened from the
 * first on that same copy, works out the forward pair from two points kept in a global record. The
 * ready flag separates the user's typing from the text the code writes itself, because both raise
 * the same change signal.
 */
#include "plots/channel_calibration_dlg.h"
#include "files/setting_ranges.h"

#include "core/distributions/text_tokens.h"
#include "widgets/platform.h"

#include "ui_channel_calibration_dlg.h"
#include "ui_tinput_data_dlg.h"

#include <QDoubleValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

// Outlives the dialogs, so the next opening starts from the points last confirmed with OK,
// whichever quantity is being calibrated.
CalibrationPointsRecord CalibrationPoints;

namespace {
QString Coefficient(double x)
{
    return numberZero(x, 'g', 5, 10);
}

// A cell as a number: an empty, unreadable or non-finite text reads as 0.
double CellNumber(const QLineEdit *edit)
{
    // Half-typed text such as "-" or "1e" fails the conversion and counts as 0 until the number is
    // complete.
    bool ok = false;
    const double v = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void SetCoefficientValidator(QLineEdit *edit)
{
    auto *validator = new QDoubleValidator(Ranges::CalibrationFactor.low, Ranges::CalibrationFactor.high, 6, edit);
    validator->setLocale(QLocale::c());
    edit->setValidator(validator);
}
} // namespace

TChannelCalibrationDlg::TChannelCalibrationDlg(QWidget *parent, PhysValue *calibration, QString *quantity)
    : QDialog(parent), calibration(calibration), ui(new Ui::TChannelCalibrationDlg)
{
    InitAppResources();
    // A null calibration is accepted: the dialog then runs on a default record and CmOk writes
    // nothing. The quantity pointer is dereferenced for the title and must not be null.
    if (calibration) working = *calibration;
    ui->setupUi(this);
    SetToolDialogFrame(this);
    setWindowTitle(QString("%1 calibration :  Channels <-> Physical values").arg(*quantity));
    for (QLineEdit *e : {ui->edit_CHANBR_EDIT_ACH, ui->edit_CHANBR_EDIT_BCH, ui->edit_CHANBR_EDIT_AV,
                         ui->edit_CHANBR_EDIT_BV})
        SetCoefficientValidator(e);
    // These signals also fire on setText, so the slots depend on ready, which stays false until
    // ShowCalibration has filled the cells for the first time.
    connect(ui->edit_CHANBR_EDIT_ACH, &QLineEdit::textChanged, this, &TChannelCalibrationDlg::ValidPV);
    connect(ui->edit_CHANBR_EDIT_BCH, &QLineEdit::textChanged, this, &TChannelCalibrationDlg::ValidPV);
    connect(ui->edit_CHANBR_EDIT_AV, &QLineEdit::textChanged, this, &TChannelCalibrationDlg::ValidCH);
    connect(ui->edit_CHANBR_EDIT_BV, &QLineEdit::textChanged, this, &TChannelCalibrationDlg::ValidCH);
    // The name goes into the project file, whose reader splits entries at ';'
    // and refuses a name longer than its longest unit name: the edit takes no
    // ';' and no more, so a name typed here comes back from a saved project.
    ui->edit_CHANBR_EDIT_PHYSVALUE->setMaxLength(Ranges::LongestUnitName);
    ui->edit_CHANBR_EDIT_PHYSVALUE->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[^;]*"), ui->edit_CHANBR_EDIT_PHYSVALUE));
    connect(ui->edit_CHANBR_EDIT_PHYSVALUE, &QLineEdit::textChanged, this, &TChannelCalibrationDlg::ValidEditPV);
    connect(ui->rB_CHANBR_RB_PV, &QRadioButton::clicked, this, &TChannelCalibrationDlg::RB);
    connect(ui->rB_CHANBR_RB_CH, &QRadioButton::clicked, this, &TChannelCalibrationDlg::RB);
    connect(ui->pB_CHANBR_INPUT, &QPushButton::clicked, this, &TChannelCalibrationDlg::CmInputData);
    connect(ui->pbOk, &QPushButton::clicked, this, &TChannelCalibrationDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TChannelCalibrationDlg::CmCancel);
    physicalMode = working.forward != 0;
    // setChecked does not emit clicked, so RB does not run here and the mode has to be applied by
    // the ShowEditMode call below.
    ui->rB_CHANBR_RB_PV->setChecked(physicalMode);
    ui->rB_CHANBR_RB_CH->setChecked(!physicalMode);
    ShowEditMode();
    ShowCalibration();
}

TChannelCalibrationDlg::~TChannelCalibrationDlg()
{
    delete ui;
}

// Leaves just one pair open to typing, so the two pairs cannot contradict each other. The name can
// be edited only in the inverse mode.
void TChannelCalibrationDlg::ShowEditMode()
{
    ui->edit_CHANBR_EDIT_ACH->setReadOnly(!physicalMode);
    ui->edit_CHANBR_EDIT_BCH->setReadOnly(!physicalMode);
    ui->edit_CHANBR_EDIT_AV->setReadOnly(physicalMode);
    ui->edit_CHANBR_EDIT_BV->setReadOnly(physicalMode);
    ui->edit_CHANBR_EDIT_PHYSVALUE->setReadOnly(physicalMode);
}

void TChannelCalibrationDlg::ShowCalibration()
{
    // With ready still true, filling the first cell would start ValidPV or ValidCH, which would
    // read cells not yet refreshed back into working.
    ready = false;
    ui->edit_CHANBR_EDIT_ACH->setText(Coefficient(working.factor));
    ui->edit_CHANBR_EDIT_BCH->setText(Coefficient(working.offset));
    ui->edit_CHANBR_EDIT_AV->setText(Coefficient(working.inverseFactor));
    ui->edit_CHANBR_EDIT_BV->setText(Coefficient(working.inverseOffset));
    ui->edit_CHANBR_EDIT_PHYSVALUE->setText(working.name);
    ui->label_CHANBR_STATIC_PV->setText(working.name);
    ready = true;
}

void TChannelCalibrationDlg::RB()
{
    if (!ready) return;
    physicalMode = ui->rB_CHANBR_RB_PV->isChecked();
    ShowEditMode();
}

// Recomputes from both forward cells as displayed, so the coefficient not being typed is also
// taken from its text rather than from working. The typed cells are not rewritten, which leaves
// the cursor alone.
void TChannelCalibrationDlg::ValidPV()
{
    if (!ready || !physicalMode) return;
    ready = false;
    working.SetForward(CellNumber(ui->edit_CHANBR_EDIT_ACH), CellNumber(ui->edit_CHANBR_EDIT_BCH));
    ui->edit_CHANBR_EDIT_AV->setText(Coefficient(working.inverseFactor));
    ui->edit_CHANBR_EDIT_BV->setText(Coefficient(working.inverseOffset));
    ready = true;
}

// Mirror of ValidPV for the inverse pair; the mode test means at most one of the two slots acts on
// a change.
void TChannelCalibrationDlg::ValidCH()
{
    if (!ready || physicalMode) return;
    ready = false;
    working.SetInverse(CellNumber(ui->edit_CHANBR_EDIT_AV), CellNumber(ui->edit_CHANBR_EDIT_BV));
    ui->edit_CHANBR_EDIT_ACH->setText(Coefficient(working.factor));
    ui->edit_CHANBR_EDIT_BCH->setText(Coefficient(working.offset));
    ready = true;
}

void TChannelCalibrationDlg::ValidEditPV()
{
    if (!ready) return;
    // Without its outer blanks, as the project file gives the name back.
    working.name = ui->edit_CHANBR_EDIT_PHYSVALUE->text().trimmed();
    ui->label_CHANBR_STATIC_PV->setText(working.name);
}

void TChannelCalibrationDlg::CmInputData()
{
    // The points dialog writes straight into working, so its OK only needs the cells refreshed,
    // and this dialog's Cancel still discards the result.
    TInputDataDlg points(nullptr, &working);
    if (points.exec() == 1) ShowCalibration();
}

void TChannelCalibrationDlg::CmOk()
{
    if (calibration) *calibration = working;
    accept();
}

void TChannelCalibrationDlg::CmCancel()
{
    reject();
}

// ---------------------------------------------------------------------------

TInputDataDlg::TInputDataDlg(QWidget *parent, PhysValue *calibration)
    : QDialog(parent), calibration(calibration), ui(new Ui::TInputDataDlg)
{
    InitAppResources();
    ui->setupUi(this);
    SetToolDialogFrame(this);
    const CalibrationPointsRecord &p = CalibrationPoints;
    const std::pair<QLineEdit *, double> cells[] = {
        {ui->edit_ID_MEV1, p.V1}, {ui->edit_ID_CH1, p.C1}, {ui->edit_ID_MEV2, p.V2}, {ui->edit_ID_CH2, p.C2}};
    for (const auto &c : cells) {
        SetCoefficientValidator(c.first);
        c.first->setText(numberZero(c.second, 'g', 5, 10));
    }
    // Read without a null check: unlike the first dialog, this one needs a calibration.
    ui->label_INPUT_DATA_PHYS_STAT->setText(calibration->name);
    connect(ui->pbOk, &QPushButton::clicked, this, &TInputDataDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TInputDataDlg::CmCancel);
}

TInputDataDlg::~TInputDataDlg()
{
    delete ui;
}

void TInputDataDlg::CmOk()
{
    CalibrationPointsRecord &p = CalibrationPoints;
    // Stored before the checks, so refused points also remain in the record and reappear at the
    // next opening.
    p.V1 = CellNumber(ui->edit_ID_MEV1);
    p.V2 = CellNumber(ui->edit_ID_MEV2);
    p.C1 = CellNumber(ui->edit_ID_CH1);
    p.C2 = CellNumber(ui->edit_ID_CH2);
    // Equal channels would divide by zero below, and equal values would give a factor of 0, which
    // has no inverse. Returning without accept keeps the dialog open for correction.
    if (std::fabs(p.V2 - p.V1) < 1e-20 || std::fabs(p.C2 - p.C1) < 1e-20) {
        QMessageBox::critical(this, "Error!", "Check points for calibration!");
        return;
    }
    // The line through both points: the initial values 0 at channel 2 and 10 at channel 12 give A
    // = 10/10 = 1 and B = 10 - 12 x 1 = -2, so channel 2 maps back to 0.
    const double A = (p.V2 - p.V1) / (p.C2 - p.C1);
    const double B = p.V2 - p.C2 * A;
    // Points far apart in value and close in channel can give a line whose
    // factor or offset no project could keep (a project refuses them on
    // reading): such points fail like equal ones.
    if (!Ranges::CalibrationFactor.Holds(A) || !Ranges::CalibrationFactor.Holds(B)) {
        QMessageBox::critical(this, "Error!", "Check points for calibration!");
        return;
    }
    calibration->SetForward(A, B);
    accept();
}

void TInputDataDlg::CmCancel()
{
    reject();
}
