#include "reactions/reaction_settings.h"

#include "reactions/evaporation_cascade.h"

int32_t EvapMethod = 0;
double G_Surface = 0.95;
double Ev_A_SigmaCoef = 9.6;
double G_FactorCoef1 = 1.5, G_FactorCoef2 = 2.5;
int32_t Friction = 0;
double G_FrictionCoef1 = 6.5, G_FrictionCoef2 = 0;
double DepthHole = 0;
double D_MeanTemp = 0;
double DeltaOddEvenEvap = 0, DeltaOddEvenFission = 0;
int32_t Thermalization = 0;
double ThermaTimeCoef = 0;
int32_t ApplyLimitTemp = 0;
double R_Evaporation = 0;
int32_t GeomAA_Correction = 1;
double AA_factor = 1;
double V0 = 1, ShiftVV0 = 0, BindingEnergyVV0 = 8;
int32_t VelocityExceed = 1;
double Sigma0 = 90, SigmaM = 87, SigmaD = 200, SigmaConvol = 120;
int16_t CalculateAblation = 1, CreateCSreferences = 0, CreatePDreferences = 0, MakeFullVersionCSfile = 0;
int32_t MethodSearchApf = 2, MethodExApf = 1, AvoidUnboundCS = 1, ProtectedChannels = 1;
double Energy_in_T = 2;
int32_t Auto_A_Bound = 300, Auto_A_Pairing = 1;
double DeltaOddEven_N = 2.5, DeltaOddEven_Z = 9;

double EPAX_p_Norm = 1, EPAX_p_Un = 1.65, EPAX_p_Up0 = 1.788, EPAX_p_Up1 = 0.004721, EPAX_p_Up2 = -1.303e-05;
int32_t EPAX_p_H = 1;

double tun_a0 = -0.61392, tun_a1 = 0.44559, tun_a2 = 0.12008;

int32_t LastZToCalculate = 130;
int32_t LastZAskMode = 1;
int32_t LastZInput = 130;
int32_t UnattendedRunFlag = 0;

AAOptions ExcitationPolynomial;

void AAOptions::SetDefaults()
{
    energyByMass = {0, 3.0, 0};
    sigmaByMass = {0, 2.0, 0};
    energyByRemoved = {0, 13.3, 0};
    sigmaByRemoved = {0, 9.6, 0};
}

bool AAOptions::operator==(const AAOptions &o) const
{
    return mode == o.mode && zThreshold == o.zThreshold && aThreshold == o.aThreshold &&
           energyByMass == o.energyByMass && sigmaByMass == o.sigmaByMass &&
           energyByRemoved == o.energyByRemoved && sigmaByRemoved == o.sigmaByRemoved;
}

const char *DecayChannelSwitchText()
{
    static char text[16];
    const DeexcitationSettings &s = EvaporationSettings;
    const int16_t switches[11] = {s.mode_1n, s.mode_2n,  s.mode_1p,  s.mode_2p,     s.mode_a,    s.mode_d,
                                  s.mode_t,  s.mode_3he, s.mode_fis, s.mode_brk_up, s.mode_gamma};
    int k = 0;
    for (int i = 0; i < 11; ++i) {
        text[k++] = switches[i] ? '1' : '0';
        if (i == 3 || i == 7) text[k++] = ' ';
    }
    text[k] = 0;
    return text;
}
