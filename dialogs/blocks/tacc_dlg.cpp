/*
 * Edits the slits, aperture limits and angular acceptance of one block in both planes. Slit edges,
 * limits and symmetry are changed in the block while the dialog is open, and CmCancel puts them
 * back from savedX and savedY; the other settings wait in members and widgets until CmOk writes
 * them. Handlers for X and Y pass plane 0 or 1 to shared methods, which get their data and widgets
 * from Plane(). The ready flag keeps the handlers quiet while the code itself fills widgets. For a
 * missing block, or a kind without apertures, endAtOnce makes the dialog end as rejected.
 */
#include "dialogs/blocks/tacc_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/tangle_dm_dlg.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/dipole_geometry.h"
#include "views/main_window_link.h"
#include "widgets/dialog_keys.h"
#include "widgets/platform.h"

#include "ui_tacc_dlg.h"

#include <QCloseEvent>
#include <QDoubleValidator>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cmath>
#include <cstdio>

// ---------------------------------------------------------------------------
// Slider mapping

void SliderValueMapper::Attach(QSlider *s)
{
    // Must run before SetValue or Value, which use the slider pointer unchecked. The slider works
    // in whole percent of the range, and its inverted appearance is remembered so that both
    // conversions can undo it.
    slider = s;
    inverted = s->invertedAppearance();
    s->setRange(0, 100);
    minimum = 0;
    maximum = 100;
}

void SliderValueMapper::SetRange(double a, double b)
{
    // The ends may come in either order. The slider itself does not move, so SetValue has to
    // follow for its position to match the new range.
    minimum = std::min(a, b);
    maximum = std::max(a, b);
}

void SliderValueMapper::SetValue(double x)
{
    int p;
    // Values outside the range go to the nearest end. With equal ends a number always takes one of
    // the first two branches, so the division by zero is not reached. In a range of -50 to 50 the
    // value 12.3 gives 62.8 after the added 0.5, hence position 62.
    if (x <= minimum)
        p = 0;
    else if (x >= maximum)
        p = 100;
    else
        p = int((x - minimum) / (maximum - minimum) * 100 + 0.5);
    // A changed position emits valueChanged, which leads to SliderMoved; RefreshPlane clears ready
    // around this call for that reason.
    slider->setValue(inverted ? 100 - p : p);
}

double SliderValueMapper::Value() const
{
    const int p = inverted ? 100 - slider->value() : slider->value();
    // The end positions return the exact limits instead of a computed value. In between, the step
    // is 1% of the range: position 62 of -50 to 50 gives 12, so a value of 12.3 does not survive
    // the way through the slider.
    if (p < 1) return minimum;
    if (p > 99) return maximum;
    return minimum + p / 100.0 * (maximum - minimum);
}

// ---------------------------------------------------------------------------
// Construction

namespace {
bool HasNoApertures(const BLOCK *block)
{
    // A null block counts as one without apertures, so the constructor code behind the endAtOnce
    // return can use the block without testing it.
    return !block || block->kind == BLOCK::Rotate || block->kind == BLOCK::Shift ||
           block->kind == BLOCK::Delay || block->kind == BLOCK::Fit;
}

// The number of an edit; the validators let only numbers through.
double EditNumber(const QLineEdit *edit)
{
    return edit->text().trimmed().toDouble();
}

QString Fixed2(double x)
{
    return numberZero(x, 'f', 2, 10);
}
} // namespace

