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

// A present key that is no number reads as 0: the conversion is not tested.
int32_t Int(QSettings &ini, const char *key, int32_t fallback)
{
    return ini.value(key, fallback).toInt();
}
double Real(QSettings &ini, const char *key, double fallback)
{
    return ini.value(key, fallback).toDouble();
}
// Colours are read as integers and kept as unsigned 32-bit values, so both a
// stored 4294967295 and a stored -1 give 0xFFFFFFFF.
uint32_t Colour(QSettings &ini, const char *key, uint32_t fallback)
{
    return uint32_t(ini.value(key, qint64(fallback)).toLongLong());
}
QString Text(QSettings &ini, const char *key, const QString &fallback)
{
    return ini.value(key, fallback).toString();
}

void ReadStyle(QSettings &ini, const char *group, ChartLabelStyle &style, const ChartLabelStyle &defaults)
{
    ini.beginGroup(group);
    style.Width = Int(ini, "Width", defaults.Width);
    style.Height = Int(ini, "Height", defaults.Height);
    style.Italic = Int(ini, "Italic", defaults.Italic);
    style.Bold = Int(ini, "Bold", defaults.Bold);
    style.Under = Int(ini, "Under", defaults.Under);
    style.Show = Int(ini, "Show", defaults.Show);
    style.Color = Int(ini, "Color", defaults.Color);
    style.VShift = Int(ini, "VShift", defaults.VShift);
    ini.endGroup();
}
void WriteStyle(QSettings &ini, const char *group, const ChartLabelStyle &style)
{
    ini.beginGroup(group);
    ini.setValue("Width", style.Width);
    ini.setValue("Height", style.Height);
    ini.setValue("Italic", style.Italic);
    ini.setValue("Bold", style.Bold);
    ini.setValue("Under", style.Under);
    ini.setValue("Show", style.Show);
    ini.setValue("Color", style.Color);
    ini.setValue("VShift", style.VShift);
    ini.endGroup();
}

