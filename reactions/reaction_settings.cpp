/*
 * Holds the one global copy of the reaction-model settings with their starting values; nothing
 * here checks a value that is written to them. The convolution block starts with the same struct
 * defaults as the user's block, so SetConvolutionExcitationSettings must run before its fixed
 * values apply. The channel switches and their names are parallel arrays, and ChannelMaskText
 * turns the switches into text.
 */
#include "reactions/reaction_settings.h"

int32_t EvapMethod = 2;
ExcitationSettings ExcitationOptions;
ExcitationSettings ConvolutionExcitationSettings;

void SetConvolutionExcitationSettings()
{
    // The values go in by position, so reordering the struct's fields would silently reassign
    // them; friction and its second coefficient become 0 here, against defaults of 1 and 0.5.
    ConvolutionExcitationSettings = {1, 0, 0, 9.6, 1.5, 2.5, 0, 6.5, 0, 0.95};
}
double DepthHole = 40;
double D_MeanTemp = 13;
int32_t ApplyLimitTemp = 0;
double AA_factor = 1;
double V0 = 1, ShiftVV0 = 0, BindingEnergyVV0 = 8;
int32_t VelocityExceed = 1;
double Sigma0 = 90, SigmaM = 87, SigmaD = 200, SigmaConvol = 120;
int16_t CalculateAblation = 1, CreateCSreferences = 0, CreatePDreferences = 0, MakeFullVersionCSfile = 0;
int32_t MethodSearchApf = 2, MethodExApf = 1, AvoidUnboundCS = 1, ProtectedChannels = 1;
int32_t Auto_A_Bound = 300;

// With these values the proton-rich exponent at A = 100 is 1.788 + 0.4721 - 0.1303 = 2.1298.
double EPAX_p_Norm = 1, EPAX_p_Un = 1.65, EPAX_p_Up0 = 1.788, EPAX_p_Up1 = 0.004721, EPAX_p_Up2 = -1.303e-05;
int32_t EPAX_p_H = 1;

int16_t ChannelSwitches[DecayChannelCount] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};
const char *const DecayChannelNames[DecayChannelCount] = {"1n", "2n", "1p", "2p",  "a",    "d",
                                                         "t",  "3he", "Fis", "Brkup", "Gamma"};
int32_t Mode_Apf_manual = 0;
int16_t StateDensityMode = 2;
int32_t A_Pairing = 1;
double DeltaOddEvenEvap = 12, DeltaOddEvenFission = 14;
int32_t Tunnelling = 1;
double R_Evaporation = 5.7;
double Energy_in_T = 2;
int32_t NPevaporation = 32;
double ZdeltaOddEven = 9, NdeltaOddEven = 2.5;
float EvaporationVelocity = 0;
int32_t EvapUnstableNuclei = 1;
// For A = 125, x = 5 and the radius term is 3.002 + 2.22795 - 0.61392 = 4.61603 fm.
double tun_a0 = -0.61392, tun_a1 = 0.44559, tun_a2 = 0.12008;

int32_t LastZToCalculate = 130;
int CalculationState = 1;
int32_t LastZAskMode = 1;
int32_t CrossSectionDialogOpen = 0;
int32_t LastZInput = 130;
int32_t UnattendedRunFlag = 0;

AAOptions ExcitationPolynomial;

void AAOptions::SetDefaults()
{
    energyByMass = {0, 3.0, 0};
    sigmaByMass = {0, 2.0, 0};
    // 13.3 MeV per abraded nucleon, the mean energy of a hole below the Fermi
    // surface (Gaimard and Schmidt, Nucl. Phys. A531 (1991) 709), and a width
    // of 9.6 MeV per root of the number of holes.
    energyByRemoved = {0, 13.3, 0};
    sigmaByRemoved = {0, 9.6, 0};
}

bool AAOptions::operator==(const AAOptions &o) const
{
    // Coefficients are compared exactly, so even a rounding difference makes two records unequal.
    return mode == o.mode && zThreshold == o.zThreshold && aThreshold == o.aThreshold &&
           energyByMass == o.energyByMass && sigmaByMass == o.sigmaByMass &&
           energyByRemoved == o.energyByRemoved && sigmaByRemoved == o.sigmaByRemoved;
}

const char *ChannelMaskText()
{
    // Eleven digits, two blanks and the closing zero take 14 of the 16 characters; more channels
    // need a larger buffer.
    static char text[16];
    int k = 0;
    for (int i = 0; i < DecayChannelCount; ++i) {
        if (i == 4 || i == 8) text[k++] = ' ';
        text[k++] = ChannelSwitches[i] ? '1' : '0';
    }
    text[k] = 0;
    return text;
}
