// wavo_rategen: makes the facility rate sets of "wavocfg/rates" with the
// program's own models (see facility_rates.h for the beams and numbers):
//   <set>.cs       rate of every listed nucleus (Z N rate, rates in pps),
//   <set>.iso      chart map of the best primary beam of each nucleus
//                  (code k for the k-th beam of the legend list),
//   <set>.isolist  legend list: the quoted beam name and its colour,
// "DOKA_decay.isolist" (the colour board of the chart of the nuclei the
// facility would find: one entry per decay-mode code 1..18 of the chart map,
// then the facility mark), "DOKA_rate.cs" (the v.1.08 rates and the nuclei of unknown decay mode, for
// the chart of the nuclei the facility would find) and "ISOL_rate.cs".
// Nuclei are those of the nuclide data base with a half-life (stable or
// radioactive), and in "DOKA_rate.cs" those of unknown decay mode; the rates
// are estimates of this program, not measured or published ones.
// Usage: wavo_rategen <wavocfg folder with the nuclear data> <output folder>
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "data/generator_rates/facility_rates.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <string>
#include <vector>

using namespace facility_rates;

namespace {

struct Listed
{
    int Z, N;
    double rate;
    int beam; // 1-based code of the best beam; 0 none
};

// Half-life (s) of the nucleus in the data base; -777 when it has none.
double HalfLife(int Z, int N)
{
    return Celement(Z, N).DataBaseHalfLife(nullptr);
}

bool WriteRates(const QString &path, const std::vector<Listed> &rates, const std::vector<std::string> &notes)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!out) return false;
    for (const std::string &note : notes) std::fprintf(out, "! %s\n", note.c_str());
    std::fprintf(out, "! Z N rate(pps)\n");
    for (const Listed &l : rates) std::fprintf(out, "%d %d %.6e\n", l.Z, l.N, l.rate);
    return std::fclose(out) == 0;
}

// A rate file alone, with its count of nuclei on the output or the failure
// on the error stream.
bool WriteRateFile(const QDir &out, const char *name, const std::vector<Listed> &rates,
                   const std::vector<std::string> &notes)
{
    if (!WriteRates(out.filePath(name), rates, notes)) {
        std::fprintf(stderr, "wavo_rategen: cannot write %s\n", name);
        return false;
    }
    std::printf("%s: %zu nuclei\n", name, rates.size());
    return true;
}

bool WriteBeamMap(const QString &path, const std::vector<Listed> &rates)
{
    static char map[ChartMapSize];
    std::fill(map, map + ChartMapSize, '0');
    for (const Listed &l : rates) map[l.Z * ChartRowLength + l.N] = char('0' + l.beam);
    return SaveChartMapFile(map, path);
}

bool WriteLegend(const QString &path, const FastBeamSet &set)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!out) return false;
    for (int i = 0; i < set.beamCount; ++i)
        std::fprintf(out, "\"%s\" %u\n", set.beams[i].name, set.beams[i].colour);
    return std::fclose(out) == 0;
}

// Entry i is working-map code i + 1: the decay modes with the chart's
// default background colours (stored blue-green-red, written as RGB), then
// the mark of the nuclei a run would find (code FacilityMarkCode).
bool WriteDecayBoard(const QString &path)
{
    static_assert(FacilityMarkCode == DecayModeCount, "the mark follows the decay modes");
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!out) return false;
    for (int code = 1; code < DecayModeCount; ++code) {
        const uint32_t bgr = DefaultDecayBackgroundColours[code];
        const uint32_t rgb = ((bgr & 0xff) << 16) | (bgr & 0xff00) | ((bgr >> 16) & 0xff);
        std::fprintf(out, "\"%s\" %u\n", DecayModeNames[code], rgb);
    }
    std::fprintf(out, "\"A: new isotope within reach\" %u\n", 0xff8000u);
    return std::fclose(out) == 0;
}

double CrossSection(CrossSections model, const Beam &beam, int Zf, int Nf)
{
    const double Ap = beam.A, Zp = beam.Z, Af = Zf + Nf;
    return model == CrossSections::Epax3 ? Epax3CrossSection(Ap, Zp, 9, 4, Af, Zf)
                                         : Epax2CrossSection(Ap, Zp, 9, 4, Af, Zf, 0);
}

// Every nucleus of the data base that a beam of the set can make by
// fragmentation (fewer or as many protons and neutrons, not the beam itself).
// With unknownToo, the nuclei of unknown decay mode without a half-life are
// listed as well, at the rate before the flight.
std::vector<Listed> FastBeamRates(const FastBeamSet &set, bool unknownToo = false)
{
    const double atoms = AtomsPerCm2(TargetThickness, BerylliumMass);
    std::vector<double> ions(size_t(set.beamCount));
    int maxZ = 0;
    for (int b = 0; b < set.beamCount; ++b) {
        const Beam &beam = set.beams[b];
        ions[size_t(b)] =
            set.watts > 0 ? IonRateOfPower(set.watts, beam.A, BeamEnergy) : IonRateOfCurrent(beam.pnA);
        maxZ = std::max(maxZ, beam.Z);
    }
    std::vector<Listed> rates;
    for (int Z = 3; Z <= maxZ; ++Z)
        for (int N = 0; N <= 160; ++N) {
            const double T = HalfLife(Z, N);
            const bool unknown = unknownToo && T <= 0 && Celement(Z, N).DecayModeCode() == UnknownDecayModeCode;
            if (T <= 0 && !unknown) continue;
            const double survival = set.flight && !unknown ? Survival(T, FlightTime) : 1;
            Listed best{Z, N, 0, 0};
            for (int b = 0; b < set.beamCount; ++b) {
                const Beam &beam = set.beams[b];
                if (Z > beam.Z || N > beam.A - beam.Z || (Z == beam.Z && N == beam.A - beam.Z)) continue;
                const double sigma = CrossSection(set.model, beam, Z, N) * 1e-27; // mb -> cm2
                const double rate = sigma * atoms * ions[size_t(b)] * survival;
                if (rate > best.rate) best = {Z, N, rate, b + 1};
            }
            if (best.rate >= SmallestRate) rates.push_back(best);
        }
    return rates;
}

