/*
 * Runs a calibration dialog in which one position is held in both metres and channels and one of
 * the two is computed from the other. Edits arrive through textChanged slots, which store the
 * number and call Recalculate; that writes the dependent cell and sets the warning label. The four
 * calibration values live in the global MSP144Settings and change while the user types, so the
 * constructor keeps a copy of them for CmCancel. The flag ready holds the slots back until the
 * cells are filled.
 */
#include "tools/detectors/tmsp_det_dlg.h"

#include "ui_tmsp_det_dlg.h"

#include "core/distributions/text_tokens.h"
#include "files/global_state.h"
#include "files/msp144_spectrometer.h"
#include "files/setting_ranges.h"
#include "widgets/number_edits.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

TMSP_det_Dlg::TMSP_det_Dlg(QWidget *parent, double *distance)
    : QDialog(parent), distanceOut(distance), form(new Ui::TMSP_det_Dlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    const MSP144Record &s = MSP144Settings;
    savedX1 = s.det_x1;
    savedX2 = s.det_x2;
    savedA = s.det_a;
    savedB = s.det_b;
    // The caller's distance takes precedence over the stored det_xm. The pointer is kept until OK,
    // so the variable behind it must outlive the dialog.
    xMetres = distance ? *distance : s.det_xm;
    xChannel = MSP144MetresToChannel(xMetres);

    for (QLineEdit *e : {form->edit_MSP_DET_M, form->edit_MSP_DET_CH, form->edit_MSP_DET_A,
                         form->edit_MSP_DET_B, form->edit_MSP_DET_X1, form->edit_MSP_DET_X2})
        SetNumberValidator(e, Ranges::DetectorCalibration, 4);
    connect(form->pbOk, &QPushButton::clicked, this, &TMSP_det_Dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TMSP_det_Dlg::CmCancel);
    for (QRadioButton *r : {form->rB_MSP_DET_RB_M, form->rB_MSP_DET_RB_CH})
        connect(r, &QRadioButton::clicked, this, &TMSP_det_Dlg::CmRB);
    connect(form->edit_MSP_DET_M, &QLineEdit::textChanged, this, &TMSP_det_Dlg::ValidM);
    connect(form->edit_MSP_DET_CH, &QLineEdit::textChanged, this, &TMSP_det_Dlg::ValidCh);
    for (QLineEdit *e :
         {form->edit_MSP_DET_A, form->edit_MSP_DET_B, form->edit_MSP_DET_X1, form->edit_MSP_DET_X2})
        connect(e, &QLineEdit::textChanged, this, &TMSP_det_Dlg::ValidEdit);

    // These writes fire textChanged while ready is still false. If ValidEdit ran after the first
    // of them, it would read the three cells not yet filled and put their contents into
    // MSP144Settings.
    form->edit_MSP_DET_A->setText(numberZero(s.det_a, 'f', 3));
    form->edit_MSP_DET_B->setText(numberZero(s.det_b, 'f', 3));
    form->edit_MSP_DET_X1->setText(numberZero(s.det_x1, 'f', 3));
    form->edit_MSP_DET_X2->setText(numberZero(s.det_x2, 'f', 3));
    form->edit_MSP_DET_M->setText(numberZero(xMetres, 'f', 3));
    form->edit_MSP_DET_CH->setText(numberZero(xChannel, 'f', 1));

    solveFor = 0;
    form->rB_MSP_DET_RB_M->setChecked(true);
    form->rB_MSP_DET_RB_CH->setChecked(false);
    // The flag must be raised before SetSolveFor, because Recalculate returns at once without it
    // and the warning label would not be set for the opening position.
    ready = true;
    SetSolveFor();
}

// Defined here because unique_ptr needs the complete Ui class to delete it, and the header only
// declares that class.
TMSP_det_Dlg::~TMSP_det_Dlg() = default;

void TMSP_det_Dlg::SetSolveFor()
{
    solveFor = form->rB_MSP_DET_RB_M->isChecked() ? 0 : 1;
    form->edit_MSP_DET_M->setReadOnly(solveFor == 1);
    form->edit_MSP_DET_CH->setReadOnly(solveFor == 0);
    Recalculate();
}

void TMSP_det_Dlg::Recalculate()
{
    if (!ready) return;
    // Writing the computed cell reaches its slot, which ignores it.
    if (solveFor == 0) {
        xChannel = MSP144MetresToChannel(xMetres);
        // Only the text is rounded. A channel of 512.37 is shown with one decimal as 512.4, but
        // xChannel keeps 512.37, and that is the value used if the user then switches to solving
        // for metres.
        form->edit_MSP_DET_CH->setText(numberZero(xChannel, 'f', 1, 10));
    } else {
        xMetres = MSP144ChannelToMetres(xChannel);
        form->edit_MSP_DET_M->setText(numberZero(xMetres, 'f', 3));
    }
    form->label_MSP_DET_WARNI->setVisible(MSP144OutsideDetector(xMetres));
}

void TMSP_det_Dlg::ValidEdit()
{
    if (!ready) return;
    MSP144Record &s = MSP144Settings;
    // A text that is no number counts as 0 while it stands.
    const NumberRange &r = Ranges::DetectorCalibration;
    // One slot serves all four cells, so each change reads them all again. The position being
    // solved from stays fixed and the other follows the new calibration: with A = 0.5, B = 0, X1 =
    // 0 and X2 = 1000, channel 500 gives 0.25 m.
    TakeEditNumber(form->edit_MSP_DET_X1, r, s.det_x1);
    TakeEditNumber(form->edit_MSP_DET_X2, r, s.det_x2);
    TakeEditNumber(form->edit_MSP_DET_A, r, s.det_a);
    TakeEditNumber(form->edit_MSP_DET_B, r, s.det_b);
    Recalculate();
}

void TMSP_det_Dlg::ValidM()
{
    // Metres are accepted only while they are the input. In the other mode this cell holds a
    // rounded result, and reading it back would replace the exact xMetres.
    if (!ready || solveFor != 0) return;
    xMetres = EditNumber(form->edit_MSP_DET_M);
    Recalculate();
}

void TMSP_det_Dlg::ValidCh()
{
    if (!ready || solveFor != 1) return;
    xChannel = EditNumber(form->edit_MSP_DET_CH);
    Recalculate();
}

void TMSP_det_Dlg::CmRB()
{
    if (ready) SetSolveFor();
}

void TMSP_det_Dlg::CmOk()
{
    // A calibration value typed beyond its range has not been taken (see
    // ValidEdit): OK names such cells, the calibration in force stays, and
    // the dialog closes as usual.
    const NumberRange &r = Ranges::DetectorCalibration;
    WarnCellsBeyondRange(this, {{form->edit_MSP_DET_A, r, "A (m)"},
                                {form->edit_MSP_DET_B, r, "B (m)"},
                                {form->edit_MSP_DET_X1, r, "X1 (chan)"},
                                {form->edit_MSP_DET_X2, r, "X2 (chan)"}});
    if (distanceOut) *distanceOut = xMetres;
    accept();
}

void TMSP_det_Dlg::CmCancel()
{
    MSP144Record &s = MSP144Settings;
    s.det_x1 = savedX1;
    s.det_x2 = savedX2;
    s.det_a = savedA;
    s.det_b = savedB;
    reject();
}
