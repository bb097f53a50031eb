/*
 * Passes two typed numbers, a rigidity and an angle, through AngleOnTarget and shows the six
 * results in labels. The slot of each cell stores its number in a member and calls Calculate,
 * which works from the members and not from the cell texts. The ready flag makes the slots and
 * Calculate return at once until the constructor has filled both cells.
 */
#include "tools/detectors/t_aol_dlg.h"

#include "ui_t_aol_dlg.h"

#include "core/distributions/text_tokens.h"
#include "widgets/number_edits.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

T_AOL_DLG::T_AOL_DLG(QWidget *parent) : QDialog(parent), form(new Ui::T_AOL_DLG)
{
    form->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    targetAngle = 0;
    // Without a selecting block behind the stripper the rigidity starts at 0.
    brho = FirstSelectingBrhoAfterStripper();
    SetNumberValidator(form->edit_AOT_BRHO, 0, 1000, 4);
    SetNumberValidator(form->edit_AOT_DEG, 0, 1000, 4);
    connect(form->pbCancel, &QPushButton::clicked, this, &T_AOL_DLG::CmCancel);
    connect(form->edit_AOT_BRHO, &QLineEdit::textChanged, this, &T_AOL_DLG::ValidBrho);
    connect(form->edit_AOT_DEG, &QLineEdit::textChanged, this, &T_AOL_DLG::ValidAngle);
    // The block's full-precision rigidity is kept, not the 4-decimal text.
    form->edit_AOT_BRHO->setText(numberZero(brho, 'f', 4, 10));
    form->edit_AOT_DEG->setText(numberZero(0, 'f', 4, 10));
    // Both setText calls above emit textChanged while ready is still false, so ValidBrho returns
    // before it can read the rounded text back. A block rigidity of 2.123456 shows as 2.1235 but
    // is computed in full until the cell is edited.
    ready = true;
    Calculate();
}

T_AOL_DLG::~T_AOL_DLG() = default;

void T_AOL_DLG::ValidBrho()
{
    if (!ready) return;
    brho = EditNumber(form->edit_AOT_BRHO);
    Calculate();
}

void T_AOL_DLG::ValidAngle()
{
    if (!ready) return;
    targetAngle = EditNumber(form->edit_AOT_DEG);
    Calculate();
}

// The 22 M angle is shown even when valid22M is false; only its field and current then turn into
// dashes.
void T_AOL_DLG::Calculate()
{
    if (!ready) return;
    AngleOnTarget magnets;
    magnets.Calculate(brho, targetAngle);
    angleDP2 = magnets.angleDP2;
    fieldDP2 = magnets.fieldDP2;
    currentDP2 = magnets.currentDP2;
    angle22M = magnets.angle22M;
    field22M = magnets.field22M;
    current22M = magnets.current22M;
    form->label_AOT_DP2_ANGLE->setText(numberZero(angleDP2, 'f', 3, 10));
    form->label_AOT_22_ANGLE->setText(numberZero(angle22M, 'f', 3, 10));
    form->label_AOT_DP2_B->setText(numberZero(fieldDP2, 'f', 3, 10));
    form->label_AOT_DP2_I->setText(numberZero(currentDP2, 'f', 1, 10));
    // Beyond the 22 M pole there is no field to show.
    form->label_AOT_22_B->setText(magnets.valid22M ? numberZero(field22M, 'f', 3, 10) : QString("---"));
    form->label_AOT_22_I->setText(magnets.valid22M ? numberZero(current22M, 'f', 2, 10) : QString("---"));
}

void T_AOL_DLG::CmCancel()
{
    reject();
}
