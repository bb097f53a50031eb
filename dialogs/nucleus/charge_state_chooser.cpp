/*
 * Adds a charge spin box for each stage to the nucleus chooser and carries the values back to the
 * fragment. BindStages builds the cells, FollowZ shifts them when Z changes, and Apply stores
 * them. All three rely on the cells lying within 1..Z, and shownZ remembers which Z they currently
 * match.
 */
#include "dialogs/nucleus/charge_state_chooser.h"

#include "core/nuclei/element.h"

#include <QFormLayout>
#include <QSpinBox>
#include <algorithm>

ChargeStateChooser::ChargeStateChooser(QWidget *parent, Creglage *fragment, int *result)
    : NucleusChooser(parent, fragment, result), fragment(fragment)
{
}

void ChargeStateChooser::BindStages(QFormLayout *layout)
{
    const int count = std::max(1, Creglage::GlobalStageCount());
    shownZ = fragment ? fragment->Z : ZBox()->value();
    for (int i = 0; i < count; ++i) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QString("spinStage%1").arg(i + 1));
        box->setRange(1, std::max(1, shownZ));
        int q = shownZ;
        if (fragment && i < fragment->stageCount && fragment->stageCharges) q = fragment->stageCharges[i];
        box->setValue(q);
        layout->addRow(QString("Stage %1  q =").arg(i + 1), box);
        stages.push_back(box);
    }
    connect(ZBox(), QOverload<int>::of(&QSpinBox::valueChanged), this, &ChargeStateChooser::FollowZ);
}

void ChargeStateChooser::FollowZ(int Z)
{
    if (Z < 1) return;
    for (QSpinBox *box : stages) {
        // Read before setRange, which may clamp the cell: Z 50 with q 47 leaves 3 electrons, so Z
        // 40 gives q 37.
        const int electrons = shownZ - box->value();
        box->setRange(1, Z);
        box->setValue(std::clamp(Z - electrons, 1, Z));
    }
    shownZ = Z;
}

void ChargeStateChooser::TakeNucleus(int Z, int A)
{
    fragment->Set(Z, A - Z, Z);
}

void ChargeStateChooser::Apply()
{
    if (!fragment) return;
    if (fragment->stageCount != std::max(1, Creglage::GlobalStageCount())) fragment->ResizeStages();
    // Cells are created once, in BindStages, so the smaller count keeps both arrays in bounds.
    const int n = std::min(StageCount(), fragment->stageCount);
    for (int i = 0; i < n; ++i)
        fragment->stageCharges[i] = std::clamp(stages[size_t(i)]->value(), 1, fragment->Z);
}
