// Fixture of the Monte-Carlo dialog tests: the chain Target, Stripper,
// dipole D1, material M1, wedge W1, Faraday cup FC and a material M2 behind
// the cup, so the blocks the dialogs list are Stripper, D1, M1, W1 and FC.
#pragma once

#include "support/chain_fixture.h"

class McChainTest : public FactoryChainTest
{
public:
    BLOCK *D1 = nullptr, *M1 = nullptr, *W1 = nullptr, *FC = nullptr, *M2 = nullptr;

protected:
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        D1 = MakeBlock(BLOCK::Dipole, "D1", nullptr);
        M1 = MakeBlock(BLOCK::Material, "M1", nullptr);
        W1 = MakeBlock(BLOCK::Wedge, "W1", nullptr);
        FC = MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
        M2 = MakeBlock(BLOCK::Material, "M2", nullptr);
    }
};
