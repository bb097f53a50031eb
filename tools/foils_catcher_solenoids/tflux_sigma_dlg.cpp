/*
 * Converts an area and the share of a beam inside it into the sigma of a round Gaussian spot. Each
 * change of a cell runs MakeStatic, which updates Percent, the static FluxArea and Sigma; CmOk
 * then hands the results to whichever output pointers are not null.
 */
#include "tools/foils_catcher_solenoids/tflux_sigma_dlg.h"

#include "core/distributions/text_tokens.h"
#include "matter/foil_lifetime.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"

#include "ui_tflux_sigma_dlg.h"

#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

double TFluxSigmaDlg::FluxArea = 1.0;

TFluxSigmaDlg::TFluxSigmaDlg(QWidget *parent, double *sigmaOut, double *percentOut)
    : QDialog(parent), SigmaOut(sigmaOut), PercentOut(percentOut), Percent(percentOut ? *percentOut : 90),
      RadiusTable(0, 4, 512), form(new Ui::TFluxSigmaDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The table must be filled before MakeStatic first looks up a radius in it.
    FillGaussianRadiusTable(RadiusTable);
    SetNumberValidator(form->edit_FOIL_AREA, 0, 1000000, 4);
    SetNumberValidator(form->edit_FOIL_PERCENT, 0, 1000000, 4);
    connect(form->pbOk, &QPushButton::clicked, this, &TFluxSigmaDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TFluxSigmaDlg::CmCancel);
    connect(form->edit_FOIL_AREA, &QLineEdit::textChanged, this, &TFluxSigmaDlg::MakeStatic);
    connect(form->edit_FOIL_PERCENT, &QLineEdit::textChanged, this, &TFluxSigmaDlg::MakeStatic);
    // Ready is still false here. Otherwise this write would run MakeStatic, which would overwrite
    // the remembered FluxArea from the area cell before that cell has been filled.
    form->edit_FOIL_PERCENT->setText(numberZero(Percent, 'f', 2, 10));
    form->edit_FOIL_AREA->setText(numberZero(FluxArea, 'f', 2, 10));
    Ready = true;
    MakeStatic();
}

TFluxSigmaDlg::~TFluxSigmaDlg()
{
    delete form;
}

void TFluxSigmaDlg::MakeStatic()
{
    if (!Ready) return;
    Percent = EditNumber(form->edit_FOIL_PERCENT);
    FluxArea = EditNumber(form->edit_FOIL_AREA);
    // Outside these limits no spot is computed and sigma is 0. The shares 5 and 99.9 themselves
    // are accepted.
    if (FluxArea < 1e-20 || Percent < 5 || Percent > 99.9) {
        Sigma = 0;
    } else {
        // The factor 100 turns cm2 into mm2, so 1 cm2 gives a circle of radius 5.64 mm. The table
        // gives that radius in units of sigma; for a share of 90% a Gaussian has about 2.146, so
        // sigma is about 2.63 mm.
        const double R = std::sqrt(FluxArea * 100 / 3.14159265358979323846);
        const double e = RadiusTable.ValueAt(Percent / 100, 2, false, false);
        Sigma = e > 0 ? R / e : 0;
    }
    form->label_FOIL_REDUCED_RADIUS->setText(numberZero(Sigma, 'g', 3, 10));
}

void TFluxSigmaDlg::CmOk()
{
    if (SigmaOut) *SigmaOut = Sigma;
    if (PercentOut) *PercentOut = Percent;
    done(QDialog::Accepted);
}

void TFluxSigmaDlg::CmCancel()
{
    done(QDialog::Rejected);
}

void TFluxSigmaDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys that RouteDialogKey does not take go on to QDialog.
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}
