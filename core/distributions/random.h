// The program's one pseudo-random generator, shared by every Monte-Carlo draw:
// the minimal standard multiplicative congruential generator (Park and Miller,
// multiplier 16807, modulus 2^31 - 1), and the Gaussian family, directions and
// points built on it. Angles in radians.
//
// The generator state is a plain global block used from the GUI thread only;
// a caller that adds threads must give each thread its own state or lock it.
#pragma once

#include <cstdint>

// The generator state, kept XOR-ed with RandomStateMask between draws (13 at
// load). A seed is stored here unchanged, so the first state used is
// seed ^ RandomStateMask.
extern int32_t RandomState;
// Draws since the last reseed (0 at load). Above 10,000,000 the next draw
// reseeds from the clock.
extern int32_t RandomDrawCounter;

constexpr int32_t RandomStateMask = 123459876; // 0x75BD924

// seed = seconds of the day (local time) + milliseconds, stored as the state.
void SeedRandomFromClock();

// The generator: state' = 16807 state mod (2^31 - 1), the draw state' / (2^31 - 1).
constexpr int64_t RandomModulus = 2147483647;
constexpr int64_t RandomMultiplier = 16807;
constexpr double RandomInverseModulus = 4.656612875245797e-10; // nearest double to 1/2147483647
// A draw made while RandomDrawCounter stands above this reseeds from the clock first.
constexpr int32_t RandomDrawsBeforeReseed = 10000000;

// One uniform draw in the open interval (0, 1). Inline: the Monte-Carlo
// tracking draws about fifteen per sub-step of every ion.
inline double RandomUniform()
{
    if (RandomDrawCounter++ > RandomDrawsBeforeReseed) {
        SeedRandomFromClock();
        RandomDrawCounter = 0;
    }
    // The product in 64 bits, reduced with 2^31 = 1 (mod 2^31 - 1): the same
    // state as Schrage's decomposition in 32 bits gives, in fewer steps (the
    // draws of a Gaussian follow each other, so the step's latency counts).
    const int64_t x = int64_t(RandomState ^ RandomStateMask) * RandomMultiplier;
    int64_t r;
    if (x >= 0) {
        r = (x & RandomModulus) + (x >> 31);
        if (r >= RandomModulus) r -= RandomModulus;
    } else {
        r = x % RandomModulus;
        if (r < 0) r += RandomModulus;
    }
    const int32_t s = int32_t(r);
    const double result = s * RandomInverseModulus;
    RandomState = s ^ RandomStateMask;
    return result;
}

// mean + sigma * (sum of 12 uniforms - 6): never beyond mean +- 6 sigma.
double RandomGaussUnguarded(double mean, double sigma);
// The mean itself (no draw) when sigma <= 0, else RandomGaussUnguarded.
double RandomGauss(double mean, double sigma);
// Left half-Gaussian of width |left| or right one of width |right|, chosen
// with probabilities proportional to the widths.
double RandomTwoSidedGauss(double mean, double sigmaLeft, double sigmaRight);
// Gaussian redrawn until within |cut| of the mean (within one sigma when
// |cut| <= 0.1 |sigma|).
double RandomTruncatedGauss(double mean, double sigma, double cut);

// Polar angle of an isotropic direction, in [0, pi].
double RandomPolarAngle();
// Azimuth in [0, 2 pi).
double RandomAzimuth();

// Random point around the origin. kind 1: uniform inside the ball/disc;
// kind 2 with sigma > 0: on a shell of Gaussian thickness sigma about radius;
// any other kind: on the sphere/circle. Returns the radius used.
double RandomPoint3D(int kind, double radius, double &x, double &y, double &z, double sigma);
double RandomPoint2D(int kind, double radius, double &x, double &y, double sigma);

// Random point of a rectangle. kind 1: uniform inside; kinds 0 and 2: on the
// border (each edge with probability 1/4), kind 2 then blurred by Gaussians
// of sigmaX and sigmaY; any other kind gives (0, 0).
void RandomRectanglePoint(int kind, double xLow, double xHigh, double yLow, double yHigh, double &x,
                          double &y, double sigmaX, double sigmaY);
