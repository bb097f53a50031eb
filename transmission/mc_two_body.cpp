#include "transmission/mc_two_body.h"

int TwoBodyMC::GenerateParticle(bool, double &x, double &y)
{
    x = y = -777;
    return -1;
}

int TwoBodyMC::GenerateEvent(double &x1, double &y1, double &x2, double &y2)
{
    int r1 = GenerateParticle(false, x1, y1);
    int r2 = 0;
    if (addPartner) r2 = GenerateParticle(true, x2, y2);
    if (r1 <= 0) {
        x1 = y1 = -777;
        r1 = 0;
    }
    if (r2 <= 0) {
        x2 = y2 = -777;
        r2 = 0;
    }
    const int result = r1 + r2;
    return addPartner && bothFragments && result < 2 ? BothRequired : result;
}
