// Stopping and straggling physics of the energy-loss library (ATIMA 1.4
// model): total stopping power (nuclear plus electronic) and the growth rates
// of the energy-loss variance and of the angular variance.
//
// Per-element operations take one AtimaElement; the material sums weight them
// with AtimaElementWeight. Stopping powers in MeV/(g/cm2) for the whole ion.
#pragma once

#include "L_Atima/atima14/atima_records.h"

// Total stopping power; 0 when T <= 0, otherwise AtimaStoppingPowerCore.
// Stopping method 4 calls this with the default settings record.
double AtimaStoppingPower(AtimaProjectile &p, double T, const AtimaMaterial &m,
                          const AtimaConfig &cfg = AtimaDefaultConfig);
// Nuclear plus electronic stopping; sets p.T = T. Electronic part: low-energy
// form up to 10 MeV/u, Bethe form from 30 MeV/u, linear blend in between.
double AtimaStoppingPowerCore(AtimaProjectile &p, double T, const AtimaMaterial &m,
                              const AtimaConfig &cfg = AtimaDefaultConfig);

double AtimaNuclearStopping(const AtimaProjectile &p, const AtimaElement &e);
double AtimaNuclearStopping(const AtimaProjectile &p, const AtimaMaterial &m);
// Proton electronic stopping at T MeV/u in one element.
double AtimaProtonStopping(double T, const AtimaElement &e);
double AtimaLowEnergyStopping(const AtimaProjectile &p, const AtimaElement &e);
double AtimaLowEnergyStopping(const AtimaProjectile &p, const AtimaMaterial &m);
// High-energy electronic stopping; I <= 0 takes the element's tabulated value.
double AtimaBetheStopping(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg, double I);
double AtimaBetheStopping(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg);

// Effective charge by the model in settings byte 0 (1..7; others give 0).
double AtimaEffectiveCharge(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg);
// Effective charge of one model number (same numbering as byte 0).
double AtimaEffectiveChargeModel(int model, double Zp, double T, double Zt);
// Combined effective charge (model 7).
double ZeffAtima14(double Zp, double T, double Zt);

double AtimaBarkasFactor(double zeff, double betaGamma, double Zt);
double AtimaDensityEffect(double beta, int Zt);
double AtimaPairProductionLoss(const AtimaProjectile &p, const AtimaElement &e);
double AtimaBremsstrahlungLoss(const AtimaProjectile &p, const AtimaElement &e);

// Energy-loss variance rate, MeV2/(g/cm2).
double AtimaEnergyStragglingRate(const AtimaProjectile &p, const AtimaElement &e, const AtimaConfig &cfg);
double AtimaEnergyStragglingRate(const AtimaProjectile &p, const AtimaMaterial &m, const AtimaConfig &cfg);
// Angular variance rate, rad2/(g/cm2).
double AtimaAngularScatteringRate(const AtimaProjectile &p, const AtimaElement &e);
double AtimaAngularScatteringRate(const AtimaProjectile &p, const AtimaMaterial &m);
// Radiation length of an element, g/cm2.
double AtimaRadiationLength(int Z, double A);
