#include "files/ini_settings.h"

#include "core/distributions/paths.h"
#include "files/global_state.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "files/version.h"

#include <QSettings>
#include <algorithm>

SchemeSettingsRecord *SchemeSettings = nullptr;
ChartLabelSettings RdgPlotSettings;

const char *const DecayModeKeys[DecayModeCount] = {
    "Doesntexist", "Stable",      "Betap",    "Betam",        "Betap_Betam",  "Alpha",
    "Alpha_Betap", "Alpha_Betam", "Proton",   "Proton_Betap", "Proton_Alpha", "Spontaneous_fission",
    "SF_Betap",    "SF_Betam",    "SF_Alpha", "Unbound",      "Unknown",      "Betam_n",
    "Betap_p"};
const uint32_t DefaultDecayFontColours[DecayModeCount] = {
    8302127,  0,        2482415,  16777215, 0,        0,       706760,  16777215, 16777215, 16777215,
    16777215, 16716820, 16716820, 8302127,  16716820, 5723991, 6579300, 6615280,  11860730};
const uint32_t DefaultDecayBackgroundColours[DecayModeCount] = {
    6579300, 12632256, 255,     14680144, 16776960, 65535,   13981098, 11380054, 16711935, 11141290,
    5929120, 65280,    3328150, 8302127,  32778,    4737096, 8421504,  15075910, 2302970};
const uint32_t DefaultDecayLabelColours[DecayModeCount] = {
    65535, 5996873, 2739665, 65535, 16512, 8404992, 65535,   65535, 65535,  65535,
    65535, 65535,   65535,   65535, 65535, 6118749, 5880758, 65535, 2739665};
uint32_t DecayFontColours[DecayModeCount];
uint32_t DecayBackgroundColours[DecayModeCount];
uint32_t DecayLabelColours[DecayModeCount];

uint32_t ChartBackgroundColour = 15658734;
double TweakPercent = 1.0;
int32_t FusionPlotPointCount = 32;
int32_t PrintoutFlags = 507;
int32_t PrintoutFactors = 1;
int32_t WAVOfactorUse = 1;
double WAVOfactorValue = 0.9707;
int32_t AppFontSize = 8;
int32_t ChartFontSize = 0;

