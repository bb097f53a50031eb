#include "dialogs/blocks/tbrho_base_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "files/setting_ranges.h"
#include "optics/block_dipole.h"
#include "widgets/number_edits.h"

#include "ui_tbrho_base_dlg.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// A dipole bends with some rigidity: the least one the dialog gives is the
// last place its file keeps (1e-5 T m), which the file reads back.
constexpr double SmallestBrho = 1e-5;
} // namespace

TBrhoBaseDlg::TBrhoBaseDlg(QWidget *parent, BLOCK_D *block, int kind)
    : TBlockBaseDlg(parent, block, kind), dipole(block), savedAngle(block->Angle), savedRadius(block->Radius),
      savedBrho(block->GetBrho()), form(new Ui::TBrhoBaseDlg)
{
    ready = false;
    form->setupUi(this);
    edit_Radius = form->edit_Radius;
    edit_Angle = form->edit_Angle;
    label_Length = form->label_Length;
    label_ERROR = form->label_ERROR;
    widget_dipole = form->widget_dipole;
    setWindowTitle(QString::fromLocal8Bit(block->name));

    // The dipole group on the left, the placeholder of the common panel on
    // the right; the panel itself stays a child of the dialog and lies over
    // the placeholder.
    panelShift = 0;
    form->widget_properties_base->stackUnder(groupBox_properties);
    widget_dipole->stackUnder(form->widget_properties_base);
    groupBox_properties->raise();
    auto *row = new QHBoxLayout(widget_dipole);
    row->setSpacing(9);
    row->setContentsMargins(2, 0, 0, 0);
    row->setSizeConstraint(QLayout::SetMinimumSize);
    row->addWidget(form->widget_brho);
    row->addWidget(form->widget_properties_base, 2);
    // The form's minimum sizes are floors: at a larger font the contents
    // decide, so nothing is cut.
    form->verticalLayout_2->setSizeConstraint(QLayout::SetMinimumSize);
    if (groupBox_properties->layout()) groupBox_properties->layout()->activate();
    form->widget_properties_base->setMinimumSize(
        form->widget_properties_base->minimumSize().expandedTo(groupBox_properties->minimumSizeHint()));
    form->widget_properties_base->installEventFilter(this);

    rows[0] = {form->rb_Brho, form->dSB_Brho, form->label_dimBrho, 0, true};
    rows[1] = {form->rb_B, form->dSB_B, form->label_dimB, 0, true};
    rows[2] = {form->rb_I, form->dSB_I, form->label_dimI, 0, false};
    rowCount = 3;
    const int decimals[3] = {5, 5, 3};
    for (int i = 0; i < rowCount; ++i) {
        rows[i].spin->setDecimals(decimals[i]);
        // The rigidity row starts at the least rigidity a project keeps
        // instead of 0: a project refuses a dipole without rigidity, so a 0
        // stored here would make the saved project unreadable.
        rows[i].spin->setRange(i == 0 ? SmallestBrho : 0, 100000);
        rows[i].spin->setSingleStep(0.1);
        connect(rows[i].spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TBlockBaseDlg::CmValueSelection);
        connect(rows[i].selector, &QRadioButton::clicked, this, &TBlockBaseDlg::RB2);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TBrhoBaseDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TBrhoBaseDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TBrhoBaseDlg::CmHelp);
    connect(edit_Radius, &QLineEdit::textChanged, this, &TBrhoBaseDlg::ValidRadius);
    connect(edit_Angle, &QLineEdit::textChanged, this, &TBrhoBaseDlg::ValidAngle);

    label_ERROR->hide();
    edit_Radius->setText(numberZero(block->Radius, 'f', 5, 5));
    edit_Angle->setText(numberZero(block->Angle, 'f', 3, 5));
    ShowArcLength(0);

    if (independentRow < 0 || independentRow >= rowCount) independentRow = 0;
    rows[independentRow].selector->setChecked(true);
    // The table first: without one the rigidity row takes over from the
    // current row.
    LoadCalibration();
    // The rows start from the block's own setting. With the current row
    // chosen, they start from its rigidity: a current derived from the field
    // and back would move the magnet (the two lookups of a curved table are
    // not exact inverses).
    const int chosen = independentRow;
    if (chosen == 2) independentRow = 0;
    ReloadFromBlock();
    ready = true;
    CmValueSelection();
    RB2();
    QTimer::singleShot(100, this, &TBrhoBaseDlg::NudgeSize);
}

void TBrhoBaseDlg::PlaceCommonPanel()
{
    const QWidget *placeholder = form->widget_properties_base;
    const QRect panel = widget_dipole->geometry();
    groupBox_properties->setGeometry(placeholder->geometry().left() + panel.left() + panelShift, panel.top(),
                                     placeholder->width(), panel.height());
}

void TBrhoBaseDlg::resizeEvent(QResizeEvent *event)
{
    TBlockBaseDlg::resizeEvent(event);
    PlaceCommonPanel();
    panelShift = 0;
}