void ReadColours(QSettings &ini, const char *group, uint32_t *colours, const uint32_t *defaults)
{
    ini.beginGroup(group);
    for (int code = 0; code < DecayModeCount; ++code)
        colours[code] = Colour(ini, DecayModeKeys[code], defaults[code]);
    ini.endGroup();
}
void WriteColours(QSettings &ini, const char *group, const uint32_t *colours)
{
    ini.beginGroup(group);
    for (int code = 0; code < DecayModeCount; ++code) ini.setValue(DecayModeKeys[code], uint(colours[code]));
    ini.endGroup();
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
    OptionsRecordType &o = *OptionsRecord;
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

    ini.beginGroup("Mechanism");
    MassExcessFile = Text(ini, "MassExcessFile", MassExcessFile);
    MakeRelativePath(MassExcessFile, DataFolder);
    IsomerDatabaseFile = Text(ini, "IsomerDatabaseFile", IsomerDatabaseFile);
    MakeIsomerDatabaseRelative();
    o.ionization_energy = Int(ini, "ionization_energy", 1);
    ini.endGroup();

    ini.beginGroup("ProtonDecay");
    o.ProtonDecayCode = Int(ini, "Code", 1);
    o.L_1p = Int(ini, "L_1p", 0);
    o.L_2p = Int(ini, "L_2p", 1);
    o.ProtonDecayRadius = Real(ini, "Radius", 1.17);
    o.ProtonDecayUse = Int(ini, "Use", 0);
    ini.endGroup();
    ini.beginGroup("AlphaDecay");
    o.AlphaDecayModel = Int(ini, "Model", 0);
    ini.endGroup();
    ini.beginGroup("SpontaneousFission");
    o.SpontaneousFissionModel = Int(ini, "Model", 4);
    ini.endGroup();
    ini.beginGroup("ClusterEmission");
    o.ClusterEmissionCode = Int(ini, "Code", 1);
    o.Z_cluster = Int(ini, "Z_cluster", 6);
    o.A_cluster = Int(ini, "A_cluster", 12);
    o.ClusterEmissionRadius = Real(ini, "Radius", 1.02);
    ini.endGroup();

    ini.beginGroup("Display");
    ChartBackgroundColour = Colour(ini, "TOI_background", 15658734);
    o.ShowUnbound = Int(ini, "ShowUnbound", 0);
    o.ShowUnknown = Int(ini, "ShowUnknown", 1);
    o.DiscoveryHistory = Int(ini, "DiscoveryHistory", 0);
    o.IncludeUnbound = Int(ini, "IncludeUnbound", 1);
    o.HalflifeThresholdUnbound = Real(ini, "HalflifeThresholdUnbound", 1e-9);
    o.HalflifeThresholdStable = Real(ini, "HalflifeThresholdStable", 1e14);
    o.DecayBranchRatio = Real(ini, "DecayBranchRatio", 5.0);
    o.Animation3d = Int(ini, "3d-animation", 1);
    o.navigation = Int(ini, "navigation", 1);
    o.SchemeLocation = Int(ini, "SchemeLocation", 2);
    const int32_t schemeWork = Int(ini, "SchemeWork", 1);
    if (SchemeSettings) SchemeSettings->SchemeWork = schemeWork;
    o.sound = Int(ini, "sound", 0);
    o.ShowFit = Int(ini, "ShowFit", 1);
    o.ShowLab = Int(ini, "ShowLab", 1);
    ini.endGroup();

    ini.beginGroup("MatrixEnvelope");
    o.EnvelopeXY = Int(ini, "XY", 2);
    o.EnvelopeL = Int(ini, "L", 0);
    o.EnvelopeMatrix = Int(ini, "Matrix", 0);
    o.EnvelopeDimension = Int(ini, "Dimension", 0);
    o.EnvelopeDiagonal = Int(ini, "Diagonal", 0);
    o.EnvelopePlotQuads = Int(ini, "PlotQuads", 0);
    ini.endGroup();
    ini.beginGroup("Calculation");
    TweakPercent = Real(ini, "Tweak", 1.0);
    ini.endGroup();
    ini.beginGroup("Plot");
    FusionPlotPointCount = Int(ini, "NP_fusion_plot", 32);
    ini.endGroup();

    // The fission-barrier file names are kept absolute in DataFolder.
    for (QString *name : {&BarrierFileUser, &BarrierFileEtfsi, &BarrierFileMoller08, &BarrierFileMoller15})
        MakeAbsolutePath(*name, DataFolder);
    CreateNuclearTables();

    const ChartLabelSettings defaults;
    ini.beginGroup("RDG_main");
    RdgPlotSettings.Dim = Int(ini, "Dim", 1);
    RdgPlotSettings.Sec = Int(ini, "Sec", 1);
    RdgPlotSettings.SecS = Int(ini, "SecS", 0);
    RdgPlotSettings.CellBorder = Int(ini, "CellBorder", 0);
    RdgPlotSettings.Grid = Int(ini, "Grid", 1);
    RdgPlotSettings.Slits = Int(ini, "Slits", 1);
    RdgPlotSettings.BorderColor = int32_t(Colour(ini, "BorderColor", 844033));
    ini.endGroup();
    ChartLabelStyle identDefaults;
    identDefaults.Height = 1;
    identDefaults.Bold = 1;
    ReadStyle(ini, "RDG_Ident", RdgPlotSettings.ident, identDefaults);
    ChartLabelStyle valueDefaults;
    valueDefaults.Width = -2;
    valueDefaults.Height = -2;
    valueDefaults.Italic = 1;
    ReadStyle(ini, "RDG_Value", RdgPlotSettings.value, valueDefaults);
    ReadColours(ini, "Decay_Font", DecayFontColours, DefaultDecayFontColours);
    ReadColours(ini, "Decay_Background", DecayBackgroundColours, DefaultDecayBackgroundColours);
    ReadColours(ini, "Decay_Label", DecayLabelColours, DefaultDecayLabelColours);

    ini.beginGroup("Q5800_printout");
    PrintoutFlags = Int(ini, "Flags", 507);
    PrintoutFactors = Int(ini, "Factors", 1);
    WAVOfactorUse = Int(ini, "WAVOfactor_use", 1);
    WAVOfactorValue = Real(ini, "WAVOfactor_value", 0.9707);
    ini.endGroup();
}