namespace {
// Version texts of the calculation codes and the date of the last revision.
constexpr const char *AbrasionAblationVersion = "6.4";
constexpr const char *FusionCodeVersion = "4.0";
constexpr const char *LastRevision = "26-DEC-2020";

using O = OptionsRecordType;
// Keys ("group/key") of options-record fields, with their defaults.
template <class T> struct OptionKey
{
    const char *key;
    T O::*field;
    T fallback;
};
using OptionInt = OptionKey<int32_t>;
using OptionReal = OptionKey<double>;
const OptionInt OptionInts[] = {
    {"Mechanism/ionization_energy", &O::ionization_energy, 1},
    {"ProtonDecay/Code", &O::ProtonDecayCode, 1},
    {"ProtonDecay/Use", &O::ProtonDecayUse, 0},
    {"ProtonDecay/L_1p", &O::L_1p, 0},
    {"ProtonDecay/L_2p", &O::L_2p, 1},
    {"AlphaDecay/Model", &O::AlphaDecayModel, 0},
    {"SpontaneousFission/Model", &O::SpontaneousFissionModel, 4},
    {"ClusterEmission/Code", &O::ClusterEmissionCode, 1},
    {"ClusterEmission/Z_cluster", &O::Z_cluster, 6},
    {"ClusterEmission/A_cluster", &O::A_cluster, 12},
    {"Display/3d-animation", &O::Animation3d, 1},
    {"Display/navigation", &O::navigation, 1},
    {"Display/SchemeLocation", &O::SchemeLocation, 2},
    {"Display/ShowLab", &O::ShowLab, 1},
    {"Display/sound", &O::sound, 0},
    {"Display/ShowFit", &O::ShowFit, 1},
    {"Display/ShowUnbound", &O::ShowUnbound, 0},
    {"Display/ShowUnknown", &O::ShowUnknown, 1},
    {"Display/DiscoveryHistory", &O::DiscoveryHistory, 0},
    {"Display/IncludeUnbound", &O::IncludeUnbound, 1},
    {"MatrixEnvelope/XY", &O::EnvelopeXY, 2},
    {"MatrixEnvelope/L", &O::EnvelopeL, 0},
    {"MatrixEnvelope/Matrix", &O::EnvelopeMatrix, 0},
    {"MatrixEnvelope/Dimension", &O::EnvelopeDimension, 0},
    {"MatrixEnvelope/Diagonal", &O::EnvelopeDiagonal, 0},
    {"MatrixEnvelope/PlotQuads", &O::EnvelopePlotQuads, 0},
};
const OptionReal OptionReals[] = {
    {"ProtonDecay/Radius", &O::ProtonDecayRadius, 1.17},
    {"ClusterEmission/Radius", &O::ClusterEmissionRadius, 1.02},
    {"Display/HalflifeThresholdUnbound", &O::HalflifeThresholdUnbound, 1e-9},
    {"Display/HalflifeThresholdStable", &O::HalflifeThresholdStable, 1e14},
    {"Display/DecayBranchRatio", &O::DecayBranchRatio, 5.0},
};

// Keys of plain globals and of the chart-label record.
template <class T> struct GlobalKey
{
    const char *key;
    T *value;
    T fallback;
};
using GlobalInt = GlobalKey<int32_t>;
using GlobalReal = GlobalKey<double>;
const GlobalInt GlobalInts[] = {
    {"Plot/NP_fusion_plot", &FusionPlotPointCount, 32},
    {"RDG_main/Dim", &RdgPlotSettings.Dim, 1},
    {"RDG_main/Sec", &RdgPlotSettings.Sec, 1},
    {"RDG_main/SecS", &RdgPlotSettings.SecS, 0},
    {"RDG_main/CellBorder", &RdgPlotSettings.CellBorder, 0},
    {"RDG_main/Grid", &RdgPlotSettings.Grid, 1},
    {"RDG_main/Slits", &RdgPlotSettings.Slits, 1},
    {"RDG_Ident/Width", &RdgPlotSettings.ident.Width, 0},
    {"RDG_Ident/Height", &RdgPlotSettings.ident.Height, 1},
    {"RDG_Ident/Italic", &RdgPlotSettings.ident.Italic, 0},
    {"RDG_Ident/Bold", &RdgPlotSettings.ident.Bold, 1},
    {"RDG_Ident/Under", &RdgPlotSettings.ident.Under, 0},
    {"RDG_Ident/Show", &RdgPlotSettings.ident.Show, 1},
    {"RDG_Ident/Color", &RdgPlotSettings.ident.Color, 0},
    {"RDG_Ident/VShift", &RdgPlotSettings.ident.VShift, 0},
    {"RDG_Value/Width", &RdgPlotSettings.value.Width, -2},
    {"RDG_Value/Height", &RdgPlotSettings.value.Height, -2},
    {"RDG_Value/Italic", &RdgPlotSettings.value.Italic, 1},
    {"RDG_Value/Bold", &RdgPlotSettings.value.Bold, 0},
    {"RDG_Value/Under", &RdgPlotSettings.value.Under, 0},
    {"RDG_Value/Show", &RdgPlotSettings.value.Show, 1},
    {"RDG_Value/Color", &RdgPlotSettings.value.Color, 0},
    {"RDG_Value/VShift", &RdgPlotSettings.value.VShift, 0},
    {"Q5800_printout/Flags", &PrintoutFlags, 507},
    {"Q5800_printout/Factors", &PrintoutFactors, 1},
    {"Q5800_printout/WAVOfactor_use", &WAVOfactorUse, 1},
};
const GlobalReal GlobalReals[] = {
    {"Calculation/Tweak", &TweakPercent, 1.0},
    {"Q5800_printout/WAVOfactor_value", &WAVOfactorValue, 0.9707},
};

// A present key that is no number reads as 0: the conversion is not tested.
// Colours are read as integers and kept as unsigned 32-bit values, so both a
// stored 4294967295 and a stored -1 give 0xFFFFFFFF.
uint32_t Colour(QSettings &ini, const QString &key, uint32_t fallback)
{
    return uint32_t(ini.value(key, qint64(fallback)).toLongLong());
}
QString Text(QSettings &ini, const char *key, const QString &fallback)
{
    return ini.value(key, fallback).toString();
}

struct ColourGroup
{
    const char *group;
    uint32_t *colours;
    const uint32_t *defaults;
};
const ColourGroup ColourGroups[] = {
    {"Decay_Font", DecayFontColours, DefaultDecayFontColours},
    {"Decay_Background", DecayBackgroundColours, DefaultDecayBackgroundColours},
    {"Decay_Label", DecayLabelColours, DefaultDecayLabelColours},
};
QString ColourKey(const ColourGroup &g, int code)
{
    return QString(g.group) + '/' + DecayModeKeys[code];
}

// The isomer data base may lie in any of the three data folders.
void MakeIsomerDatabaseRelative()
{
    for (const QString *folder : {&DataFolder, &RootDataFolder, &DocumentsDataFolder})
        MakeRelativePath(IsomerDatabaseFile, *folder);
}
} // namespace

