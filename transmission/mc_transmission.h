// One Monte-Carlo event source: the run of one fragment through the block
// chain, traced one ion at a time. The plot window owns one source per
// nucleus; it prepares them (Initialize), asks each traced event for a code
// and two plotted values (TraceEvent), and releases them when it drops them.
//
// This is the part of the source that the plot window reads: its fragment,
// its two plotted quantities, the ray-file flags, the deposition curves and
// the blocks of the current event. The tracing through the chain itself is
// done by the full event tracer; until a source can trace, TraceEvent returns
// -1 (not ready).
#pragma once

#include "transmission/mc_gate.h"
#include "transmission/mc_particle.h"

#include <cstdio>
#include <memory>

class BLOCK;
class Ccalc;
class distribution;
struct RayFileSettings;


class MCtransmission : public MCparticle
{
public:
    // Codes of TraceEvent besides the gate and loss codes.
    static constexpr int NotReady = -1;
    // The input ray file ended or could not be read: -913..-910.
    static constexpr int InputRaysFirstEnd = -913, InputRaysLastEnd = -910;
    static bool InputRaysEnded(int code) { return code >= InputRaysFirstEnd && code <= InputRaysLastEnd; }

    bool ready = true;
    std::unique_ptr<Ccalc> ion;                 // working copy of the fragment
    std::unique_ptr<RayFileSettings> rayOutput; // output ray file settings when rays are written
    MClocation start, stop;                     // the x and y quantities
    BLOCK *lastBlock = nullptr;                 // the tracing stops after it
    BLOCK *lastBlockReached = nullptr;          // of the current event; null after a gate rejection
    std::unique_ptr<distribution> depositionX, depositionY; // deposition curves 1 and 2
    bool writeRays = false;                                 // rays go to the output ray file
    bool raysFromFile = false;                              // ions come from the input rays file
    FILE *raysFile = nullptr;                               // the open input rays file
    double sigmaTarget = 0, sigmaStripper = 0;              // production cross sections (mb)

    // A source for the fragment (copied) with the quantity codes of x and y.
    MCtransmission(const Ccalc &fragment, int xCode, int yCode);
    // A source without a fragment (ions from the input rays file).
    MCtransmission();
    ~MCtransmission() override;

    // Keeps a copy of the settings and switches the writing of rays on.
    void SetRayOutput(const RayFileSettings &settings);

    // Prepares the source: 1 ready, 100 the input rays file is open, a
    // negative code on failure (-100 input rays file missing, -101 no ion).
    virtual int Initialize();
    // One event: a code >= 0 with the plotted x and y (-777 for an undefined
    // value), or a negative loss code; NotReady (x = y = 0) while the source
    // cannot trace.
    virtual int TraceEvent(double &x, double &y);
    // Frees what the source owns and closes the input rays file; called
    // before the source is deleted.
    virtual void Release();
};