// The engine's state for the abrasion-fission model: the installed data
// base, chart, masses and options, a hydrogen target and a 238U beam at
// 70 MeV/u.
bool StartEngine(const QString &cfg)
{
    WorkDir = QFileInfo(cfg).absolutePath() + "/";
    RootFolder = WorkDir;
    if (OpenNuclideDataBase(QDir(cfg).filePath("wavo2016.dbf")) != 0) return false;
    AllocateGlobalRecords();
    TableIso25File = "table2016.iso";
    if (AllocateChartMaps() < 0) return false;
    CreateNuclearTables();
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    InitReactionModels();
    return true;
}

std::vector<Listed> IsolRates()
{
    std::vector<Listed> rates;
    delete Projectile;
    Projectile = new Cproj(92, 146, 92, IsolProtonEnergy, 1, 1);
    while (LastBlock) delete LastBlock;
    TargetBlock = new BLOCK_Cible("Target", 1, nullptr);
    StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
    CreatePrefragmentModels();
    CreateCrossSectionDispatcher(nullptr);
    CreateAbrasionFissionSettings();
    AbrasionFission->Calculate(nullptr);
    for (int c = 0; c < 3; ++c) AbrasionFission->ApplyComputed(c);
    for (int c = 0; c < 3; ++c) {
        const AF_FissileNucleus &k = *AbrasionFission->classNucleus[c];
        std::printf("abrasion-fission class %d: Z %d N %d, %.4g mb at %.4g MeV\n", c, k.Z, k.N, k.weight,
                    k.meanExcitation);
    }
    const double atoms = AtomsPerCm2(IsolTargetThickness, Uranium238Mass);
    const double protons = IsolProtonCurrent / ElementaryCharge;
    for (int Z = 3; Z <= 92; ++Z)
        for (int N = 0; N <= 146; ++N) {
            const double T = HalfLife(Z, N);
            if (T <= 0) continue;
            double sigma = 0;
            for (int c = 0; c < 3; ++c) {
                OptionsRecord->Reaction = 4 + c;
                sigma += CrossSectionDispatcher->AbrasionFissionCS(Z + N, Z, c, false);
            }
            const double rate =
                sigma * 1e-27 * atoms * protons * IsolEfficiency * Survival(T, IsolExtractionTime);
            if (rate >= SmallestRate) rates.push_back({Z, N, rate, 0});
        }
    return rates;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wavo_rategen <wavocfg folder> <output folder>\n");
        return 2;
    }
    const QString cfg = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (!QDir().mkpath(out.path()) || !StartEngine(cfg)) {
        std::fprintf(stderr, "wavo_rategen: cannot read the nuclear data of %s\n", argv[1]);
        return 1;
    }
    for (const FastBeamSet &set : FastBeamSets) {
        const std::vector<Listed> rates = FastBeamRates(set);
        std::vector<std::string> notes = {
            "Rates (pps) estimated by WAVO++ itself, not by a facility.",
            std::string(set.model == CrossSections::Epax3 ? "EPAX 3" : "EPAX 2.15") +
                " fragmentation of the best beam at 200 MeV/u on 1 g/cm2 Be" +
                (set.flight ? ", times the survival of a 1 us flight." : ", no half-life correction.")};
        if (!WriteRates(out.filePath(set.rateFile), rates, notes) ||
            !WriteBeamMap(out.filePath(set.mapFile), rates) ||
            !WriteLegend(out.filePath(set.legendFile), set)) {
            std::fprintf(stderr, "wavo_rategen: cannot write the set %s\n", set.rateFile);
            return 1;
        }
        std::printf("%s: %zu nuclei\n", set.rateFile, rates.size());
    }
    const FastBeamSet &facility = FastBeamSets[FacilityRateSet];
    const std::vector<Listed> facilityRates = FastBeamRates(facility, true);
    const std::vector<std::string> facilityNotes = {
        "Rates (pps) estimated by WAVO++ itself, not by a facility.",
        "EPAX 2.15 fragmentation of the best beam at 200 MeV/u on 1 g/cm2 Be, 400 kW (the v.1.08 set),",
        "times the survival of a 1 us flight; nuclei of unknown decay mode and half-life without it."};
    if (!WriteRateFile(out, FacilityRateFile, facilityRates, facilityNotes)) return 1;
    if (!WriteDecayBoard(out.filePath(FacilityDecayBoardFile))) {
        std::fprintf(stderr, "wavo_rategen: cannot write %s\n", FacilityDecayBoardFile);
        return 1;
    }
    const std::vector<Listed> isol = IsolRates();
    const std::vector<std::string> notes = {
        "Rates (pps) estimated by WAVO++ itself, not by a facility.",
        "Abrasion-fission of 238U at 70 MeV/u on hydrogen; 1 mA of 70 MeV protons on 50 g/cm2 238U,",
        "5 % efficiency, times the survival of a 10 ms extraction."};
    return WriteRateFile(out, IsolRateFile, isol, notes) ? 0 : 1;
}