void ReadIniSettings()
{
    InitLevel = std::max(InitLevel, 5);
    QSettings ini(IniFilePath, QSettings::IniFormat);

    ini.beginGroup("DefaultFiles");
    DefaultConfigurationFile = Text(ini, "Configuration", DefaultConfigurationFile);
    StripBaseDirectory(DefaultConfigurationFile, ConfigFolder);
    DefaultOptionFile = Text(ini, "OptionFile", DefaultOptionFile);
    StripBaseDirectory(DefaultOptionFile, OptionsFolder);
    IsolCatcherFile = Text(ini, "IsolCatcherFile", IsolCatcherFile);
    StripBaseDirectory(IsolCatcherFile, FilesFolder);
    TwinsolFile = Text(ini, "TwinsolFile", TwinsolFile);
    StripBaseDirectory(TwinsolFile, FilesFolder);
    DecayModeMapFile = Text(ini, "TableIso25File", DecayModeMapFile);
    MakeRelativePath(DecayModeMapFile, DataFolder);
    TableIso25ListFile = Text(ini, "TableIso25ListFile", TableIso25ListFile);
    MakeRelativePath(TableIso25ListFile, DataFolder);
    if (!UserDBFFile.isEmpty()) {
        UserDBFFile = Text(ini, "UserDBFFile", UserDBFFile);
        MakeRelativePath(UserDBFFile, DataFolder);
    }
    ini.endGroup();
    MassExcessFile = Text(ini, "Mechanism/MassExcessFile", MassExcessFile);
    MakeRelativePath(MassExcessFile, DataFolder);
    IsomerDatabaseFile = Text(ini, "Mechanism/IsomerDatabaseFile", IsomerDatabaseFile);
    MakeIsomerDatabaseRelative();

    for (const OptionInt &k : OptionInts) OptionsRecord->*k.field = ini.value(k.key, k.fallback).toInt();
    for (const OptionReal &k : OptionReals) OptionsRecord->*k.field = ini.value(k.key, k.fallback).toDouble();
    ChartBackgroundColour = Colour(ini, "Display/TOI_background", 15658734);
    const int32_t schemeWork = ini.value("Display/SchemeWork", 1).toInt();
    if (SchemeSettings) SchemeSettings->SchemeWork = schemeWork;

    // The fission-barrier file names are kept absolute in DataFolder.
    for (QString *name : {&BarrierFileUser, &BarrierFileEtfsi, &BarrierFileMoller08, &BarrierFileMoller15})
        MakeAbsolutePath(*name, DataFolder);
    CreateNuclearTables();

    for (const GlobalInt &k : GlobalInts) *k.value = ini.value(k.key, k.fallback).toInt();
    for (const GlobalReal &k : GlobalReals) *k.value = ini.value(k.key, k.fallback).toDouble();
    RdgPlotSettings.BorderColor = int32_t(Colour(ini, "RDG_main/BorderColor", 844033));
    for (const ColourGroup &g : ColourGroups)
        for (int code = 0; code < DecayModeCount; ++code)
            g.colours[code] = Colour(ini, ColourKey(g, code), g.defaults[code]);
}

