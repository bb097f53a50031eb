// A calculated fragment: a nucleus with its stage charges plus one value per
// column of the result table (rate, reaction code, cross sections, total and
// per-block transmissions). The row follows the result-column layout of the
// block chain: after every constructor, assignment or setter it has the
// layout's column count (at least 1), unless no layout has been built yet.
#pragma once

#include "core/nuclei/element.h"

class DistributionSet;
class TransportPlotSource;

class Ccalc : public Creglage
{
public:
    double *values = nullptr; // owned, one per result column
    bool folded = false;      // the target's secondary-reaction coefficient is folded into column 4
    int valueCount = -1;      // length of values; -1 while no row exists

    // Columns this class reads or writes.
    enum Column {
        RateColumn = 0,
        ReactionTotalColumn = 1,
        ReactionColumn = 2,
        AllReactionsColumn = 3,
        TargetCrossSectionColumn = 4,
        StripperCrossSectionColumn = 5,
        TotalTransmissionColumn = 6,
        EnergyAfterTargetColumn = 7,
        EnergyDeviationColumn = 8,
    };

    // Fully stripped nucleus; a zeroed row with column 2 = the current
    // reaction mechanism when the layout exists.
    Ccalc(int Z, int N);
    // The nucleus, stage charges and beam flag of a fragment; zeroed row with
    // the current mechanism (0 for the primary beam).
    explicit Ccalc(const Creglage &fragment);
    Ccalc(const Ccalc &other);
    Ccalc &operator=(const Ccalc &other);
    Ccalc &operator=(const Creglage &fragment);
    Ccalc &operator=(const Celement &nucleus);
    ~Ccalc() override;

    // Index of this fragment's entry in the isomer list, the entry created
    // (lines read from the isomer data base, flight time from the target to
    // the final block) when missing. -1 not produced (column 3 not above 0),
    // -2 isomer data base closed, -3 nucleus not in it, -4 list full; the
    // list is unchanged in those cases. Defined with the isomer record.
    int FindOrAddIsomer();

    // Celement::Set(Z, N, fully stripped), then as the assignment from a nucleus.
    void Set(int Z, int N);

    // A new zeroed row of the layout's column count (at least 1).
    void ResizeResults();
    // ResizeResults only when the count differs from the layout's.
    void EnsureResults();
    void ZeroResults();
    void SetResultsToOne();

    // Columns 4 and 5 (production cross sections in the target and the
    // stripper): from an existing row of the nucleus and mechanism with its
    // secondary-reaction column and fold flag, else computed
    // (transmission/fragment_driver.cpp).
    void FetchCrossSections();

    // Column 2 as an integer; -1 when the row has no column 2.
    int GetReaction() const;
    void SetReaction(int code);

    // Product of the block transmissions of the target, the stripper and the
    // enabled blocks up to the last optical element before the end of the
    // chain or a Faraday cup; stored in column 6.
    double TotalTransmission();

    // Same Z and A, the same charges in the first n stages (all when n <= 0 or
    // n >= this fragment's count) and this fragment's reaction equals reaction.
    bool MatchStates(const Creglage &other, int reaction, int n) const;
    bool MatchReaction(const Celement &other, int reaction) const;

    // ---- transmission engine (transmission/) ----
    // Carries the fragment from its production through every enabled block
    // of the chain, filling its row; the total transmission (column 6) when
    // the rate reaches the threshold, 0 below it, when the fragment is not
    // produced or when distributions were delivered to the request; -777
    // for production in a matter block without a product entry. withRate
    // computes the rate and keeps the changed fragment (otherwise the
    // fragment is restored); freshRow resets the row first. unused is handed
    // to the distribution delivery.
    double Transport(TransportPlotSource *plot, DistributionSet *request, int unused, bool withRate,
                     bool freshRow) override;
    // Transport with the rate (the optics recomputed for this fragment when a
    // solenoid lies in the chain) and, for a result other than 0, StoreResult.
    // True for a positive result.
    bool CalculateAndStore(bool freshRow) override;
    // Steps of the transport in the production target and the stripper.
    double ReactionInTarget() override;
    double TargetMatter(bool crossSections) override;
    double StripperMatter() override;
    double Carre(double &meanExitEnergy, distribution &energy) override;
    double CarreStrip(double &meanExitEnergy, distribution &energy, double &meanEntranceEnergy) override;

    // Setting the flag sets the reaction code to 0.
    void SetBeamFlag(bool flag) override;
    // True only for the primary beam with reaction code 0; otherwise the flag
    // is cleared.
    bool GetBeamFlag() override;
    // What GetBeamFlag answers for a new Ccalc(Z, N) after SetBeamFlag(true),
    // without making its row.
    static bool NewRowIsBeam(int Z, int N);

private:
    void StartRow();
    void CopyRowFrom(const Ccalc &other);
    static bool IsBeam(const Creglage &fragment);
};
