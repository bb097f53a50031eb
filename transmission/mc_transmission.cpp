#include "transmission/mc_transmission.h"

#include "core/distributions/distribution.h"
#include "optics/calculated_fragment.h"
#include "transmission/ray_file_settings.h"

MCtransmission::MCtransmission(const Ccalc &fragment, int xCode, int yCode)
    : ion(std::make_unique<Ccalc>(fragment))
{
    start.code = xCode;
    stop.code = yCode;
}

MCtransmission::MCtransmission() = default;

MCtransmission::~MCtransmission()
{
    Release();
}

void MCtransmission::SetRayOutput(const RayFileSettings &settings)
{
    rayOutput = std::make_unique<RayFileSettings>(settings);
    writeRays = true;
}

int MCtransmission::Initialize()
{
    if (raysFromFile) {
        if (!raysFile) {
            ready = false;
            return -100;
        }
        ready = true;
        return 100;
    }
    if (!ion) return -101;
    return 1;
}

int MCtransmission::TraceEvent(double &x, double &y)
{
    x = y = 0;
    return NotReady;
}

void MCtransmission::Release()
{
    ion.reset();
    rayOutput.reset();
    depositionX.reset();
    depositionY.reset();
    if (raysFile) std::fclose(raysFile);
    raysFile = nullptr;
}
