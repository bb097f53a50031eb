// What the choosers with charge states share: besides Z and A, one charge
// cell per stage (behind each charge-changing block). The cells keep their
// numbers of electrons when Z changes; OK writes them into the fragment.
#pragma once

#include "dialogs/nucleus/nucleus_chooser.h"

#include <vector>

class Creglage;
class QFormLayout;

class ChargeStateChooser : public NucleusChooser
{
    Q_OBJECT
public:
    ChargeStateChooser(QWidget *parent, Creglage *fragment, int *result);

    int StageCount() const { return int(stages.size()); }
    // The charge cell of stage i (from 0).
    QSpinBox *StageBox(int i) const { return stages[size_t(i)]; }

protected:
    // After Bind: one cell per stage of the options record (at least one),
    // filled from the fragment's stage charges.
    void BindStages(QFormLayout *layout);
    // A new nucleus with every stage fully stripped.
    void TakeNucleus(int Z, int A) override;
    // The stage charges from the cells, each within 1..Z.
    void Apply() override;

    Creglage *fragment;

private:
    void FollowZ(int Z);

    std::vector<QSpinBox *> stages;
    int shownZ = 1;
};
