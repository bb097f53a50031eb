// The hand case of the fusion tests: 16O + 197Au at 6 MeV/u. Its grazing
// angular momentum worked from the reaction formulas with the AME2016 masses
// (M. Wang et al., Chin. Phys. C 41 (2017) 030003), without our code:
// eta = 0.15746 Zp Zt / sqrt(E), k = 0.2187 Mt sqrt(Mp Elab) / Mcn with the
// fully stripped ion masses, R_int = 4.49 + Csum - Csum / 6.35 with the
// central radii C = R (1 - 1/R^2) of the half-density radii
// R = 1.28 A^1/3 - 0.76 + 0.8 A^-1/3, theta = 2 asin(eta / (k R_int - eta))
// and L = eta / tan(theta / 2).
#pragma once

#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "optics/block.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "tests/support/fission_fixture.h"

#include <QStringList>
#include <QUrl>

#include <cmath>

namespace fusion_hand_case {

// Ion mass (u) of a fully stripped nucleus from its mass excess in keV.
inline double IonMass(int A, int Z, double excessKeV)
{
    return A + (excessKeV / 1000 - Z * 0.51099891) / 931.494061;
}

inline double CentralRadius(int A)
{
    const double c = std::cbrt(double(A));
    const double R = 1.28 * c - 0.76 + 0.8 / c;
    return R * (1 - 1 / (R * R));
}

struct Values
{
    double eta, k, Rint, Lgr;
};

inline Values OxygenOnGold()
{
    const double Mp = IonMass(16, 8, -4737.00135), Mt = IonMass(197, 79, -31139.738),
                 Mcn = IonMass(213, 87, -3552.848);
    const double E = 6, Elab = E * Mp;
    Values v;
    v.eta = 0.15746 * 8 * 79 / std::sqrt(E);
    v.k = 0.2187 * Mt * std::sqrt(Mp * Elab) / Mcn;
    const double Csum = CentralRadius(16) + CentralRadius(197);
    v.Rint = 4.49 + Csum - Csum / 6.35;
    const double theta = 2 * std::asin(v.eta / (v.k * v.Rint - v.eta));
    v.Lgr = v.eta / std::tan(theta / 2);
    return v;
}

} // namespace fusion_hand_case

// 16O on gold at 6 MeV/u (ion masses without electron binding), with the
// global compound nucleus and a reaction object of beam and target.
class OxygenOnGoldTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        targetZ = 79;
        beamEnergy = 6;
        FissionBeamTest::SetUp();
        OptionsRecord->ionization_energy = 0;
        UseBeam(8, 8, 6);
    }
    // A new beam on the target's main element: the global compound and the
    // reaction object follow it.
    void UseBeam(int Z, int N, double E)
    {
        delete Projectile;
        Projectile = new Cproj(Z, N, Z, E, 1, 1);
        delete FusionCompound;
        FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
        reaction.InitFromBeam(TargetBlock->material->MainIngredient());
    }
    // A target of the natural element Z (the beam stays; call UseBeam next).
    void UseTarget(int Z)
    {
        delete TargetBlock;
        TargetBlock = new BLOCK_Cible("Target", Z, nullptr);
    }
    FusionReaction reaction;
};

// The same beam on 5 mg/cm2 of gold with the setting fragment 208Hg and
// without the compound-formation probability; the reaction places are
// cleared afterwards.
class OxygenOnGoldTargetTest : public OxygenOnGoldTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTest::SetUp();
        SettingFragment = new Creglage(80, 128, 80);
        TargetBlock->material->SetThickness(5, 3);
        OptionsRecord->P_CN = 0;
    }
    void TearDown() override
    {
        delete SettingFragment;
        SettingFragment = nullptr;
        for (auto &row : ReactionPlaces)
            for (double &v : row) v = 0;
        OxygenOnGoldTest::TearDown();
    }
};

// GUI services that record the gauges (title, range, labels, starts and
// stops) and the addresses opened; a gauge presses Cancel once it has shown
// more than cancelAfter labels (-1: at its first check).
class GaugeRecorder : public GuiServices
{
public:
    struct Gauge : ProgressGauge
    {
        GaugeRecorder *owner;
        explicit Gauge(GaugeRecorder *o) : owner(o) {}
        void Start(const QString &title, const QString &, int lo, int hi, int, int) override
        {
            owner->title = title;
            owner->range = hi - lo;
            ++owner->starts;
        }
        void SetValue(int) override {}
        void SetLabelText(const QString &text) override { owner->labels << text; }
        bool Cancelled() const override { return owner->labels.size() > owner->cancelAfter; }
        void Stop() override { ++owner->stops; }
    };
    QStringList labels, opened;
    QString title;
    int range = -1, starts = 0, stops = 0, cancelAfter = 1 << 30;
    ProgressGauge *NewProgressGauge() override { return new Gauge(this); }
    void OpenUrl(const QUrl &url) override { opened << url.toString(); }
    void ProcessEvents(int) override {}
};
