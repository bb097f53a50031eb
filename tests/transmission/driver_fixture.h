// Fixture of the tests that run the driver of one nucleus: the transport
// fixture with the production cross sections taken from a user list the test
// fills, the rate threshold ignored, and the stop flag and the charge-state
// pruning limits back to their defaults on tear-down.
#pragma once

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "transmission/fragment_driver.h"

#include "tests/transmission/transport_fixture.h"

#include <memory>
#include <vector>

// One charge-state enumeration over two stages from the stripper at 100 MeV/u.
struct Enumeration
{
    ChargeStateSetRecord stats;
    std::vector<double> fractions, chosen;
    BLOCK *blocks[2] = {};
    explicit Enumeration(int Z) : fractions(2 * Z), chosen(2) { ConstructChargeStateSetRecord(stats, 0); }
    ~Enumeration() { ReleaseChargeStateSetRecord(stats); }
    Enumeration(const Enumeration &) = delete;
    Enumeration &operator=(const Enumeration &) = delete;
    double Run(Ccalc &f, ProgressGauge *gauge = nullptr)
    {
        return TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(), stats,
                                               blocks, gauge);
    }
};

// The production cross sections taken from a user list the test fills, the
// rate threshold ignored; made after the options record, the previous list
// back on destruction.
class UserListProduction
{
public:
    CrossSectionList list;
    UserListProduction() : saved(UserCrossSections)
    {
        UserCrossSections = &list;
        OptionsRecord->CrossSection_FitFile = 1;
        IgnoreRateThreshold = 1;
    }
    ~UserListProduction() { UserCrossSections = saved; }
    UserListProduction(const UserListProduction &) = delete;
    UserListProduction &operator=(const UserListProduction &) = delete;

private:
    CrossSectionList *saved;
};

class DriverTest : public TransportTest
{
protected:
    std::unique_ptr<UserListProduction> production;
    CrossSectionList *list = nullptr;

    void SetUp() override
    {
        TransportTest::SetUp();
        production = std::make_unique<UserListProduction>();
        list = &production->list;
        AbrasionFissionBackup = new Ccalc(14, 14); // as the start-up makes it
    }
    void TearDown() override
    {
        delete AbrasionFissionBackup;
        AbrasionFissionBackup = nullptr;
        production.reset();
        StopFlag = 0;
        FragmentIndivid = 1e-3;
        FragmentTotal = 1e-5;
        TransportTest::TearDown();
    }

    // Stripper (charge-changing, 20 mg/cm2), D1 at 2 Tm, a thin
    // charge-changing material and D2 at 1.9 Tm, and 22Ne as the current
    // fragment with its cross section in the list: at 100 MeV/u every one of
    // its 10 x 10 charge combinations passes both stages.
    void TwoChargeStagesForNeon()
    {
        Stripper()->SetThickness(20, 1);
        Stripper()->ChargeStage = 1;
        static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr))->SetBrho(2);
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", nullptr));
        m->SetThickness(1, 1);
        m->ChargeStage = 1;
        static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr))->SetBrho(1.9);
        Layout();
        delete CurrentFragment;
        CurrentFragment = new Creglage(10, 12, -1);
        CurrentFragment->SetDecayModeCode(1);
        list->Set(*CurrentFragment, 10, 0, OptionsRecord->Reaction);
    }
};
