// Blocks of the spectrometer and the global block chain (beam order, doubly
// linked, starting with the fixed target and stripper blocks). Blocks link
// themselves in on construction and out on destruction.
//
// This is the base part the nucleus and fragment classes rely on: kind,
// category, letter, result columns, enabled flag, links, length and the
// material of matter blocks, with the chain walks over them. Apertures,
// momentum distributions, matrices and the per-kind behaviour come with the
// block classes.
#pragma once

class Compound;

class BLOCK
{
public:
    // Kind 0..17: target, stripper, wedge, material, Faraday cup, dipole, Wien
    // filter, drift, rotation, shift, electrostatic dipole, gas-filled
    // separator, compensating dipole, RF separator, RF buncher, solenoid,
    // delay block, fit constraints.
    enum Kind {
        Target = 0,
        Stripper = 1,
        Wedge = 2,
        Material = 3,
        FaradayCup = 4,
        Dipole = 5,
        Wien = 6,
        Drift = 7,
        Rotate = 8,
        Shift = 9,
        ElectrostaticDipole = 10,
        GasFilledSeparator = 11,
        CompensatingDipole = 12,
        RfSeparator = 13,
        RfBuncher = 14,
        Solenoid = 15,
        Delay = 16,
        Fit = 17,
    };
    static constexpr int KindCount = 18;
    static const char KindLetters[KindCount + 1]; // "TRWMADNSOHEGCKBLZF"

    int firstColumn = -1; // first result column of the block; -1 until the layout is built
    int columnCount = -1; // number of result columns; -1 until the layout is built
    char letter;          // kind letter
    double length = 0;    // metres
    int kind;
    int category; // 1 matter, 2 optical non-selecting, 3 optical selecting
    bool enabled = true;
    int driftType = 1;        // drifts: 0 beam-line section, 1 standard drift, 2 multipole, 3 electrostatic
                              // quadrupole, 4 fingers
    int chargeStateIndex = 0; // stage of the charge state the block works with
    int electrons = 0;        // selecting blocks: Z - q of the setting fragment
    Compound *material = nullptr; // owned; target, stripper, wedge, material and Faraday-cup blocks
    BLOCK *prev = nullptr;
    BLOCK *next = nullptr;

    // A block of the kind, linked in behind after (behind the tail when after
    // is null). Matter kinds get a material of element materialZ, 0 thick.
    explicit BLOCK(int kind, BLOCK *after = nullptr, int materialZ = 14);
    BLOCK(const BLOCK &) = delete;
    BLOCK &operator=(const BLOCK &) = delete;
    virtual ~BLOCK();

    static int CategoryOfKind(int kind);
    bool IsMatter() const { return category == 1; }
    bool IsOptical() const { return category == 2 || category == 3; }
    bool IsSelecting() const { return category == 3; }

    // The next enabled block after block; null at the end of the chain.
    static BLOCK *NextEnabled(const BLOCK *block);
    // True when block or a following enabled block is optical; the search
    // ends at a Faraday cup when stopAtFaradayCup is set.
    static bool HasOpticalFrom(const BLOCK *block, bool stopAtFaradayCup);
    // True when an enabled Faraday cup lies before block.
    static bool HasFaradayCupBefore(const BLOCK *block);
    // True for a drift whose length is not positive.
    static bool IsEmptyDrift(const BLOCK *block);
};

extern BLOCK *FirstBlock;    // head of the chain: the fixed target block
extern BLOCK *LastBlock;     // tail of the chain
extern BLOCK *TargetBlock;   // the fixed target block
extern BLOCK *StripperBlock; // the fixed stripper block, right behind the target
