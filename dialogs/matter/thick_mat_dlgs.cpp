// The material chooser, the material-block and Faraday-cup editor, and the
// target and stripper editors: the material editor's form over a placeholder
// of their own layout.
#include "dialogs/matter/thick_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"

#include "ui_thick_dlg.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The placeholder "widget_target" under the form's container.
QWidget *NewPlaceholder(QDialog *dialog, QSize minimum)
{
    auto *placeholder = new QWidget(dialog);
    placeholder->setObjectName("widget_target");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The stretch of 1 makes the placeholder take the spare height. In the fusion dialog's
    // vertical layout the note below it has the default stretch of 0, so it keeps its own height.
    policy.setVerticalStretch(1);
    placeholder->setSizePolicy(policy);
    placeholder->setMinimumSize(minimum);
    return placeholder;
}
} // namespace

// The grid and the placeholder are created as children of the dialog, so Qt destroys them with it.
// The dialogs that own a ThickMatLayout delete just this small object themselves.
ThickMatLayout::ThickMatLayout(QDialog *dialog)
{
    if (dialog->objectName().isEmpty()) dialog->setObjectName("ThickMatDlg");
    // The dialog is 18 pixels larger than the placeholder's minimum in both directions (680 - 662
    // and 409 - 391), which leaves room for the grid's margins.
    dialog->resize(680, 409);
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName("gridLayout");
    widget_target = NewPlaceholder(dialog, QSize(662, 391));
    gridLayout->addWidget(widget_target, 0, 0);
    dialog->setWindowTitle(QCoreApplication::translate("ThickMatDlg", "Dialog"));
}

// ---------------------------------------------------------------------------

ThickMatDlg::ThickMatDlg(QWidget *titleWin, Compound *edited, const char *title, int modeIn)
    : ThickDlg(titleWin, edited, title, MaterialOnly, modeIn), layout(new ThickMatLayout(this))
{
    KeepFormOver(layout->widget_target);
    // A null title leaves the window with the title the layout has just set.
    if (title) setWindowTitle(QString::fromLocal8Bit(title));
    // This dialog edits a bare compound, so there is no block behind it. The block dialogs below
    // set the pointer before they call ShowMaterial.
    block = nullptr;
    ShowMaterial();
}

ThickMatDlg::~ThickMatDlg()
{
    delete layout;
}

