/*
 * Settles the constant slope angle of a wedge, either typed by hand or taken from one of four
 * calculated answers. Fix and CmUserChanged write the angle and its mode straight into the wedge,
 * so CmOk only has to check a typed text, and CmCancel has to undo what was written. The ready
 * flag keeps changes made by the code itself from being handled as user input.
 */
#include "dialogs/matter/tprofile_wedge_dlg.h"

#include "core/distributions/text_tokens.h"
#include "optics/block_wedge.h"

#include "ui_tprofile_base_dlg.h"
#include "ui_tprofile_wedge_dlg.h"

#include <QIcon>


TProfileWedgeDlg::TProfileWedgeDlg(QWidget *parent, BLOCK_Wedge_Dlg *record)
    : TProfileBaseDlg(parent, record, 0), form(new Ui::TProfileWedgeDlg)
{
    // CmUserChanged returns at once while this is false, so filling the angle edit below cannot
    // switch the mode to 2.
    ready = false;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    PlacePanelOver(form->widget_wedge);
    base->label_angle_Curr->hide();
    base->label_stat_Curr->hide();
    connect(form->pb_Ok, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(form->pb_Cancel, &QPushButton::clicked, this, [this] { CmCancel(); });
    connect(form->pb_Help, &QPushButton::clicked, this, [this] { CmHelp(); });
    base->edit_angle_Fixed->setText(numberZero(wedge->WedgeAngleValue, 'f', 4));
    ready = true;
    CheckMode(wedge->ProfilePurpose);
}

TProfileWedgeDlg::~TProfileWedgeDlg()
{
    delete form;
}

void TProfileWedgeDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

void TProfileWedgeDlg::CheckMode(int mode)
{
    // The three buttons are only a display: exclusive checking is switched
    // off so that none may be checked.
    QRadioButton *buttons[3] = {base->rB_A, base->rB_M, base->rB_F};
    for (QRadioButton *b : buttons) b->setAutoExclusive(false);
    for (int i = 0; i < 3; ++i) buttons[i]->setChecked(i == mode);
    for (QRadioButton *b : buttons) b->setAutoExclusive(true);
}

void TProfileWedgeDlg::Fix(int k)
{
    if (!ready) return;
    ready = false;
    // The four choices fold into two modes: 0 and 2 give mode 0, 1 and 3 give mode 1. Mode 2 is
    // left for a typed angle.
    wedge->ProfilePurpose = k % 2;
    CheckMode(k % 2);
    double angle = 0;
    switch (k) {
    case 0:
        angle = wedgeDlg->achromaticAngle;
        break;
    case 1:
        angle = wedgeDlg->monochromaticAngle;
        break;
    case 2:
        angle = wedgeDlg->achromaticFormula;
        break;
    default:
        angle = wedgeDlg->monochromaticFormula;
        break;
    }
    // The edit accepts -300 to 300, so -777 is turned into 0 before it can reach the wedge or the
    // edit.
    if (angle == -777) angle = 0;
    wedgeDlg->currentAngle = angle;
    wedge->WedgeAngleValue = angle;
    base->edit_angle_Fixed->setText(numberZero(angle, 'f', 4));
    ready = true;
}

void TProfileWedgeDlg::CmUserChanged()
{
    if (!ready) return;
    wedge->ProfilePurpose = 2;
    CheckMode(2);
    // A text that is no number in the validator's range leaves the angle.
    EditNumber(base->edit_angle_Fixed, -300, 300, wedge->WedgeAngleValue);
}

void TProfileWedgeDlg::CmOk()
{
    // Returning here keeps the dialog open on a bad typed angle; angles set by Fix skip the check.
    if (wedge->ProfilePurpose == 2 &&
        !ConfirmEdit(base->edit_angle_Fixed, "Wedge angle", -300, 300, wedge->WedgeAngleValue, 4))
        return;
    TProfileBaseDlg::CmOk();
}

void TProfileWedgeDlg::CmCancel()
{
    BaseCancel();
    // This write comes last, so the wedge ends with wedgeDlg->Angle whatever BaseCancel did.
    wedge->WedgeAngleValue = wedgeDlg->Angle;
}
