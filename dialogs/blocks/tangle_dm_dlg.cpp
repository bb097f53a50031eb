/*
 * Keeps two angles in step between mrad and degrees while either unit is typed. A textChanged
 * signal leads through the edit's slot to Convert, which reads the typed number and writes its
 * counterpart into the partner edit through Show. The ready flag breaks the loop this would
 * otherwise start. CmOk checks the four edits before it writes through the caller's two pointers,
 * so both targets must outlive the dialog.
 */
#include "dialogs/blocks/tangle_dm_dlg.h"

#include "core/distributions/text_tokens.h"
#include "widgets/platform.h"

#include "ui_tangle_dm_dlg.h"

#include <QDoubleValidator>
#include <QIcon>
#include <QMessageBox>

#include <cmath>

namespace {
constexpr double DegreesPerRad = 57.2957795130823;
constexpr double RadPerDegree = 0.017453292519943;
// The same bound holds in both units, so degrees meet the mrad bound first: 60 degrees shows as
// 1047.198 mrad, and CmOk then refuses the mrad edit.
constexpr double Largest = 1000; // both units
} // namespace

TAngleDM_Dlg::TAngleDM_Dlg(QWidget *parent, double *horizontal, double *vertical)
    : QDialog(parent), horizontalMrad(*horizontal), verticalMrad(*vertical),
      horizontalResult(horizontal), verticalResult(vertical), ui(new Ui::TAngleDM_Dlg)
{
    InitAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    edit_DM_MRAD_H = ui->edit_DM_MRAD_H;
    edit_DM_DEGREES_H = ui->edit_DM_DEGREES_H;
    edit_DM_MRAD_V = ui->edit_DM_MRAD_V;
    edit_DM_DEGREES_V = ui->edit_DM_DEGREES_V;
    for (QLineEdit *edit : {edit_DM_MRAD_H, edit_DM_DEGREES_H, edit_DM_MRAD_V, edit_DM_DEGREES_V}) {
        auto *validator = new QDoubleValidator(0, Largest, 4, edit);
        // Without this the validator would also let exponents such as 1e2 be typed.
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
    connect(edit_DM_MRAD_H, &QLineEdit::textChanged, this, &TAngleDM_Dlg::ValidMH);
    connect(edit_DM_DEGREES_H, &QLineEdit::textChanged, this, &TAngleDM_Dlg::ValidDH);
    connect(edit_DM_MRAD_V, &QLineEdit::textChanged, this, &TAngleDM_Dlg::ValidMV);
    connect(edit_DM_DEGREES_V, &QLineEdit::textChanged, this, &TAngleDM_Dlg::ValidDV);
    connect(ui->pbOk, &QPushButton::clicked, this, &TAngleDM_Dlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TAngleDM_Dlg::CmCancel);
    // Convert returns at once while this is false, so it has to be set before the texts below are
    // filled in.
    ready = true;
    // These fill the degree edits through ValidMH and ValidMV.
    edit_DM_MRAD_H->setText(numberZero(horizontalMrad, 'f', 3, 10));
    edit_DM_MRAD_V->setText(numberZero(verticalMrad, 'f', 3, 10));
    // A text equal to the form's own ("100" for 100 mrad) raises no signal,
    // and the degree edits would keep the form's placeholder "200" instead
    // of 5.73.
    ValidMH();
    ValidMV();
}

TAngleDM_Dlg::~TAngleDM_Dlg()
{
    delete ui;
}

bool TAngleDM_Dlg::ReadEdit(const QLineEdit *edit, double &value)
{
    bool number = false;
    const double x = edit->text().trimmed().toDouble(&number);
    // A cleared edit therefore shows 0 in its partner and passes the check in CmOk.
    if (!number) {
        value = 0;
        return true;
    }
    if (!std::isfinite(x) || x < 0 || x > Largest) return false;
    value = x;
    return true;
}

void TAngleDM_Dlg::Show(QLineEdit *edit, double value)
{
    // setText emits textChanged at once, and the partner's slot would convert the rounded text
    // back over what is being typed: 100 mrad shows as 5.73 degrees, which would return as 100.007
    // mrad.
    ready = false;
    edit->setText(numberZero(value, 'f', 3, 10));
    ready = true;
}

void TAngleDM_Dlg::Convert(QLineEdit *from, double &read, QLineEdit *to, double &converted, bool toDegrees)
{
    if (!ready || !ReadEdit(from, read)) return;
    // The member keeps the unrounded result: 2 degrees shows as 34.907 mrad, but OK hands back
    // 34.90658...
    converted = toDegrees ? read / 1000 * DegreesPerRad : 1000 * read * RadPerDegree;
    Show(to, converted);
}

void TAngleDM_Dlg::ValidMH()
{
    Convert(edit_DM_MRAD_H, horizontalMrad, edit_DM_DEGREES_H, horizontalDeg, true);
}

void TAngleDM_Dlg::ValidDH()
{
    Convert(edit_DM_DEGREES_H, horizontalDeg, edit_DM_MRAD_H, horizontalMrad, false);
}

void TAngleDM_Dlg::ValidMV()
{
    Convert(edit_DM_MRAD_V, verticalMrad, edit_DM_DEGREES_V, verticalDeg, true);
}

void TAngleDM_Dlg::ValidDV()
{
    Convert(edit_DM_DEGREES_V, verticalDeg, edit_DM_MRAD_V, verticalMrad, false);
}

void TAngleDM_Dlg::CmOk()
{
    // A number beyond the range can stand in an edit (the validator lets it
    // be typed on the way to a smaller one): it is named, not handed back.
    struct Entry
    {
        const QLineEdit *edit;
        const char *name;
    };
    for (const Entry &e : {Entry{edit_DM_MRAD_H, "Horizontal angle [mrad]"},
                           Entry{edit_DM_DEGREES_H, "Horizontal angle [degrees]"},
                           Entry{edit_DM_MRAD_V, "Vertical angle [mrad]"},
                           Entry{edit_DM_DEGREES_V, "Vertical angle [degrees]"}}) {
        // A throwaway target, so that checking leaves the members alone.
        double probe = 0;
        if (!ReadEdit(e.edit, probe)) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1: \"%2\" is not a number from 0 to 1000.").arg(tr(e.name), e.edit->text()));
            return;
        }
    }
    *horizontalResult = horizontalMrad;
    *verticalResult = verticalMrad;
    accept();
}

void TAngleDM_Dlg::CmCancel()
{
    reject();
}
