// Helpers of the main window's rate runs: the engine call and the clock they
// use (both replaceable, so that a run can be driven without the physics or
// the wall clock), the rectangle of an area, the remaining-time text and the
// charge-state check of the reaction layers.
#pragma once

#include <QString>

class BLOCK;
class Celement;
class QObject;

// Computes the current fragment for the current mechanism (the engine's
// TransmitFragment unless replaced).
extern void (*RateRunTransmit)(QObject *parent, int mode, bool classStep);
// Seconds on the clock that times the runs (the system clock unless replaced).
extern long long (*RateRunClock)();
// Wall-time milliseconds a run computes between two turns of the event loop;
// the first and the last cell always turn it, 0 turns it at every cell.
extern int RateRunEventIntervalMs;

// The rectangle spanned by two corner nuclei: the larger Z and N above, the
// smaller below with Z at least 1 and N at least 0.
struct AreaRectangle {
    int zHigh, nHigh, zLow, nLow;
    long long Cells() const { return (long long)(zHigh - zLow + 1) * (nHigh - nLow + 1); }
};
AreaRectangle AreaBetween(const Celement &a, const Celement &b);

// True once `done` of `cells` exceeds the share at which the runs start to
// estimate the remaining time.
bool RemainingTimeDue(long long cells, long long done, double share);
// "it remains hh:mm:ss" for the cells left at the pace so far (hours not
// wrapped at a day).
QString RemainingTimeText(long long cells, long long done, long long elapsedSeconds);

// Plays a sound cue (the program's sound hook unless replaced).
extern int (*SoundCue)(const QString &fileName);
// Tunes the separator to the setting fragment (the engine's TuneSpectrometer
// unless replaced): 1 done, -1, -2 or -777 and below as the engine says.
extern int (*SpectrometerTuning)();

// True when the block is a layer that changes the charge states: it has
// thickness and is used for charge states.
bool MakesChargeStates(const BLOCK *block);
