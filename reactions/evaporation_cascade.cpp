#include "reactions/evaporation_cascade.h"

DeexcitationSettings EvaporationSettings;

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