void WriteIniSettings()
{
    const QString rootIni = RootFolder + "wavopp.ini";
    const QString target = RootIniWritable && WorkInROOT == 1 ? rootIni : IniFilePath;
    if (RootIniWritable) {
        QSettings root(rootIni, QSettings::IniFormat);
        root.setValue("Version/WorkInROOT", WorkInROOT);
    }

    QSettings ini(target, QSettings::IniFormat);
    ini.setValue("font/size", AppFontSize);
    ini.setValue("font/table", ChartFontSize);
    ini.beginGroup("Version");
    ini.setValue("WAVO", ProgramVersion);
    ini.setValue("AA", AbrasionAblationVersion);
    ini.setValue("WavFus", FusionCodeVersion);
    ini.setValue("Last_revision", LastRevision);
    ini.setValue("WorkInROOT", WorkInROOT);
    ini.endGroup();

    StripBaseDirectory(DefaultConfigurationFile, ConfigFolder);
    StripBaseDirectory(DefaultOptionFile, OptionsFolder);
    StripBaseDirectory(TwinsolFile, FilesFolder);
    MakeRelativePath(IsomerDatabaseFile, DataFolder);
    MakeRelativePath(DecayModeMapFile, DataFolder);
    MakeRelativePath(TableIso25ListFile, DataFolder);
    MakeRelativePath(MassExcessFile, DataFolder);
    ini.beginGroup("DefaultFiles");
    ini.setValue("Configuration", DefaultConfigurationFile);
    ini.setValue("OptionFile", DefaultOptionFile);
    ini.setValue("TwinsolFile", TwinsolFile);
    ini.setValue("IsolCatcherFile", IsolCatcherFile);
    ini.setValue("TableIso25File", DecayModeMapFile);
    ini.setValue("TableIso25ListFile", TableIso25ListFile);
    ini.setValue("UserDBFFile", UserDBFFile);
    ini.endGroup();
    ini.setValue("Mechanism/MassExcessFile", MassExcessFile);
    ini.setValue("Mechanism/IsomerDatabaseFile", IsomerDatabaseFile);

    for (const OptionInt &k : OptionInts) ini.setValue(k.key, OptionsRecord->*k.field);
    for (const OptionReal &k : OptionReals) ini.setValue(k.key, OptionsRecord->*k.field);
    ini.setValue("Display/SchemeWork", SchemeSettings ? SchemeSettings->SchemeWork : 1);
    ini.setValue("Display/TOI_background", uint(ChartBackgroundColour));
    for (const GlobalInt &k : GlobalInts) ini.setValue(k.key, *k.value);
    for (const GlobalReal &k : GlobalReals) ini.setValue(k.key, *k.value);
    ini.setValue("RDG_main/BorderColor", qint64(uint32_t(RdgPlotSettings.BorderColor)));
    for (const ColourGroup &g : ColourGroups)
        for (int code = 0; code < DecayModeCount; ++code)
            ini.setValue(ColourKey(g, code), uint(g.colours[code]));
}
