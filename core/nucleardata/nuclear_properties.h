// Nuclear properties derived from mass excesses: separation energies, decay
// energies, binding energies, pairing and shell indicators, stability
// thresholds, dBE along an isotope chain and reaction Q values. The
// operations are members of Celement (core/nuclei/element.h); this header
// names the quantity types and the constants.
#pragma once

// Types of Celement::MassDerivedValue.
enum MassQuantity {
    MqS1n = 0,
    MqS2n = 1,
    MqS1p = 2,
    MqS2p = 3,
    MqQalpha = 4,
    MqQbetaMinus = 5,
    MqQbetaPlus = 6,
    MqHalfLife = 7,
    MqMassExcess = 8,
    MqBindingEnergy = 9,
    MqBindingEnergyPerA = 10,
    MqSd = 11,
    MqS3He = 12,
    MqSt = 13,
    MqStability = 14,
    MqStabilityCoulomb = 15,
    MqSeparationMinimum = 16,
    MqDn = 17,
    MqDno = 18,
    MqDne = 19,
    MqDna = 20,
    MqDnb = 21,
    MqDp = 22,
    MqDpo = 23,
    MqDpe = 24,
    MqDpa = 25,
    MqDpb = 26,
    MqDnbPlusDpb = 27,
    MqPn3 = 28,
    MqPp3 = 29,
    MqPd3 = 30,
    MqPn4 = 31,
    MassQuantityCount = 32
};

// Display names of the types, as the property plots show them.
extern const char *const MassQuantityNames[MassQuantityCount];

// Mass excesses in MeV of the light particles (AME2016).
constexpr double NeutronMassExcess = 8.0713171;
constexpr double HydrogenMassExcess = 7.2889705;
constexpr double TwoNeutronMassExcess = 16.1426342;
constexpr double TwoHydrogenMassExcess = 14.577941;
constexpr double AlphaMassExcess = 2.42491565;
constexpr double DeuteronMassExcess = 13.1357216;
constexpr double Helium3MassExcess = 14.9312148;
constexpr double TritonMassExcess = 14.949806;

// The effective mass table's method code.
constexpr int EffectiveMassMethod = 201;