bool TBrhoBaseDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The subclass moves the dipole panel after the panel was placed; its
    // layout then moves the placeholder, and the panel goes with it, so it
    // covers the placeholder at every size, not only after the next resize.
    if (watched == form->widget_properties_base &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceCommonPanel();
    // The dipole panel's layout has new minimum sizes (texts set later).
    if (watched == widget_dipole && event->type() == QEvent::LayoutRequest) FitDipolePlaceholder();
    return TBlockBaseDlg::eventFilter(watched, event);
}

void TBrhoBaseDlg::FitDipolePlaceholder()
{
    if (!dipolePlaceholder) return;
    const QSize needed = dipolePlaceholder->minimumSize().expandedTo(widget_dipole->minimumSize());
    if (needed != dipolePlaceholder->minimumSize()) dipolePlaceholder->setMinimumSize(needed);
}

void TBrhoBaseDlg::NudgeSize()
{
    setGeometry(geometry().adjusted(0, 0, 1, 0));
}

void TBrhoBaseDlg::StackDipolePanel(QWidget *placeholder)
{
    placeholder->stackUnder(widget_dipole);
    placeholder->lower();
    groupBox_properties->raise();
    dipolePlaceholder = placeholder;
    widget_dipole->layout()->activate();
    FitDipolePlaceholder();
    widget_dipole->installEventFilter(this);
}

TBrhoBaseDlg::~TBrhoBaseDlg()
{
    delete form;
}

void TBrhoBaseDlg::ShowMatrixMode() {}

void TBrhoBaseDlg::ReloadFromBlock()
{
    if (independentRow == 0)
        form->dSB_Brho->setValue(dipole->GetBrho());
    else if (independentRow == 1)
        form->dSB_B->setValue(dipole->Field);
}

void TBrhoBaseDlg::RecalculateRows(int row)
{
    if (!ready || cellError || row != independentRow || row < 0 || row >= rowCount) return;
    ready = false;
    rows[row].value = rows[row].spin->value();
    const double radius = dipole->Radius;
    double field = rows[1].value;
    if (row == 0)
        field = radius == 0 ? 0 : rows[0].value / radius;
    else if (row == 2)
        field = InterpolateCalibration(0, 1, rows[2].value);
    for (int i = 0; i < rowCount; ++i) {
        if (i == row || !rows[i].active) continue;
        if (i == 0)
            rows[i].value = radius * field;
        else if (i == 1)
            rows[i].value = field;
        else
            rows[i].value = InterpolateCalibration(1, 0, field);
        rows[i].spin->setValue(rows[i].value);
    }
    ScheduleTweakRefresh();
    // The block keeps a rigidity a project reads back: a field of 0 would
    // give it none, which a project refuses.
    dipole->SetBrho(std::clamp(rows[0].value, SmallestBrho, Ranges::Rigidity.high));
    ready = true;
}

void TBrhoBaseDlg::ValidRadius()
{
    if (!ready) return;
    bool number = false;
    double radius = edit_Radius->text().toDouble(&number);
    if (!number || !std::isfinite(radius)) radius = 0;
    // A radius beyond the longest length a project keeps is refused like a
    // too small one: stored, it would make the saved project unreadable.
    if (radius < 0.001 || radius > Ranges::Length.high) {
        cellError = true;
        ShowArcLength(-1);
    } else {
        cellError = false;
        dipole->Radius = radius;
        ShowArcLength(0);
    }
    label_ERROR->setVisible(cellError || tweakError);
    RecalculateRows(independentRow);
}

void TBrhoBaseDlg::ValidAngle()
{
    if (!ready) return;
    bool number = false;
    const double angle = edit_Angle->text().toDouble(&number);
    // An angle beyond a full turn either way is not taken and the block
    // keeps its angle: a project refuses such an angle, so storing it would
    // make the saved project unreadable.
    if (number && !Ranges::Degrees.Holds(angle)) return;
    dipole->Angle = number ? angle : 0;
    ShowArcLength(0);
}

void TBrhoBaseDlg::ShowArcLength(int mode)
{
    if (mode == -1)
        label_Length->clear();
    else
        label_Length->setText(numberZero(dipole->CalcArcLength(), 'f', 4, 6));
}

void TBrhoBaseDlg::CheckDipoleLength()
{
    const double arc = dipole->CalcArcLength();
    if (arc > 1.001 * dipole->GetLength(false))
        QMessageBox::information(this, "Check cells!", "Length of the dipole exceeds\n\r the block length!");
}

void TBrhoBaseDlg::CmOk()
{
    // An angle cell left beyond a full turn has not been taken (ValidAngle):
    // OK names it, the block keeps its angle, and the window closes as usual.
    const QString beyond = EditBeyondRange(edit_Angle, Ranges::Degrees, "Angle");
    if (!beyond.isEmpty()) QMessageBox::warning(this, "Check cells!", beyond);
    CheckDipoleLength();
    TBlockBaseDlg::CmOk();
}

void TBrhoBaseDlg::CmCancel()
{
    dipole->Angle = savedAngle;
    dipole->Radius = savedRadius;
    dipole->SetBrho(savedBrho);
    CheckDipoleLength();
    TBlockBaseDlg::CmCancel();
}

void TBrhoBaseDlg::RB2()
{
    TBlockBaseDlg::RB2();
}

void TBrhoBaseDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=13");
}
