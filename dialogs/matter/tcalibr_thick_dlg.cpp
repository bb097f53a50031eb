// The thickness defect and the detector resolutions and calibrations.
#include "dialogs/matter/material_tools.h"

#include "core/distributions/text_tokens.h"
#include "optics/block_matter.h"
#include "plots/channel_calibration_dlg.h"
#include "widgets/platform.h"

#include "ui_tcalibr_thick_dlg.h"

#include <QDoubleValidator>

namespace {
double Number(const QLineEdit *edit)
{
    return edit->text().toDouble(); // text that is no number reads as 0
}

// The calibration records of a detector block, by button: energy loss, time
// of flight, X, Y (the block keeps them as time of flight, energy loss, X, Y).
struct CalibrationChoice
{
    int record;
    const char *title;
};
// The order must match the indices that the four button slots pass: index 0, energy loss, opens
// record 1 of the block.
constexpr CalibrationChoice Calibrations[4] = {
    {1, "Energy loss"}, {0, "Time of flight"}, {2, "X (horizontal space)"}, {3, "Y (vertical space)"}};
} // namespace

// The defect is saved before any widget exists, because from then on typing changes the material
// directly and reject needs the opening's value. One number with its kind is enough, as
// SetThicknessError takes that pair.
TCalibrThickDlg::TCalibrThickDlg(QWidget *parent, BLOCK_M *owner, Compound *edited)
    : QDialog(parent), block(owner), material(edited), ui(new Ui::TCalibrThickDlg)
{
    InitAppResources();
    savedAbsolute = (material->flags & Ctarget::AbsoluteErrorFlag) != 0;
    savedValue = savedAbsolute ? material->errorMicron : material->errorPercent;
    ui->setupUi(this);
    SetToolDialogFrame(this);
    setStyleSheet("QPushButton {                 text-align: left;                margin-left: 5px;        "
                  "         padding-left: 5px;                 min-height:24px;}");
    // Without a detector block there are no calibration records to open, so their buttons are
    // hidden; OpenChannelCalibration checks the block as well.
    if (!block) {
        ui->frame_calibration->hide();
        adjustSize();
    }
    const struct
    {
        QLineEdit *edit;
        double top;
    } limits[] = {{ui->editDEprocent, 100},
                  {ui->editDEmev, 1000},
                  {ui->editTOF, 1000},
                  {ui->editX, 100},
                  {ui->editY, 100},
                  {ui->editThickDefectProcent, 100},
                  {ui->editThickDefectMicron, 1000}};
    // The validators restrict what is typed, not what setText writes, so a stored value above the
    // limit can still be shown.
    for (const auto &limit : limits)
        limit.edit->setValidator(new QDoubleValidator(0, limit.top, 3, limit.edit));

    connect(ui->editThickDefectMicron, &QLineEdit::textChanged, this, &TCalibrThickDlg::ChangeMicron);
    connect(ui->editThickDefectProcent, &QLineEdit::textChanged, this, &TCalibrThickDlg::ChangeProcent);
    connect(ui->rbThickDefectMicron, &QRadioButton::clicked, this, &TCalibrThickDlg::Cm_RB_defect);
    connect(ui->rbThickDefectProcent, &QRadioButton::clicked, this, &TCalibrThickDlg::Cm_RB_defect);
    connect(ui->rbThickCalibrMev, &QRadioButton::clicked, this, &TCalibrThickDlg::Cm_RB_Eres);
    connect(ui->rbThickCalibrProcent, &QRadioButton::clicked, this, &TCalibrThickDlg::Cm_RB_Eres);

    // The change slots are already connected, so the fields are filled through these two methods,
    // which mute them. A plain setText would let the slot of the current mode write the
    // three-decimal text back into the material just by opening the dialog.
    ShowErrorPercent();
    ShowErrorMicron();
    ui->rbThickDefectProcent->setChecked(!savedAbsolute);
    ui->rbThickDefectMicron->setChecked(savedAbsolute);
    // The field of the mode in effect can be typed in; the other one shows the converted value.
    ui->editThickDefectMicron->setReadOnly(!savedAbsolute);
    ui->editThickDefectProcent->setReadOnly(savedAbsolute);

    const bool percent = material->energyResolutionMode == 0;
    ui->rbThickCalibrProcent->setChecked(percent);
    ui->rbThickCalibrMev->setChecked(!percent);
    ui->editDEprocent->setVisible(percent);
    ui->editDEmev->setVisible(!percent);
    // Both energy resolutions are filled although one field is hidden, because OK reads and stores
    // both.
    ui->editDEprocent->setText(numberZero(material->energyResolutionPercent, 'f', 3));
    ui->editDEmev->setText(numberZero(material->energyResolutionMeV, 'f', 3));
    ui->editTOF->setText(numberZero(material->timeResolution, 'f', 3));
    ui->editX->setText(numberZero(material->xResolution, 'f', 3));
    ui->editY->setText(numberZero(material->yResolution, 'f', 3));
    ready = true;
    editSync = true;
}