TAccDlg::TAccDlg(QWidget *parent, BLOCK *block)
    : QDialog(parent), block(block), mapperYP(new SliderValueMapper), mapperYM(new SliderValueMapper),
      mapperXP(new SliderValueMapper), mapperXM(new SliderValueMapper), ui(new Ui::TAccDlg)
{
    InitAppResources();
    endAtOnce = HasNoApertures(block);
    if (block) {
        // A working copy: the two shapes are set in it and go back to the block as a whole in
        // CmOk.
        slitPair = block->ApertureShape;
        savedX.Symmetric = 0;
        savedY.Symmetric = 0;
        // The copies must be taken before ApplySymmetryX and ApplySymmetryY below, which already
        // call SetSymmetric on the block's own slits.
        savedX.Assign(block->ApertureX.Slits);
        savedY.Assign(block->ApertureY.Slits);
        FindDispersions();
    }

    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    const QString name = QString::fromLocal8Bit(block && block->name ? block->name : "");
    setWindowTitle(name);
    // Return finishes an edit and nothing more: no button is the default.
    for (QPushButton *b : {ui->pbOk, ui->pbCancel, ui->pbHelp, ui->pBHelpLocal, ui->pB_SlitsDegMrad}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    if (endAtOnce) {
        // Nothing to edit: ends as Rejected when run (exec below) or shown.
        setResult(Rejected);
        // Queued, because the dialog is not yet shown while its constructor runs. After the return
        // no edit is connected or filled, but the key handler can still reach CmOk and CmCancel,
        // which therefore test endAtOnce before they touch the block.
        QMetaObject::invokeMethod(this, "reject", Qt::QueuedConnection);
        return;
    }

    const auto validate = [](QLineEdit *edit, double low, double high) {
        auto *v = new QDoubleValidator(low, high, 4, edit);
        v->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(v);
    };
    validate(ui->edit_ACC_AX, 0, 1000);
    validate(ui->edit_ACC_AY, 0, 1000);
    for (QLineEdit *e : {ui->edit_slitLeft, ui->edit_slitRight, ui->edit_slitBottom, ui->edit_slitTop,
                         ui->edit_appLeft, ui->edit_appRight, ui->edit_appBottom, ui->edit_appTop})
        validate(e, -1000, 1000);

    mapperXM->Attach(ui->horizontalSlider_Slits_XM);
    mapperXP->Attach(ui->horizontalSlider_Slits_XP);
    mapperYM->Attach(ui->verticalSlider_Slits_YM);
    mapperYP->Attach(ui->verticalSlider_Slits_YP);

    // The slider and help-button slots are not in this list: setupUi connects them through their
    // on_object_signal names, so renaming a widget or its slot breaks the link without a compile
    // error. Slit and limit edits act only when finished, because the handler rewrites all four
    // edits of the plane.
    connect(ui->edit_slitLeft, &QLineEdit::editingFinished, this, &TAccDlg::ValidEXM);
    connect(ui->edit_slitRight, &QLineEdit::editingFinished, this, &TAccDlg::ValidEXP);
    connect(ui->edit_slitBottom, &QLineEdit::editingFinished, this, &TAccDlg::ValidEYM);
    connect(ui->edit_slitTop, &QLineEdit::editingFinished, this, &TAccDlg::ValidEYP);
    connect(ui->edit_appLeft, &QLineEdit::editingFinished, this, &TAccDlg::valid_LimXM);
    connect(ui->edit_appRight, &QLineEdit::editingFinished, this, &TAccDlg::valid_LimXP);
    connect(ui->edit_appBottom, &QLineEdit::editingFinished, this, &TAccDlg::valid_LimYM);
    connect(ui->edit_appTop, &QLineEdit::editingFinished, this, &TAccDlg::valid_LimYP);
    // clicked is emitted for the user's clicks and not for setChecked, so presetting the radios
    // and boxes below does not call these slots.
    connect(ui->rB_SlitsCon, &QRadioButton::clicked, this, &TAccDlg::CmRBX);
    connect(ui->rB_SlitsSep, &QRadioButton::clicked, this, &TAccDlg::CmRBX);
    connect(ui->rB_SlitsCon_V, &QRadioButton::clicked, this, &TAccDlg::CmRBY);
    connect(ui->rB_SlitsSep_V, &QRadioButton::clicked, this, &TAccDlg::CmRBY);
    connect(ui->rB_SlitsAngshapeRec, &QRadioButton::clicked, this, &TAccDlg::CmRBA);
    connect(ui->rB_SlitsAngshapeEll, &QRadioButton::clicked, this, &TAccDlg::CmRBA);
    // The acceptances can follow every keystroke, since ReadAcceptance never rewrites the text
    // being typed.
    connect(ui->edit_ACC_AX, &QLineEdit::textChanged, this, &TAccDlg::ValidAX);
    connect(ui->edit_ACC_AY, &QLineEdit::textChanged, this, &TAccDlg::ValidAY);
    connect(ui->pB_SlitsDegMrad, &QPushButton::clicked, this, &TAccDlg::ButDM);
    connect(ui->cB_Slits_HCalcul, &QCheckBox::clicked, this, &TAccDlg::CmUseX);
    connect(ui->cB_Slits_VCalcul, &QCheckBox::clicked, this, &TAccDlg::CmUseY);
    connect(ui->cB_Slits_AXCalcul, &QCheckBox::clicked, this, &TAccDlg::CmUseAX);
    connect(ui->cB_Slits_AYCalcul, &QCheckBox::clicked, this, &TAccDlg::CmUseAY);
    connect(ui->pbOk, &QPushButton::clicked, this, &TAccDlg::CmOk);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TAccDlg::CmCancel);
    // Queued, so that the main window's CmRefresh runs from the event loop and not inside the emit
    // in CmOk.
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()), Qt::QueuedConnection);

    ui->gB_ACC_Slits->setTitle(tr("\"%1\" block : Apertures (throughout), Slits").arg(name));
    ui->label_SlitsDispX->setText(Fixed2(dispersionX));
    ui->label_SlitsDispY->setText(Fixed2(dispersionY));
    ui->label_SlitsDispAX->setText(numberZero(angularDispersionX, 'g', 2, 10));
    ui->label_SlitsDispAY->setText(numberZero(angularDispersionY, 'g', 2, 10));

    SlitInterval &x = block->ApertureX.Slits;
    SlitInterval &y = block->ApertureY.Slits;
    (slitPair.SlitsShape == 0 ? ui->rB_SlitsRec : ui->rB_SlitsCollimator)->setChecked(true);
    // These four flags are the dialog's own copies; the block keeps its old switches until CmOk.
    useX = x.Use != 0;
    useY = y.Use != 0;
    angularOnX = block->ApertureX.AcceptanceOn != 0;
    angularOnY = block->ApertureY.AcceptanceOn != 0;
    ui->cB_Slits_HCalcul->setChecked(useX);
    ui->cB_Slits_VCalcul->setChecked(useY);
    ui->cB_Slits_AXCalcul->setChecked(angularOnX);
    ui->cB_Slits_AYCalcul->setChecked(angularOnY);
    ui->cB_Slits_HShow->setChecked(x.Show != 0);
    ui->cB_Slits_VShow->setChecked(y.Show != 0);

    acceptanceX = block->ApertureX.Acceptance;
    acceptanceY = block->ApertureY.Acceptance;
    ui->edit_ACC_AX->setText(Fixed2(acceptanceX));
    ui->edit_ACC_AY->setText(Fixed2(acceptanceY));

    // Only optical blocks have a shape of their angular acceptance; the
    // transmission cuts the others as a rectangle, which the radios then show
    // without letting it be changed.
    const auto *optic = block->IsOptical() ? static_cast<const BLOCK_Optic *>(block) : nullptr;
    (optic && optic->AcceptanceShape == 1 ? ui->rB_SlitsAngshapeEll : ui->rB_SlitsAngshapeRec)
        ->setChecked(true);
    ui->gB_SlitsAngshape->setEnabled(optic != nullptr);
    ui->cB_Slits_AppertureHor_use->setChecked(x.UseApp != 0);
    ui->cB_Slits_AppertureVer_use->setChecked(y.UseApp != 0);
    (slitPair.ApertureShape == 0 ? ui->rB_SlitsAppertureRec : ui->rB_SlitsAppertureEll)->setChecked(true);
    (x.Symmetric != 0 ? ui->rB_SlitsCon : ui->rB_SlitsSep)->setChecked(true);
    (y.Symmetric != 0 ? ui->rB_SlitsCon_V : ui->rB_SlitsSep_V)->setChecked(true);

    // Set once the widgets hold the block's values and before the calls below: UpdateAngular
    // returns early without it, and ApplyUsePlane would skip the symmetry step.
    ready = true;
    ApplySymmetryX();
    ApplySymmetryY();
    // UpdateAngular uses the shape for the solid angle, so it has to be known first.
    angularShape = ui->rB_SlitsAngshapeRec->isChecked() ? 0 : 1;
    UpdateAngular();
    ApplyUseX();
    ApplyUseY();
    ApplyAngularUseX();
    ApplyAngularUseY();
}

