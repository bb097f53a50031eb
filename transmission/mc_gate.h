// The places where the Monte-Carlo transmission observes a quantity
// (MClocation) and its gates (MCgate): a window on one quantity at one
// place, and the four global gates.
#pragma once

class BLOCK;

// The stored reference of a block as a project file names it: kind letter
// and ordinal among the blocks of its kind ("D" "2" for the second dipole).
struct McBlockReference
{
    char letter = '\0';
    char ordinal[5] = {};
    bool IsSet() const { return letter != '\0'; }
    // From a short label such as "D2" (at most a letter and four digits);
    // an empty text clears the reference.
    void Set(const char *label);
    void Clear() { *this = McBlockReference(); }
};

// Where and what is observed: a quantity code 0..33 (MCquantity) taken after
// or into BP, or between TOFstart and TOFstop (codes 16 and 17).
struct MClocation
{
    int mode = 0;
    bool RF_TOF = false; // code 16: the time of flight modulo the beam's RF period
    BLOCK *BP = nullptr;
    BLOCK *TOFstart = nullptr;
    BLOCK *TOFstop = nullptr;
    // BP, TOFstart and TOFstop as read from a project file, only to find the
    // blocks again (ResolveReferences).
    McBlockReference references[3];

    // Code 0 with all three blocks the Stripper block.
    MClocation();
    MClocation(int mode, BLOCK *bp, BLOCK *start, BLOCK *stop);
    // Copy and assignment take the code, RF_TOF and the three blocks; a copy
    // has no stored references, an assignment leaves the target's.
    MClocation(const MClocation &other);
    MClocation &operator=(const MClocation &other);

    // The blocks the location needs: TOFstart and TOFstop for codes 16 and
    // 17, else BP.
    bool IsBetween() const { return mode == 16 || mode == 17; }
    // Same quantity at the same place (for code 16 also both or neither
    // modulo the RF period).
    bool SamePlace(const MClocation &other) const;
    // For each stored reference with a letter: the block from the Stripper
    // on (enabled or not, fitting constraints skipped) of that kind letter
    // and ordinal, else the Stripper block. References without a letter
    // leave their block.
    void ResolveReferences();
};

// A window v1 <= value <= v2 on the quantity of a location; it acts when
// enabled with condition 1 (AND: the event must lie inside) or 2 (NOT: it
// must lie outside).
struct MCgate
{
    double v1 = -100;
    double v2 = 100;
    MClocation location;
    bool enabled = false;
    int condition = 0;

    MCgate() = default;
    // A copy keeps the location's stored references; an assignment does not
    // take them.
    MCgate(const MCgate &other);
    MCgate &operator=(const MCgate &other);

    bool Inside(double value) const { return v1 <= value && value <= v2; }
    bool Acts() const { return enabled && condition != 0; }
    // Whether the value rejects the event (a gate that does not act rejects
    // nothing).
    bool Rejects(double value) const;
    // The condition; with full the gate is first repaired against the chain:
    // a code outside 0..33 becomes 0; a missing block, one no longer in the
    // chain or one behind a Faraday cup becomes the Stripper block, and when
    // the location needs that block the condition becomes 0.
    int Validate(bool full);
};

constexpr int MCgateCount = 4;
extern MCgate *MCgates; // the four global gates, from start-up to shutdown