void WriteIniSettings()
{
    const QString rootIni = RootFolder + "wavopp.ini";
    const QString target = RootIniWritable && WorkInROOT == 1 ? rootIni : IniFilePath;
    if (RootIniWritable) {
        QSettings root(rootIni, QSettings::IniFormat);
        root.setValue("Version/WorkInROOT", WorkInROOT);
    }

    const OptionsRecordType &o = *OptionsRecord;
    QSettings ini(target, QSettings::IniFormat);
    ini.beginGroup("font");
    ini.setValue("size", AppFontSize);
    ini.setValue("table", ChartFontSize);
    ini.endGroup();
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

    ini.beginGroup("Display");
    ini.setValue("3d-animation", o.Animation3d);
    ini.setValue("navigation", o.navigation);
    ini.setValue("SchemeLocation", o.SchemeLocation);
    ini.setValue("ShowLab", o.ShowLab);
    ini.setValue("SchemeWork", SchemeSettings ? SchemeSettings->SchemeWork : 1);
    ini.setValue("sound", o.sound);
    ini.setValue("ShowFit", o.ShowFit);
    ini.setValue("ShowUnbound", o.ShowUnbound);
    ini.setValue("ShowUnknown", o.ShowUnknown);
    ini.setValue("DiscoveryHistory", o.DiscoveryHistory);
    ini.setValue("TOI_background", uint(ChartBackgroundColour));
    ini.setValue("IncludeUnbound", o.IncludeUnbound);
    ini.setValue("HalflifeThresholdUnbound", o.HalflifeThresholdUnbound);
    ini.setValue("HalflifeThresholdStable", o.HalflifeThresholdStable);
    ini.setValue("DecayBranchRatio", o.DecayBranchRatio);
    ini.endGroup();
    ini.beginGroup("MatrixEnvelope");
    ini.setValue("XY", o.EnvelopeXY);
    ini.setValue("L", o.EnvelopeL);
    ini.setValue("Matrix", o.EnvelopeMatrix);
    ini.setValue("Dimension", o.EnvelopeDimension);
    ini.setValue("Diagonal", o.EnvelopeDiagonal);
    ini.setValue("PlotQuads", o.EnvelopePlotQuads);
    ini.endGroup();
    ini.beginGroup("Mechanism");
    ini.setValue("MassExcessFile", MassExcessFile);
    ini.setValue("IsomerDatabaseFile", IsomerDatabaseFile);
    ini.setValue("ionization_energy", o.ionization_energy);
    ini.endGroup();
    ini.beginGroup("Calculation");
    ini.setValue("Tweak", TweakPercent);
    ini.endGroup();
    ini.beginGroup("Plot");
    ini.setValue("NP_fusion_plot", FusionPlotPointCount);
    ini.endGroup();

    ini.beginGroup("ProtonDecay");
    ini.setValue("Code", o.ProtonDecayCode);
    ini.setValue("Use", o.ProtonDecayUse);
    ini.setValue("L_1p", o.L_1p);
    ini.setValue("L_2p", o.L_2p);
    ini.setValue("Radius", o.ProtonDecayRadius);
    ini.endGroup();
    ini.beginGroup("AlphaDecay");
    ini.setValue("Model", o.AlphaDecayModel);
    ini.endGroup();
    ini.beginGroup("SpontaneousFission");
    ini.setValue("Model", o.SpontaneousFissionModel);
    ini.endGroup();
    ini.beginGroup("ClusterEmission");
    ini.setValue("Radius", o.ClusterEmissionRadius);
    ini.setValue("Code", o.ClusterEmissionCode);
    ini.setValue("Z_cluster", o.Z_cluster);
    ini.setValue("A_cluster", o.A_cluster);
    ini.endGroup();

    ini.beginGroup("RDG_main");
    ini.setValue("Dim", RdgPlotSettings.Dim);
    ini.setValue("Sec", RdgPlotSettings.Sec);
    ini.setValue("SecS", RdgPlotSettings.SecS);
    ini.setValue("CellBorder", RdgPlotSettings.CellBorder);
    ini.setValue("Grid", RdgPlotSettings.Grid);
    ini.setValue("Slits", RdgPlotSettings.Slits);
    ini.setValue("BorderColor", qint64(uint32_t(RdgPlotSettings.BorderColor)));
    ini.endGroup();
    WriteStyle(ini, "RDG_Ident", RdgPlotSettings.ident);
    WriteStyle(ini, "RDG_Value", RdgPlotSettings.value);
    WriteColours(ini, "Decay_Font", DecayFontColours);
    WriteColours(ini, "Decay_Background", DecayBackgroundColours);
    WriteColours(ini, "Decay_Label", DecayLabelColours);
    ini.beginGroup("Q5800_printout");
    ini.setValue("Flags", PrintoutFlags);
    ini.setValue("Factors", PrintoutFactors);
    ini.setValue("WAVOfactor_use", WAVOfactorUse);
    ini.setValue("WAVOfactor_value", WAVOfactorValue);
    ini.endGroup();
}