TAccDlg::~TAccDlg()
{
    // The mappers are created in the initialiser list, so they exist even when the constructor
    // returned early.
    delete mapperXM;
    delete mapperXP;
    delete mapperYM;
    delete mapperYP;
    delete ui;
}

int TAccDlg::exec()
{
    // The caller gets its answer without a window or an event loop; the reject queued in the
    // constructor serves a dialog that is shown instead.
    if (endAtOnce) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void TAccDlg::FindDispersions()
{
    // The block itself when it is optical, else the nearest enabled optical
    // block before it: its cumulative map, the delta column of x, theta, y, phi.
    BLOCK *b = block;
    while (b && !b->IsOptical()) b = BLOCK::PrevEnabled(b);
    BlockMatrixFeature *maps = b ? b->MatrixFeature() : nullptr;
    // Without a map the dispersions keep their initial values.
    if (!maps) return;
    const auto element = [maps](int row) {
        const double v = maps->Cumulative(row, 5);
        // Tiny elements are treated as no dispersion, so the momentum labels show 100 rather than
        // the result of dividing by noise.
        return std::fabs(v) < 0.001 ? 0.0 : v;
    };
    dispersionX = element(0);
    angularDispersionX = element(1);
    dispersionY = element(2);
    angularDispersionY = element(3);
}

TAccDlg::PlaneParts TAccDlg::Plane(int plane)
{
    // The values fill PlaneParts by position, so their order must match its fields; many
    // neighbours share a type, and a swapped pair would still compile. Minus stands for left or
    // bottom, plus for right or top. The flags and acceptances are passed as pointers, so writing
    // through them changes the dialog's own members. The block must not be null.
    if (plane == 0)
        return {&block->ApertureX.Slits,
                &block->ApertureX,
                &useX,
                &angularOnX,
                &acceptanceX,
                &dispersionX,
                &angularDispersionX,
                ui->edit_slitLeft,
                ui->edit_slitRight,
                ui->edit_appLeft,
                ui->edit_appRight,
                ui->edit_ACC_AX,
                ui->horizontalSlider_Slits_XM,
                ui->horizontalSlider_Slits_XP,
                mapperXM,
                mapperXP,
                ui->rB_SlitsCon,
                ui->rB_SlitsSep,
                ui->cB_Slits_HCalcul,
                ui->cB_Slits_HShow,
                ui->cB_Slits_AXCalcul,
                ui->label_SlitsDispX,
                ui->label_SlitsMom_X,
                ui->label_SlitsDispAX,
                ui->label_SlitsMomAX};
    return {&block->ApertureY.Slits,
            &block->ApertureY,
            &useY,
            &angularOnY,
            &acceptanceY,
            &dispersionY,
            &angularDispersionY,
            ui->edit_slitBottom,
            ui->edit_slitTop,
            ui->edit_appBottom,
            ui->edit_appTop,
            ui->edit_ACC_AY,
            ui->verticalSlider_Slits_YM,
            ui->verticalSlider_Slits_YP,
            mapperYM,
            mapperYP,
            ui->rB_SlitsCon_V,
            ui->rB_SlitsSep_V,
            ui->cB_Slits_VCalcul,
            ui->cB_Slits_VShow,
            ui->cB_Slits_AYCalcul,
            ui->label_SlitsDispY,
            ui->label_SlitsMom_Y,
            ui->label_SlitsDispAY,
            ui->label_SlitsMomAY};
}

// ---------------------------------------------------------------------------
// Planes

void TAccDlg::RefreshPlane(int plane)
{
    // Moving a slider calls SliderMoved, which would write the value back in steps of 1% of the
    // range: an edge at 12.3 between limits of -50 and 50 would become 12. The former state is
    // restored, rather than true being set, so that a call made while the handlers are off leaves
    // them off.
    const bool wasReady = ready;
    ready = false;
    const PlaneParts p = Plane(plane);
    const SlitInterval &s = *p.slits;
    p.limitLower->setText(Fixed2(s.LowerLimit));
    p.limitUpper->setText(Fixed2(s.UpperLimit));
    p.edgeMinus->setText(Fixed2(s.MinusEdge));
    p.edgePlus->setText(Fixed2(s.PlusEdge));
    // The ranges come first, because SetValue places the edge within the mapper's current range.
    p.mapperMinus->SetRange(s.LowerLimit, s.UpperLimit);
    p.mapperPlus->SetRange(s.LowerLimit, s.UpperLimit);
    p.mapperMinus->SetValue(s.MinusEdge);
    p.mapperPlus->SetValue(s.PlusEdge);
    UpdateSlitMomentumPlane(plane);
    ready = wasReady;
}

void TAccDlg::Typed(int plane, bool limit, bool upper)
{
    if (!ready) return;
    const PlaneParts p = Plane(plane);
    SlitInterval &s = *p.slits;
    // A typed value stays and pushes its partner 1 mm away.
    if (limit && upper)
        s.SetUpperLimit(EditNumber(p.limitUpper), 2);
    else if (limit)
        s.SetLowerLimit(EditNumber(p.limitLower), 3);
    else if (upper)
        s.SetPlusEdge(EditNumber(p.edgePlus), 2);
    else
        s.SetMinusEdge(EditNumber(p.edgeMinus), 3);
    // The whole plane is shown again, since the setter may have moved the partner as well as the
    // value that was typed.
    RefreshPlane(plane);
}

void TAccDlg::SliderMoved(int plane, bool plus)
{
    if (!ready) return;
    const PlaneParts p = Plane(plane);
    SlitInterval &s = *p.slits;
    const double v = (plus ? p.mapperPlus : p.mapperMinus)->Value();
    // A slider position that stands for the present edge needs no update.
    if (v == (plus ? s.PlusEdge : s.MinusEdge)) return;
    // A dragged edge stops 1 mm short of the other one.
    if (s.Symmetric != 0)
        s.SetSymmetricOpening(v, 0);
    else if (plus)
        s.SetPlusEdge(v, 3);
    else
        s.SetMinusEdge(v, 2);
    // Also moves the dragged slider back to where its edge really stopped, and in conjoint mode
    // brings the other slider along.
    RefreshPlane(plane);
}

void TAccDlg::ApplySymmetryPlane(int plane)
{
    const PlaneParts p = Plane(plane);
    // Only the conjoint radio is read, so it does not matter which of the two was clicked. The
    // block's slits change here at once.
    p.slits->SetSymmetric(p.conjointly->isChecked(), 0);
    // Conjointly the right (top) edit and either slider set the opening.
    p.edgeMinus->setEnabled(p.slits->Symmetric == 0);
    RefreshPlane(plane);
}

void TAccDlg::ApplyUsePlane(int plane)
{
    const PlaneParts p = Plane(plane);
    *p.use = p.useBox->isChecked();
    // Everything that only matters for a slit in use is greyed with it; the limit edits stay
    // enabled, as apertures have their own switch.
    for (QWidget *w :
         std::initializer_list<QWidget *>{p.showBox, p.edgeMinus, p.sliderMinus, p.edgePlus, p.sliderPlus,
                                          p.conjointly, p.separately, p.dispersionLabel, p.momentumLabel})
        w->setEnabled(*p.use);
    if (!*p.use) {
        p.showBox->setChecked(false);
        UpdateSlitMomentumPlane(plane);
    } else if (ready) {
        // Has to follow the loop above, which enables the minus edit even when conjoint slits need
        // it disabled.
        ApplySymmetryPlane(plane);
    }
}

void TAccDlg::ApplyAngularUsePlane(int plane)
{
    const PlaneParts p = Plane(plane);
    *p.angularOn = p.angularBox->isChecked();
    // The momentum label's text is not updated here; callers that change the switch run
    // UpdateAngular afterwards.
    for (QWidget *w :
         std::initializer_list<QWidget *>{p.acceptanceEdit, p.angularDispersionLabel, p.angularMomentumLabel})
        w->setEnabled(*p.angularOn);
}

void TAccDlg::UpdateSlitMomentumPlane(int plane)
{
    const PlaneParts p = Plane(plane);
    if (!*p.use) {
        p.momentumLabel->setText("100");
        return;
    }
    // The magnitude of the dispersion in both planes: a negative one cuts as
    // much as a positive one.
    const double d = *p.dispersion;
    const double w = std::fabs(p.slits->PlusEdge - p.slits->MinusEdge);
    // 100 means that the slits do not limit the momentum, and is also the upper bound. Edges at
    // -10 and 10 with a dispersion of 40 give 20 / 40 = 0.5; with a dispersion of 0.1 the result
    // of 200 is cut to 100.
    const double value = std::fabs(d) < 1e-10 ? 100 : std::min(100.0, std::fabs(w / d));
    // momentumText is shared with the angular label; each method fills it and copies it into a
    // QString at once, so neither depends on what the other left there.
    std::snprintf(momentumText, sizeof momentumText, "%.2f", value);
    TrimNumberText(momentumText, 0);
    p.momentumLabel->setText(QString::fromLatin1(momentumText));
}

void TAccDlg::UpdateAngularMomentumPlane(int plane)
{
    const PlaneParts p = Plane(plane);
    if (!*p.angularOn) {
        p.angularMomentumLabel->setText("100");
        return;
    }
    const double d = *p.angularDispersion;
    // The acceptance is a half-angle, so the full opening is twice its value: 10 mrad with an
    // angular dispersion of 5 gives 20 / 5 = 4.
    const double value = std::fabs(d) < 1e-10 ? 100 : std::min(100.0, std::fabs(2 * *p.acceptance / d));
    std::snprintf(momentumText, sizeof momentumText, "%.2f", value);
    TrimNumberText(momentumText, 0);
    p.angularMomentumLabel->setText(QString::fromLatin1(momentumText));
}

void TAccDlg::UpdateAngular()
{
    if (!ready) return;
    UpdateAngularMomentumX();
    UpdateAngularMomentumY();
    // The solid angle uses both acceptances even when their cuts are switched off; the switches
    // only affect the momentum labels.
    double omega = SolidAngleFromHalfAngles(acceptanceX, acceptanceY);
    // A rectangle holds 4/pi times its inscribed ellipse while both
    // half-widths stay below pi/4; wider, the elliptical value stands.
    const double quarterPi = 0.7853981633974483;
    // The acceptances are in mrad and the bound is in radians: 700 mrad is 0.7 and gets the
    // factor, 800 mrad is 0.8 and does not. Shape 0 is the rectangle.
    if (angularShape == 0 && acceptanceX / 1000 < quarterPi && acceptanceY / 1000 < quarterPi)
        omega *= 1.2732395447351628;
    ui->label_ACC_SA->setText(Fixed2(omega));
}

void TAccDlg::ReadAcceptance(int plane)
{
    if (!ready) return;
    const PlaneParts p = Plane(plane);
    bool number = false;
    // Typing 1500 passes through 1, 15 and 150, which are taken in turn; 1500 itself is not, so
    // the member stays at 150 and the solid angle with it.
    const double x = p.acceptanceEdit->text().trimmed().toDouble(&number);
    // Empty or unfinished text counts as 0; a number beyond 0..1000 on the
    // way to another one leaves the value (OK names it if it stays).
    if (!number)
        *p.acceptance = 0;
    else if (std::isfinite(x) && x >= 0 && x <= 1000)
        *p.acceptance = x;
    UpdateAngular();
}

// ---------------------------------------------------------------------------
// Slots

void TAccDlg::ValidEXM()
{
    // The arguments are the plane, whether a limit rather than a slit edge was typed, and whether
    // it is the upper (right or top) one. This slot and those below differ only in these.
    Typed(0, false, false);
}
void TAccDlg::ValidEXP()
{
    Typed(0, false, true);
}
void TAccDlg::ValidEYM()
{
    Typed(1, false, false);
}
void TAccDlg::ValidEYP()
{
    Typed(1, false, true);
}
void TAccDlg::valid_LimXM()
{
    Typed(0, true, false);
}
void TAccDlg::valid_LimXP()
{
    Typed(0, true, true);
}
void TAccDlg::valid_LimYM()
{
    Typed(1, true, false);
}
void TAccDlg::valid_LimYP()
{
    Typed(1, true, true);
}

void TAccDlg::CmRBX()
{
    if (ready) ApplySymmetryX();
}

void TAccDlg::CmRBY()
{
    if (ready) ApplySymmetryY();
}

void TAccDlg::CmRBA()
{
    if (!ready) return;
    // The shape stays in the member until CmOk and reaches the block only if that is optical.
    angularShape = ui->rB_SlitsAngshapeRec->isChecked() ? 0 : 1;
    UpdateAngular();
}

void TAccDlg::ValidAX()
{
    ReadAcceptance(0);
}
void TAccDlg::ValidAY()
{
    ReadAcceptance(1);
}

void TAccDlg::ButDM()
{
    // The converter works on the members through these pointers, not on the edits, so the edits
    // have to be filled again after it is accepted.
    TAngleDM_Dlg converter(nullptr, &acceptanceX, &acceptanceY);
    if (converter.exec() != QDialog::Accepted) return;
    // With ready left on, setText would run ReadAcceptance and replace each acceptance by its text
    // of two decimals: 8.7266 would turn into 8.73. UpdateAngular is then called by hand, after
    // ready is back on.
    ready = false;
    ui->edit_ACC_AX->setText(Fixed2(acceptanceX));
    ui->edit_ACC_AY->setText(Fixed2(acceptanceY));
    ready = true;
    UpdateAngular();
}

void TAccDlg::CmUseX()
{
    if (ready) ApplyUseX();
}

void TAccDlg::CmUseY()
{
    if (ready) ApplyUseY();
}

void TAccDlg::CmUseAX()
{
    if (!ready) return;
    ApplyAngularUseX();
    // The momentum label follows the switch at once: left for the next
    // edit, it would show the other state's value ("100" for a cut just
    // switched on).
    UpdateAngular();
}

void TAccDlg::CmUseAY()
{
    if (!ready) return;
    ApplyAngularUseY();
    UpdateAngular(); // as CmUseAX
}

void TAccDlg::on_pBHelpLocal_clicked()
{
    OpenWebSitePage("9_2/9_2_85/9_2_96_slits_analysis.pdf");
}

void TAccDlg::on_pbHelp_clicked()
{
    OpenWebSitePage("9_2/9_2_85/9_2_91_slits.pdf");
}

void TAccDlg::on_horizontalSlider_Slits_XM_valueChanged(int)
{
    // The position passed by the signal is ignored: SliderMoved reads the slider through its
    // mapper, which takes care of inversion and range.
    SliderMoved(0, false);
}
void TAccDlg::on_horizontalSlider_Slits_XP_valueChanged(int)
{
    SliderMoved(0, true);
}
void TAccDlg::on_verticalSlider_Slits_YM_valueChanged(int)
{
    SliderMoved(1, false);
}
void TAccDlg::on_verticalSlider_Slits_YP_valueChanged(int)
{
    SliderMoved(1, true);
}

void TAccDlg::CmOk()
{
    if (endAtOnce) return;
    // An acceptance edit can hold a number beyond 0..1000 that was typed on
    // the way to another one: it is named, and nothing is written.
    for (const auto &[edit, what] :
         {std::pair<QLineEdit *, const char *>{ui->edit_ACC_AX, "Horizontal acceptance"},
          std::pair<QLineEdit *, const char *>{ui->edit_ACC_AY, "Vertical acceptance"}}) {
        bool number = false;
        const double x = edit->text().trimmed().toDouble(&number);
        // Text that is no number passes, since ReadAcceptance has already counted it as 0. The
        // negated form also refuses NaN, for which both comparisons are false.
        if (number && !(x >= 0 && x <= 1000)) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1: \"%2\" mrad is not a number from 0 to 1000.").arg(tr(what), edit->text()));
            return;
        }
    }
    const bool elliptical = !ui->rB_SlitsRec->isChecked();
    const char *refused = nullptr;
    // An ellipse ties both planes together, so an elliptical cut with only one plane switched on
    // is refused. The first conflict found names the frame in the message title, and all tests
    // come before the writes below.
    if (elliptical && useX != useY)
        refused = "frame: Slits";
    else if (angularOnX != angularOnY && angularShape == 1)
        refused = "frame: Angular Acceptance";
    else if (ui->cB_Slits_AppertureHor_use->isChecked() != ui->cB_Slits_AppertureVer_use->isChecked() &&
             !ui->rB_SlitsAppertureRec->isChecked())
        refused = "frame: Apertures";
    if (refused) {
        QMessageBox::critical(
            this, tr(refused),
            tr("X and Y slits in the \"Elliptical\" mode should be\ntogether turned on, or turned "
               "off.\nCheck settings!"),
            QMessageBox::Ok);
        return;
    }

    // Edges, limits and symmetry are already in the block; what follows stores the settings held
    // back until now.
    SlitInterval &x = block->ApertureX.Slits;
    SlitInterval &y = block->ApertureY.Slits;
    slitPair.SlitsShape = elliptical ? 1 : 0;
    slitPair.ApertureShape = ui->rB_SlitsAppertureRec->isChecked() ? 0 : 1;
    // The cast is valid only after the IsOptical test.
    if (block->IsOptical()) static_cast<BLOCK_Optic *>(block)->AcceptanceShape = angularShape;
    x.Use = useX;
    y.Use = useY;
    x.UseApp = ui->cB_Slits_AppertureHor_use->isChecked();
    y.UseApp = ui->cB_Slits_AppertureVer_use->isChecked();
    block->ApertureX.AcceptanceOn = angularOnX;
    block->ApertureY.AcceptanceOn = angularOnY;
    x.Show = ui->cB_Slits_HShow->isChecked();
    y.Show = ui->cB_Slits_VShow->isChecked();
    block->ApertureX.Acceptance = acceptanceX;
    block->ApertureY.Acceptance = acceptanceY;
    // Copied as a whole, so both shapes must have been set in slitPair before.
    block->ApertureShape = slitPair;
    accept();
    // Sent last, when the block holds all new settings for the main window to read.
    emit sendRefresh();
}

void TAccDlg::CmCancel()
{
    if (!endAtOnce) {
        // Only the slits need restoring, because the other settings have not been written to the
        // block. With endAtOnce there may be no block at all.
        block->ApertureX.Slits.CopyValidated(savedX);
        block->ApertureY.Slits.CopyValidated(savedY);
    }
    reject();
}

void TAccDlg::keyPressEvent(QKeyEvent *event)
{
    // Keys go through the same two methods as the buttons, so cancelling this way restores the
    // slits too; keys not handled here are left to QDialog.
    if (!RouteDialogKey(event, [this] { CmOk(); }, [this] { CmCancel(); })) QDialog::keyPressEvent(event);
}

void TAccDlg::closeEvent(QCloseEvent *event)
{
    // The default handling would call reject directly and leave the edited slits in the block.
    // CmCancel restores them and then ends the dialog itself.
    event->ignore();
    CmCancel();
}
