#include "reactions/evaporation_cascade.h"

#include <algorithm>

DeexcitationSettings DeexcitationSettings::Current()
{
    DeexcitationSettings s;
    std::copy(std::begin(ChannelSwitches), std::end(ChannelSwitches), s.channelSwitches);
    s.stateDensityMode = StateDensityMode;
    s.modeApfManual = Mode_Apf_manual;
    s.tunnelling = Tunnelling;
    s.evaporationVelocity = EvaporationVelocity;
    s.evapUnstableNuclei = EvapUnstableNuclei;
    s.npEvaporation = NPevaporation;
    return s;
}

void DeexcitationSettings::Restore() const
{
    std::copy(std::begin(channelSwitches), std::end(channelSwitches), ChannelSwitches);
    StateDensityMode = stateDensityMode;
    Mode_Apf_manual = modeApfManual;
    Tunnelling = tunnelling;
    EvaporationVelocity = evaporationVelocity;
    EvapUnstableNuclei = evapUnstableNuclei;
    NPevaporation = npEvaporation;
}

namespace {
EvaporationCascade *g_cascade = nullptr;
}

EvaporationCascade *InstalledEvaporationCascade()
{
    return g_cascade;
}
void InstallEvaporationCascade(EvaporationCascade *cascade)
{
    g_cascade = cascade;
}