TCalibrThickDlg::~TCalibrThickDlg()
{
    delete ui;
}

// Clearing editSync keeps the textChanged signal of this setText from reaching the material
// through ChangeProcent. It must be set again afterwards, or later typing would be ignored.
void TCalibrThickDlg::ShowErrorPercent()
{
    editSync = false;
    ui->editThickDefectProcent->setText(numberZero(material->errorPercent, 'f', 3));
    editSync = true;
}

void TCalibrThickDlg::ShowErrorMicron()
{
    editSync = false;
    ui->editThickDefectMicron->setText(numberZero(material->errorMicron, 'f', 3));
    editSync = true;
}

// Switches which field can be typed in and which change slot responds, through the flag that both
// slots test. The two numbers stay, and the other flag bits are left alone.
void TCalibrThickDlg::Cm_RB_defect()
{
    if (!editSync) return;
    const bool percent = ui->rbThickDefectProcent->isChecked();
    ui->editThickDefectProcent->setReadOnly(!percent);
    ui->editThickDefectMicron->setReadOnly(percent);
    if (percent)
        material->flags &= ~Ctarget::AbsoluteErrorFlag;
    else
        material->flags |= Ctarget::AbsoluteErrorFlag;
}

// Changes what is visible and nothing in the material; the mode is read from the radio button on
// OK.
void TCalibrThickDlg::Cm_RB_Eres()
{
    if (!ready) return;
    const bool percent = ui->rbThickCalibrProcent->isChecked();
    ui->editDEprocent->setVisible(percent);
    ui->editDEmev->setVisible(!percent);
}

// Responds in percent mode only. The typed value goes into the material first, then the micron
// field is refreshed from it, so both fields describe one defect. An emptied field counts as 0.
void TCalibrThickDlg::ChangeProcent()
{
    if (!editSync || (material->flags & Ctarget::AbsoluteErrorFlag)) return;
    material->SetThicknessError(Number(ui->editThickDefectProcent), false);
    ShowErrorMicron();
}

// The mirror of ChangeProcent for the absolute mode: the flag test ensures that one of the two
// slots at most acts on a change.
void TCalibrThickDlg::ChangeMicron()
{
    if (!editSync || !(material->flags & Ctarget::AbsoluteErrorFlag)) return;
    material->SetThicknessError(Number(ui->editThickDefectMicron), true);
    ShowErrorPercent();
}

void TCalibrThickDlg::OpenChannelCalibration(int index)
{
    if (!block || index < 0 || index > 3) return;
    QString name = Calibrations[index].title;
    // The dialog gets a pointer to the block's own record, and reject restores the thickness
    // defect alone, so Cancel here does not take back what was written there.
    TChannelCalibrationDlg dialog(nullptr, &block->Calibrations[Calibrations[index].record], &name);
    dialog.exec();
}

// The thickness defect is not stored here because it is already in the material from typing.
void TCalibrThickDlg::on_pbOk_clicked()
{
    {
        const double percent = Number(ui->editDEprocent), mev = Number(ui->editDEmev);
        // A negative energy resolution is stored as 0, whereas the time and position resolutions
        // below keep their old value in that case.
        material->energyResolutionPercent = percent > 0 ? percent : 0;
        material->energyResolutionMeV = mev > 0 ? mev : 0;
        material->energyResolutionMode = ui->rbThickCalibrProcent->isChecked() ? 0 : 1;
        const struct
        {
            QLineEdit *edit;
            double *value;
        } resolutions[] = {{ui->editTOF, &material->timeResolution},
                           {ui->editX, &material->xResolution},
                           {ui->editY, &material->yResolution}};
        for (const auto &r : resolutions) {
            const double v = Number(r.edit);
            // An empty field reads as 0 and is stored as 0; it does not mean "unchanged".
            if (v >= 0) *r.value = v;
        }
    }
    accept();
}

// Cancel, Esc and the close button all come here: the thickness defect of
// the opening comes back. The defect is written into the material while it
// is typed, so a dialog closed with Esc or the title-bar button would
// otherwise report Rejected and still leave the caller's material changed.
void TCalibrThickDlg::reject()
{
    // The resolutions need no undo, since nothing but OK writes them.
    material->SetThicknessError(savedValue, savedAbsolute);
    QDialog::reject();
}
