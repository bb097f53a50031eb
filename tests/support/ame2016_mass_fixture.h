// Fixture of the tests that compute from the AME2016 measured masses: the mass
// table is read once per test suite; each test runs at start-up level 2 with it
// as the program's mass tables, and the previous level and tables come back on
// tear-down. Fixtures that set more globals extend SetUp and TearDown, calling
// these too; a fixture with a set-up of its own takes it as the base (the
// masses are in place before the base's set-up and stay until after its
// tear-down).
#pragma once

#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "tests/core/nucleardata/ame2016_masses.h"

#include <gtest/gtest.h>

template <class Base = ::testing::Test> class Ame2016MassesOn : public Base
{
protected:
    static void SetUpTestSuite() { masses = NewAme2016MassTables(); }
    static void TearDownTestSuite()
    {
        delete masses;
        masses = nullptr;
    }
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedMasses = MassTables;
        MassTables = masses;
        Base::SetUp();
    }
    void TearDown() override
    {
        Base::TearDown();
        MassTables = savedMasses;
        InitLevel = savedLevel;
    }
    inline static MassTableSet *masses = nullptr;
    MassTableSet *savedMasses = nullptr;
    int savedLevel = 0;
};

using Ame2016MassesTest = Ame2016MassesOn<>;