void ThickMatDlg::resizeEvent(QResizeEvent *event)
{
    // The grid manages the placeholder alone. The form lying over it is in no layout here, so it
    // has to be moved after each resize or it would keep its old place and size.
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

// ---------------------------------------------------------------------------

namespace {
// Gives an empty string for a null block or a null name, so the callers can hand the result on
// without a test.
const char *BlockName(const BLOCK *b)
{
    return b && b->name ? b->name : "";
}
} // namespace

// The block itself must not be null, because its material is read in the initializer list. A
// faradayCup of exactly 1 selects the Faraday-cup role and any other value the material block,
// while the number itself is also passed on as the mode. The parent argument is not used.
ThickMatBlockDlg::ThickMatBlockDlg(QWidget *, BLOCK *edited, int faradayCup)
    : ThickDlg(nullptr, edited->material, BlockName(edited), faradayCup == 1 ? FaradayCup : MaterialBlock,
               faradayCup),
      layout(new ThickMatLayout(this))
{
    titleWindow = this;
    // Both pointers refer to the edited block. The target and fusion dialogs set just the first
    // one.
    block = calibrationBlock = edited;
    KeepFormOver(layout->widget_target);
    setWindowTitle(QString::fromLocal8Bit(BlockName(edited)));
    ShowMaterial();
}

ThickMatBlockDlg::~ThickMatBlockDlg()
{
    delete layout;
}

void ThickMatBlockDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

// ---------------------------------------------------------------------------

namespace {
// Anything that is not of the Target kind counts as a stripper, a null block included.
int MatterRole(const BLOCK *b)
{
    return b && b->kind == BLOCK::Target ? ThickDlg::Target : ThickDlg::Stripper;
}

// Fills both labels and also hands the power loss back, so that the dialog keeps the unrounded
// number and not the four digits shown.
void ShowBeamInLayer(Ui::ThickDlg *form, const Compound &layer, bool behindTarget, double &powerLoss)
{
    const BeamInLayer beam = BeamThroughLayer(layer, behindTarget);
    form->label_Range->setText(numberZero(beam.rangeRatio, 'f', 4));
    form->label_Eloss->setText(numberZero(beam.powerLoss, 'g', 4));
    powerLoss = beam.powerLoss;
}
} // namespace

// Follows the beam through an optional target and then the layer. For example, with energy 100 in
// front of the target, 90 behind it, 72 behind the layer and a beam power of 50, the layer takes
// (90 - 72) / 100 * 50 = 9.
BeamInLayer BeamThroughLayer(const Compound &layer, bool behindTarget)
{
    BeamInLayer result;
    // Without a projectile the caller gets the default values of BeamInLayer.
    if (!Projectile) return result;
    const double E0 = Projectile->energy;
    double E = E0;
    // A stripper sees the energy the target leaves over. If there is no target block or it has no
    // material, the full energy reaches the layer.
    if (behindTarget && TargetBlock && TargetBlock->material)
        E = Projectile->EnergyAfter(E0, *TargetBlock->material, BlockThickness(TargetBlock));
    const double t = layer.Thickness(3);
    // A beam stopped in the target arrives with E = 0. Its range is then 0, the ratio becomes the
    // marker 777 in place of a division by zero, and the power loss is 0.
    const double range = E > 0 ? Projectile->Range(E, layer) : 0;
    result.rangeRatio = range > 1e-10 ? t / range : 777;
    const double E1 = E > 0 ? Projectile->EnergyAfter(E, layer, t) : 0;
    // The beam's power is given at its energy in front of the target; the
    // layer takes the share of the energy it removes.
    result.powerLoss = E0 > 0 ? (E - E1) / E0 * Projectile->intensity[3] : 0;
    return result;
}

TTargetDlg::TTargetDlg(QWidget *, BLOCK *edited, int modeIn)
    : ThickDlg(nullptr, edited->material, BlockName(edited), MatterRole(edited), modeIn),
      layout(new ThickMatLayout(this))
{
    titleWindow = this;
    block = edited;
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    KeepFormOver(layout->widget_target);
    setWindowTitle(QString::fromLocal8Bit(BlockName(edited)));
    ShowMaterial();
}

TTargetDlg::~TTargetDlg()
{
    delete layout;
}

void TTargetDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

void TTargetDlg::ThicknessChanged()
{
    // The role also decides the energy: a target gets the full beam, a stripper the beam behind
    // the target. Other roles leave the labels and beamPowerLoss as they are.
    if (role == Target || role == Stripper) ShowBeamInLayer(form, *material, role == Stripper, beamPowerLoss);
}

// ---------------------------------------------------------------------------

TTargetFusionDlg::TTargetFusionDlg(QWidget *, BLOCK *edited, int modeIn)
    : ThickDlg(nullptr, edited->material, BlockName(edited), MatterRole(edited), modeIn)
{
    titleWindow = this;
    block = edited;
    if (objectName().isEmpty()) setObjectName("TTargetFusionDlg");
    // The 35 pixels of height beyond the placeholder's minimum (413 - 378) are for the margins,
    // the spacing and the one-line note.
    resize(654, 413);
    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName("verticalLayout");
    widget_target = NewPlaceholder(this, QSize(636, 378));
    verticalLayout->addWidget(widget_target);
    label_FusionCmpnd2 = new QLabel(this);
    label_FusionCmpnd2->setObjectName("label_FusionCmpnd2");
    QFont small = label_FusionCmpnd2->font();
    small.setPointSize(7);
    label_FusionCmpnd2->setFont(small);
    label_FusionCmpnd2->setText("cm* - use this material for fusion compound and to calculate cross-sections in the "
                                "case of Fission reactions and AA");
    verticalLayout->addWidget(label_FusionCmpnd2);
    setWindowTitle(tr("Thickness"));
    // Slots are matched by the object names of existing children, so this has to follow the
    // creation and naming of the widgets.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    KeepFormOver(widget_target);
    setWindowTitle(QString::fromLocal8Bit(BlockName(edited)));
    ShowMaterial();
}

// There is no separate layout object here. The widgets are children of the dialog and go with it.
TTargetFusionDlg::~TTargetFusionDlg() = default;

void TTargetFusionDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FollowPlaceholder();
}

void TTargetFusionDlg::ThicknessChanged()
{
    if (role == Target || role == Stripper) ShowBeamInLayer(form, *material, role == Stripper, beamPowerLoss);
}

void TTargetFusionDlg::ElementsChanged()
{
    if (!ready) return;
    // Checking the buttons can signal cmRbZ, which would store a half-updated choice in the
    // material. With ready off it returns at once, and it is called once at the end instead.
    ready = false;
    const int main = material->MainIngredient();
    const int n = material->IngredientCount();
    for (int r = 0; r < 5; ++r) {
        if (!rb_Z[r]) continue;
        const bool used = material->IsIngredientUsed(r);
        rb_Z[r]->setChecked(r == main);
        rb_Z[r]->setEnabled(used);
        // A choice makes sense from two ingredients on. With three ingredients in rows 0 to 2
        // those rows show a button and rows 3 and 4 hide theirs; with a single one no button is
        // visible.
        rb_Z[r]->setVisible(n >= 2 && used);
    }
    form->label_FusCmpnd1->setVisible(n > 1);
    label_FusionCmpnd2->setVisible(n > 1);
    ready = true;
    cmRbZ();
}

void TTargetFusionDlg::cmRbZ()
{
    if (!ready) return;
    for (int r = 0; r < 5; ++r)
        if (rb_Z[r] && rb_Z[r]->isChecked()) {
            // The first checked row wins. If none is checked, the material keeps its main
            // ingredient.
            material->SetMainIngredient(r);
            return;
        }
}
