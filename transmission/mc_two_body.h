// Monte-Carlo events of a two-body reaction B(A,C)D or of a fission into two
// fragments, for the kinematics maps of the plot window: per event the
// plotted pair of the fragment C and, when asked, of its partner D.
//
// For every particle: the centre-of-mass angle (from a given angular
// distribution, else isotropic) and azimuth, optionally a varied beam energy,
// a reaction depth in the target with the energy loss and straggling of both
// passages and the excitation energies, the relativistic laboratory
// kinematics, angular and rigidity acceptances, and sixteen kinematic
// quantities of which the plot kind picks two.
//
// Units: angles mrad (laboratory) or degrees (centre of mass and azimuth),
// energies MeV/u, velocities cm/ns, rigidities T m.
#pragma once

#include <memory>

class Celement;
class Compound;
class distribution;
class distribution2P;
class TwoBodyReactionTable;

// The sixteen quantities of a particle and the sixteen plot kinds (X and Y
// quantity of each).
constexpr int TwoBodyQuantityCount = 16;
extern const char *const TwoBodyQuantities[TwoBodyQuantityCount];
struct TwoBodyPlotKind
{
    const char *name; // suffix of the settings dialog's radio buttons
    int x, y;
};
extern const TwoBodyPlotKind TwoBodyPlotKinds[16];

class TwoBodyMC
{
public:
    // An event that needs both particles but did not get them.
    static constexpr int BothRequired = -72;

    // ---- settings (the defaults of the plot settings) ----
    int plotKind = 5;                  // index into TwoBodyPlotKinds
    double ACC_AX = 3000, ACC_AY = 3000; // angular acceptance half-widths, mrad
    double DE_BEFORE = 0;                // sigma of the beam energy, MeV/u
    double DE_AFTER = 0.1;               // sigma added to the fragment energy without target, MeV/u
    double ACC_DAX = 0.5;                // sigma of the drawn acceptance half-widths, mrad
    double ACC_DAY = 0.5;
    double EDIT_DAX = 0; // beam angular spreads, mrad
    double EDIT_DAY = 0;
    double ENERGY_SET = 0;             // central rigidity of the momentum acceptance, T m
    double ENERGY_ACC = 1000;          // its half-width, per cent of ENERGY_SET
    int accShape = 1;                  // 1 rectangle, 0 ellipse
    int useTarget = 0;                 // 1: reaction at a random depth, the rest of the target crossed
    int tkeSource = 0;                 // the settings dialog's source of the excitations (not read here)
    int fragmentChoice = 1;            // 0 the excited products, 1 the final fragments after de-excitation
    int accepted = 0;                  // the settings dialog's state word (not copied)
    bool plotPartner = false;          // also generate the conjugate fragment
    bool bothMustPass = false;         // with plotPartner: an event counts only with both particles
    double energyBroadening = 0;       // broadening by particle emission, MeV/u (final fragment only)
    double angularBroadening = 0;      // mrad (final fragment only)
    double excitationC = 0;            // mean excitations of C* and D*, MeV (set by Setup)
    double excitationD = 0;

    // ---- working state ----
    std::unique_ptr<TwoBodyReactionTable> reaction; // the generator's own copy
    Compound *target = nullptr;                     // the reaction's target material (borrowed)
    bool ready = false;
    // The event-limit switch: the plot window ends the run after
    // TwoBodyMaxEvents generated events.
    bool batch = false;
    std::unique_ptr<distribution2P> angleSampler; // centre-of-mass polar angle, degrees
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double energy = 0; // MeV/u
    // The ranges of the sixteen quantities.
    double quantityMin[TwoBodyQuantityCount] = {};
    double quantityMax[TwoBodyQuantityCount] = {};

    // Shared by all generators: the fragment's centre-of-mass angle
    // (radians) and its azimuth plus pi, which tie the partner to it.
    static long double SavedCMAngle;
    static double SavedPartnerAzimuth;

    TwoBodyMC();
    virtual ~TwoBodyMC();

    // Every settings field but accepted.
    void CopySettings(const TwoBodyMC &from);
    // Prepares the generator: the settings, a copy of the reaction at the
    // energy (MeV/u), the sampler of the angular distribution (degrees; null:
    // isotropic) and the ranges.
    void Setup(const TwoBodyReactionTable &reaction, const TwoBodyMC &settings, double energy,
               const distribution *angularDistribution, bool batch);

    // One particle: 1 with its plotted pair (x, y), or a negative code.
    virtual int GenerateParticle(bool partner, double &x, double &y);
    // The sixteen quantities of the particle generated last (valid after a
    // code 1).
    const double *LastQuantities() const { return quantities; }
    // One event: the number of valid particles 0..2 with the fragment's pair
    // (x1, y1) and the partner's (x2, y2), -777 for a pair that was not
    // generated or not accepted; BothRequired when both are needed and fewer
    // exist.
    int GenerateEvent(double &x1, double &y1, double &x2, double &y2);
    // Frees what the generator owns; the owner then deletes it.
    virtual void Release();

protected:
    // An ion's passage through a thickness t (mg/cm2) of the target: the
    // energy behind it (MeV/u) and the sigmas of its energy (MeV/u) and of
    // its angle (mrad, one plane). Virtual so that tests can stand in.
    virtual double EnergyBehind(const Celement &ion, double E, Compound &target, double t) const;
    virtual double EnergySigma(const Celement &ion, double E, Compound &target, double t) const;
    virtual double AngleSigma(const Celement &ion, double E, Compound &target, double t) const;

private:
    double quantities[TwoBodyQuantityCount] = {};
};

// The plot settings: made at start with the defaults, kept for the run of
// the program; each plot copies them.
extern TwoBodyMC TwoBodyMCSettings;
