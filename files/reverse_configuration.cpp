// The spectrometer turned around: the blocks between the stripper and the
// last optical block in reverse order, each mirrored, so that the setting
// fragment, as it leaves the last optical block, travels back through the
// same elements; then saved under a derived project name.
#include "core/distributions/paths.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/file_commands.h"
#include "files/ini_settings.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_wedge.h"
#include "optics/chain_queries.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
// An earlier "tuning" dipole: no bend and no first-order effect of its own.
bool IsEmptyDipole(BLOCK_D &d)
{
    const OPTICAL_MATRIX &R = d.Maps.Own;
    const double terms[] = {d.Angle, R(0, 1), R(2, 3), R(0, 5), R(2, 5), R(1, 5), R(3, 5)};
    for (double t : terms)
        if (!(std::fabs(t) < 0.001)) return false;
    return true;
}

void NegateThickness(BLOCK *b)
{
    auto *m = static_cast<BLOCK_Compound *>(b);
    m->SetThicknessValue(-m->Thickness(m->Unit()));
}
} // namespace

int FileCommands::ReverseBlock(BLOCK *block, int mode)
{
    if (mode == 0) block->ApertureX.Slits.Reflect();
    switch (block->kind) {
    case BLOCK::Material:
        NegateThickness(block);
        return 1;
    case BLOCK::Wedge: {
        auto *w = static_cast<BLOCK_Wedge *>(block);
        w->DirectionMode = w->DirectionMode <= 0 ? (mode == 0 ? 1 : 2) : 0;
        NegateThickness(block);
        return 1;
    }
    case BLOCK::Dipole: {
        if (mode != 0) return 0;
        auto *d = static_cast<BLOCK_D *>(block);
        d->Angle = -d->Angle;
        std::swap(d->EntranceCurvature, d->ExitCurvature);
        std::swap(d->EntranceAngle, d->ExitAngle);
        // The fringe-field corrections belong to their pole faces and go with
        // the exchanged angles: left in place, a face's correction would be
        // applied at the other face.
        std::swap(d->EntranceFringe, d->ExitFringe);
        if (d->ConstructionMode != 1) return 0;
        d->CalcMatrix(false);
        return 1;
    }
    case BLOCK::Drift: {
        auto *d = static_cast<BLOCK_Drift *>(block);
        if (mode == 0) {
            const int type = d->MultipoleType();
            if (d->Mode() != BLOCK_Drift::Multipole || !(d->GetLength(true) > 0) || (type != 2 && type != 3))
                return 0;
            d->SextField = -d->SextField;
            d->CalcMatrix(false);
            return 1;
        }
        if (d->Mode() == BLOCK_Drift::StandardDrift) d->SetDriftKind(BLOCK_Drift::BeamLineSection);
        if (d->Mode() != BLOCK_Drift::BeamLineSection) return 0;
        d->Maps.Own(0, 1) = -d->Maps.Own(0, 1);
        d->Maps.Own(2, 3) = -d->Maps.Own(2, 3);
        return 1;
    }
    default:
        return 0;
    }
}

void FileCommands::ReverseConfiguration(int mode)
{
    if (BLOCK *cup = FirstFaradayCup()) {
        while (LastBlock != cup) delete LastBlock;
        delete cup;
    }
    BLOCK *first = StripperBlock ? StripperBlock->next : nullptr;
    BLOCK *last = LastOpticalBlock();
    if (!first || !last) {
        Shell.RenewBlocks();
        return;
    }
    // The setting fragment as it leaves the last optical block.
    const double brho = static_cast<BLOCK_Optic *>(last)->GetBrho();
    const int stage = last->chargeStateIndex;
    // A block's stage is -1 until the chain's stages are first assigned, and
    // the fragment has no stage array until then: indexing it would read
    // outside the array and give the beam a garbage charge and energy. Such a
    // fragment carries every stage fully stripped, so its charge there is Z.
    const int q = SettingFragment->stageCharges && stage >= 0 && stage < SettingFragment->stageCount
                      ? SettingFragment->stageCharges[stage]
                      : SettingFragment->Z;
    SettingFragment->q = q;
    const double energy = EnergyFromBrho(brho, SettingFragment->IonMass(q), q);

    std::vector<BLOCK *> stretch;
    for (BLOCK *b = first; b; b = b->next) {
        stretch.push_back(b);
        if (b == last) break;
    }
    for (size_t i = 0, j = stretch.size() - 1; i < j; ++i, --j) BLOCK::SwapBlocks(stretch[i], stretch[j]);
    for (BLOCK *b : stretch) ReverseBlock(b, mode);

    for (BLOCK *b = StripperBlock->next; b;) {
        BLOCK *next = b->next;
        if (b->kind == BLOCK::Dipole && IsEmptyDipole(*static_cast<BLOCK_D *>(b))) delete b;
        b = next;
    }
    auto *tuning = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "tuning", StripperBlock));
    tuning->Radius = 1.0;
    tuning->SetLength(1e-5, true);
    tuning->ApertureX.Slits.Use = tuning->ApertureY.Slits.Use = 0;
    tuning->QuadsBefore = tuning->QuadsAfter = 0;
    tuning->SecondOrderOn = 0;
    tuning->Angle = 1e-5;
    tuning->electrons = SettingFragment->Z - q;
    tuning->SetBrho(brho);

    SchemeSettings->SchemeAngle = std::fmod(SchemeSettings->SchemeAngle + 180, 360);
    OptionsRecord->Reaction = 0;
    static_cast<BLOCK_Compound *>(TargetBlock)->SetThicknessValue(0);
    Projectile->SetNucleus(*SettingFragment);
    Projectile->energy = energy;
    Shell.RenewBlocks();

    // The turned set-up is offered under a name of its own, so that a plain
    // Save after a cancelled Save As still leaves the original project alone.
    RemoveSuffix(ProjectFileName);
    QString suffix = "_Wreverse.wpp";
    if (mode == 1) suffix[1] = 'C';
    ProjectFileName += suffix;
    SaveProjectAs();
}
