/*
 * Holds the program's preferences and moves them between the global variables and the ini files.
 * OptionKeys and GlobalKeys describe most of them once for both directions; file names, colours
 * and the scheme switch are handled by hand in ReadIniSettings and WriteIniSettings. Reading also
 * creates the nuclear tables, which has to wait until the data file names are known. The font
 * sizes and the choice of working folder have readers of their own, while WriteIniSettings saves
 * them with the rest.
 */
#include "files/ini_settings.h"

#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/checked_save.h"
#include "files/global_state.h"
#include "files/ini_document.h"
#include "files/setting_ranges.h"
#include "files/settings_keys.h"
#include "files/value_checks.h"
#include "files/version.h"

#include <QSettings>
#include <algorithm>

// May be null. The SchemeWork preference is then read, checked and dropped, and saved as 1.
SchemeSettingsRecord *SchemeSettings = nullptr;
ChartLabelSettings RdgPlotSettings;

// These names form the second half of the colour keys in the ini file, so renaming one orphans the
// colours users have saved under it. Their order is that of the colour arrays below: index 5,
// "Alpha", has font colour 0, background 65535 and label 8404992.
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

// The initial values here and the fallbacks in GlobalKeys, ReadIniSettings and ReadFontSizesFrom
// are separate copies of the same numbers. The initial value holds when the file is not read or
// its value is refused, the fallback when the key is missing, so a changed default has to be
// changed in both places.
uint32_t ChartBackgroundColour = 15658734;
double TweakPercent = 1.0;
int32_t FusionPlotPointCount = 32;
uint32_t PrintoutApplyMask = 507;
int32_t UseQuadFudgeFactors = 1;
int32_t UseManualQuadFactor = 1;
double ManualQuadFactor = 0.9707;
int32_t AppFontSize = 8;
int32_t ChartFontSize = 0;

namespace {
// The ranges of the preferences: every value the dialogs that set them can
// give, and no more. A value outside, or one that is no number (rather than
// reading as 0), is refused with the usual message and the preference keeps
// its value (at start-up its default).
namespace Prefs {
using Ranges::OneOf3;
using Ranges::OneOf4;
using Ranges::OneOf6;
using Ranges::Switch;
// The cluster chooser's nuclei.
const NumberRange ClusterZ{1, 200}, ClusterA{1, 700};
// The decay-analysis limits as the isotope dialogs bound them.
const NumberRange UnboundThreshold{1e-20, 1e10}, StableThreshold{1e6, 1e20}, BranchRatio{1e-5, 50};
// The fusion plots' point counts (16 to 1024).
const NumberRange FusionPoints{16, 1024};
// The label steps of the identification dialog's lists.
const NumberRange LabelStep{-3, 6};
// The block dialogs' tweak step: above 0, below 50 per cent.
const NumberRange Tweak{0, 50, true};
} // namespace Prefs

// Version texts of the calculation codes and the date of the last revision.
constexpr const char *AbrasionAblationVersion = "6.4";
constexpr const char *FusionCodeVersion = "4.0";
constexpr const char *LastRevision = "26-DEC-2020";

// Keys ("group/key") of options-record fields.
KeyTable OptionKeys()
{
    // The table points into the record that OptionsRecord names at this moment, so the record must
    // exist and the table is built afresh for each reading or writing. A table kept longer would
    // go on pointing at the old record after a replacement.
    OptionsRecordType &o = *OptionsRecord;
    const OptionsRecordType &f = FreshRecord<OptionsRecordType>(); // absent keys: the record's initialisers
    return {
        Key("Mechanism/ionization_energy", o.ionization_energy, f.ionization_energy, Prefs::Switch),
        Key("ProtonDecay/Code", o.ProtonDecayCode, f.ProtonDecayCode, Prefs::Switch),
        Key("ProtonDecay/Use", o.ProtonDecayUse, f.ProtonDecayUse),
        Key("ProtonDecay/L_1p", o.L_1p, f.L_1p),
        Key("ProtonDecay/L_2p", o.L_2p, f.L_2p),
        Key("AlphaDecay/Model", o.AlphaDecayModel, f.AlphaDecayModel),
        Key("SpontaneousFission/Model", o.SpontaneousFissionModel, f.SpontaneousFissionModel),
        Key("ClusterEmission/Code", o.ClusterEmissionCode, f.ClusterEmissionCode, Prefs::Switch),
        Key("ClusterEmission/Z_cluster", o.Z_cluster, f.Z_cluster, Prefs::ClusterZ),
        Key("ClusterEmission/A_cluster", o.A_cluster, f.A_cluster, Prefs::ClusterA),
        Key("Display/3d-animation", o.Animation3d, f.Animation3d, Prefs::Switch),
        Key("Display/navigation", o.navigation, f.navigation, Prefs::Switch),
        Key("Display/SchemeLocation", o.SchemeLocation, f.SchemeLocation, Prefs::OneOf4),
        Key("Display/ShowLab", o.ShowLab, f.ShowLab, Prefs::Switch),
        Key("Display/sound", o.sound, f.sound, Prefs::Switch),
        Key("Display/ShowFit", o.ShowFit, f.ShowFit, Prefs::Switch),
        Key("Display/ShowUnbound", o.ShowUnbound, f.ShowUnbound, Prefs::Switch),
        Key("Display/ShowUnknown", o.ShowUnknown, f.ShowUnknown, Prefs::Switch),
        Key("Display/DiscoveryHistory", o.DiscoveryHistory, f.DiscoveryHistory, Prefs::Switch),
        Key("Display/IncludeUnbound", o.IncludeUnbound, f.IncludeUnbound, Prefs::Switch),
        Key("MatrixEnvelope/XY", o.EnvelopeXY, f.EnvelopeXY, Prefs::OneOf3),
        Key("MatrixEnvelope/L", o.EnvelopeL, f.EnvelopeL, Prefs::Switch),
        Key("MatrixEnvelope/Matrix", o.EnvelopeMatrix, f.EnvelopeMatrix, Prefs::OneOf3),
        Key("MatrixEnvelope/Dimension", o.EnvelopeDimension, f.EnvelopeDimension, Prefs::Switch),
        Key("MatrixEnvelope/Diagonal", o.EnvelopeDiagonal, f.EnvelopeDiagonal, Prefs::OneOf3),
        Key("MatrixEnvelope/PlotQuads", o.EnvelopePlotQuads, f.EnvelopePlotQuads, Prefs::Switch),
        Key("ProtonDecay/Radius", o.ProtonDecayRadius, f.ProtonDecayRadius),
        Key("ClusterEmission/Radius", o.ClusterEmissionRadius, f.ClusterEmissionRadius),
        Key("Display/HalflifeThresholdUnbound", o.HalflifeThresholdUnbound, f.HalflifeThresholdUnbound, Prefs::UnboundThreshold),
        Key("Display/HalflifeThresholdStable", o.HalflifeThresholdStable, f.HalflifeThresholdStable, Prefs::StableThreshold),
        Key("Display/DecayBranchRatio", o.DecayBranchRatio, f.DecayBranchRatio, Prefs::BranchRatio),
    };
}

// Keys of plain globals and of the chart-label record.
KeyTable GlobalKeys()
{
    // The entries point at globals, so no record has to exist first. The range is what protects a
    // variable from a hand-edited file: with LabelStep, "RDG_Ident/Width=7" lies outside -3 to 6
    // and Width keeps the value it had.
    return {
        Key("Plot/NP_fusion_plot", FusionPlotPointCount, 32, Prefs::FusionPoints),
        Key("RDG_main/Dim", RdgPlotSettings.Dim, 1, Prefs::Switch),
        Key("RDG_main/Sec", RdgPlotSettings.Sec, 1, Prefs::Switch),
        Key("RDG_main/SecS", RdgPlotSettings.SecS, 0, Prefs::Switch),
        Key("RDG_main/CellBorder", RdgPlotSettings.CellBorder, 0, Prefs::Switch),
        Key("RDG_main/Grid", RdgPlotSettings.Grid, 1, Prefs::Switch),
        Key("RDG_main/Slits", RdgPlotSettings.Slits, 1, Prefs::Switch),
        Key("RDG_Ident/Width", RdgPlotSettings.Ident.Width, 0, Prefs::LabelStep),
        Key("RDG_Ident/Height", RdgPlotSettings.Ident.Height, 1, Prefs::LabelStep),
        Key("RDG_Ident/Italic", RdgPlotSettings.Ident.Italic, 0, Prefs::Switch),
        Key("RDG_Ident/Bold", RdgPlotSettings.Ident.Bold, 1, Prefs::Switch),
        Key("RDG_Ident/Under", RdgPlotSettings.Ident.Under, 0, Prefs::Switch),
        Key("RDG_Ident/Show", RdgPlotSettings.Ident.Show, 1, Prefs::OneOf3),
        Key("RDG_Ident/Color", RdgPlotSettings.Ident.Color, 0, Prefs::OneOf6),
        Key("RDG_Ident/VShift", RdgPlotSettings.Ident.VShift, 0, Prefs::LabelStep),
        Key("RDG_Value/Width", RdgPlotSettings.Value.Width, -2, Prefs::LabelStep),
        Key("RDG_Value/Height", RdgPlotSettings.Value.Height, -2, Prefs::LabelStep),
        Key("RDG_Value/Italic", RdgPlotSettings.Value.Italic, 1, Prefs::Switch),
        Key("RDG_Value/Bold", RdgPlotSettings.Value.Bold, 0, Prefs::Switch),
        Key("RDG_Value/Under", RdgPlotSettings.Value.Under, 0, Prefs::Switch),
        Key("RDG_Value/Show", RdgPlotSettings.Value.Show, 1, Prefs::OneOf3),
        Key("RDG_Value/Color", RdgPlotSettings.Value.Color, 0, Prefs::OneOf6),
        Key("RDG_Value/VShift", RdgPlotSettings.Value.VShift, 0, Prefs::LabelStep),
        Key("Q5800_printout/Flags", PrintoutApplyMask, 507),
        Key("Q5800_printout/Factors", UseQuadFudgeFactors, 1, Prefs::Switch),
        Key("Q5800_printout/WAVOfactor_use", UseManualQuadFactor, 1, Prefs::Switch),
        Key("Calculation/Tweak", TweakPercent, 1.0, Prefs::Tweak),
        Key("Q5800_printout/WAVOfactor_value", ManualQuadFactor, 0.9707),
    };
}

// A present key that is no number reads as 0: the conversion is not tested.
QString Text(QSettings &ini, const char *key, const QString &fallback)
{
    // The fallback counts only when the key is missing. Callers pass the variable's present value,
    // so a missing key changes nothing, while a key present with an empty value gives an empty
    // text.
    return ini.value(key, fallback).toString();
}

// Ties an ini group to the array it fills and to that array's defaults. Both arrays are indexed by
// decay code and must hold DecayModeCount entries, as the loops that read and write them run over
// all the codes.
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
    // Group "Decay_Font" with code 1 gives "Decay_Font/Stable". The code indexes DecayModeKeys
    // unchecked and must lie from 0 to DecayModeCount - 1.
    return QString(g.group) + '/' + DecayModeKeys[code];
}

// The isomer data base may lie in any of the three data folders.
void MakeIsomerDatabaseRelative()
{
    // The folders are tried in this order on the same name, each pass working on what the one
    // before left.
    for (const QString *folder : {&DataFolder, &RootDataFolder, &DocumentsDataFolder})
        MakeRelativePath(IsomerDatabaseFile, *folder);
}
// The nuclear tables made from the data files the preferences name; the
// fission-barrier file names are kept absolute in DataFolder.
void CreateTablesFromDataFiles()
{
    // The names have to be complete before the tables are created in the next step.
    for (QString *name : {&BarrierFileUser, &BarrierFileEtfsi, &BarrierFileMoller08, &BarrierFileMoller15})
        MakeAbsolutePath(*name, DataFolder);
    CreateNuclearTables();
}
} // namespace

void ReadIniSettings()
{
    // Raises a lower level to 5 and leaves a higher one: 3 becomes 5, 7 stays 7.
    InitLevel = std::max(InitLevel, 5);
    QSettings ini(IniFilePath, QSettings::IniFormat);
    // Lives until the function returns and so covers every read and refusal below, the early
    // return included.
    const FileValueScope checks(IniFilePath);
    // A group or key given twice would be read as one, the later value
    // holding by accident: the file is not read and every preference keeps
    // its default.
    const QString repeated = IniDocument(IniFilePath).Repeated();
    if (!repeated.isEmpty()) {
        RefuseFile(QString("it gives %1; nothing was read and the preferences keep their defaults").arg(repeated));
        // The program needs its tables even when the file is refused; they are then made from the
        // file names the globals already hold.
        CreateTablesFromDataFiles();
        return;
    }

    // The group has to be closed again before the "Mechanism/..." keys further down. Those are
    // full names, and inside this group they would be looked up as "DefaultFiles/Mechanism/...".
    ini.beginGroup("DefaultFiles");
    DefaultConfigurationFile = Text(ini, "Configuration", DefaultConfigurationFile);
    StripBaseDirectory(DefaultConfigurationFile, ConfigFolder);
    DefaultOptionFile = Text(ini, "OptionFile", DefaultOptionFile);
    StripBaseDirectory(DefaultOptionFile, OptionsFolder);
    IsolCatcherFile = Text(ini, "IsolCatcherFile", IsolCatcherFile);
    StripBaseDirectory(IsolCatcherFile, FilesFolder);
    TwinsolFile = Text(ini, "TwinsolFile", TwinsolFile);
    StripBaseDirectory(TwinsolFile, FilesFolder);
    TableIso25File = Text(ini, "TableIso25File", TableIso25File);
    MakeRelativePath(TableIso25File, DataFolder);
    TableIso25ListFile = Text(ini, "TableIso25ListFile", TableIso25ListFile);
    MakeRelativePath(TableIso25ListFile, DataFolder);
    // The file can replace a name here but not supply a first one: a name that is empty at this
    // point stays empty.
    if (!UserDBFFile.isEmpty()) {
        UserDBFFile = Text(ini, "UserDBFFile", UserDBFFile);
        MakeRelativePath(UserDBFFile, DataFolder);
    }
    ini.endGroup();
    MassExcessFile = Text(ini, "Mechanism/MassExcessFile", MassExcessFile);
    MakeRelativePath(MassExcessFile, DataFolder);
    IsomerDatabaseFile = Text(ini, "Mechanism/IsomerDatabaseFile", IsomerDatabaseFile);
    MakeIsomerDatabaseRelative();

    ReadKeys(ini, OptionKeys());
    ChartBackgroundColour = ReadColour(ini, "Display/TOI_background", 15658734, ChartBackgroundColour);
    // Read into a local variable so that the stored value is checked whether or not the record
    // exists. It starts from the record's present value because ReadKey leaves the variable alone
    // when it refuses, and that value is then put back unchanged.
    int32_t schemeWork = SchemeSettings ? SchemeSettings->SchemeWork : 1;
    ReadKey(ini, Key("Display/SchemeWork", schemeWork, 1, Prefs::Switch));
    if (SchemeSettings) SchemeSettings->SchemeWork = schemeWork;

    // Has to follow the reading of the data file names above; tables created earlier would come
    // from the previous names.
    CreateTablesFromDataFiles();

    ReadKeys(ini, GlobalKeys());
    // The record holds this colour as a signed number, so it goes through uint32_t on the way in
    // and is cast back: 4294967295 in the file becomes -1 in the record.
    RdgPlotSettings.BorderColor =
        int32_t(ReadColour(ini, "RDG_main/BorderColor", 844033, uint32_t(RdgPlotSettings.BorderColor)));
    for (const ColourGroup &g : ColourGroups)
        for (int code = 0; code < DecayModeCount; ++code)
            g.colours[code] = ReadColour(ini, ColourKey(g, code), g.defaults[code], g.colours[code]);
}

void ReadFontSizesFrom(const QString &path)
{
    static const NumberRange sizes{SmallestFontSize, LargestFontSize}, steps{-ChartFontSteps, ChartFontSteps};
    QSettings ini(path, QSettings::IniFormat);
    const FileValueScope checks(path);
    // Set before anything is read, so a refused value or a file with repeats leaves the defaults
    // and not the sizes of a file read earlier.
    AppFontSize = 8;
    ChartFontSize = 0;
    // A file that gives a group or key twice keeps the defaults; the reading
    // of the whole file (ReadIniSettings) names it.
    if (!IniDocument(path).Repeated().isEmpty()) return;
    ReadKey(ini, Key("font/size", AppFontSize, 8, sizes));
    ReadKey(ini, Key("font/table", ChartFontSize, 0, steps));
}

int32_t ReadWorkInRoot(const QString &rootIni, bool report)
{
    // One parse serves both the test for repeats and the look-up. A missing file holds no keys,
    // passes the first test and ends in the return of 0 for a missing switch.
    const IniDocument ini(rootIni);
    const FileValueScope checks(rootIni);
    if (!ini.Repeated().isEmpty()) {
        if (report)
            RefuseFile(QString("it gives %1; the work stays in the Documents folder").arg(ini.Repeated()));
        return 0;
    }
    const QVariant *stored = ini.Find("Version/WorkInROOT");
    // Without the switch the work stays in the Documents folder: the probe of
    // the first start leaves an empty root ini file behind, and taking the
    // root then would move the user's work to the program's folder on the
    // next start.
    if (!stored) return 0;
    // Checked as text so that a refusal can quote what the file says. " 1 " and "1.0" both give 1;
    // "2", "0.5" and an empty value are refused and give 0.
    const QString text = stored->toString();
    bool number = false;
    const double x = text.trimmed().toDouble(&number);
    if (number && (x == 0 || x == 1)) return int32_t(x);
    if (report)
        RefuseValue("Version/WorkInROOT", text, "0 (work in the Documents folder) or 1 (in the program's folder)");
    return 0;
}

bool WriteIniSettings()
{
    const QString rootIni = RootFolder + IniFileName;
    // The preferences go to the root file only when it can be written and the user works there;
    // otherwise they go to the user's own file.
    const QString target = RootIniWritable && WorkInROOT == 1 ? rootIni : IniFilePath;
    // Starts as true because a root file that cannot be written is no failure: the switch is
    // simply not saved there.
    bool written = true;
    // The switch goes to the root file even when it is 0, since that is where ReadWorkInRoot looks
    // for it. Without this, leaving the root folder would not be remembered there and the old 1
    // would count at the next start.
    if (RootIniWritable)
        written = WriteSettingsFile(rootIni,
                                    [](QSettings &root) { root.setValue("Version/WorkInROOT", WorkInROOT); });

    // These calls change the globals themselves and not copies, so the shortened names also stay
    // in use after saving.
    StripBaseDirectory(DefaultConfigurationFile, ConfigFolder);
    StripBaseDirectory(DefaultOptionFile, OptionsFolder);
    StripBaseDirectory(TwinsolFile, FilesFolder);
    MakeRelativePath(IsomerDatabaseFile, DataFolder);
    MakeRelativePath(TableIso25File, DataFolder);
    MakeRelativePath(TableIso25ListFile, DataFolder);
    MakeRelativePath(MassExcessFile, DataFolder);
    // The save stands to the left of the && so that it runs even when writing the root file has
    // failed. With the operands swapped, such a failure would skip saving the preferences
    // altogether. The result is true only when both writes succeeded.
    return WriteSettingsFile(
               target,
               [](QSettings &ini) {
                   // Read back by ReadFontSizesFrom and not by ReadIniSettings.
                   ini.setValue("font/size", AppFontSize);
                   ini.setValue("font/table", ChartFontSize);
                   ini.beginGroup("Version");
                   // This and the next three values only describe the program that saved the file;
                   // ReadIniSettings does not read them back.
                   ini.setValue("WAVO", ProgramVersion);
                   ini.setValue("AA", AbrasionAblationVersion);
                   ini.setValue("WavFus", FusionCodeVersion);
                   ini.setValue("Last_revision", LastRevision);
                   ini.setValue("WorkInROOT", WorkInROOT);
                   ini.endGroup();
                   ini.beginGroup("DefaultFiles");
                   ini.setValue("Configuration", DefaultConfigurationFile);
                   ini.setValue("OptionFile", DefaultOptionFile);
                   ini.setValue("TwinsolFile", TwinsolFile);
                   ini.setValue("IsolCatcherFile", IsolCatcherFile);
                   ini.setValue("TableIso25File", TableIso25File);
                   ini.setValue("TableIso25ListFile", TableIso25ListFile);
                   ini.setValue("UserDBFFile", UserDBFFile);
                   ini.endGroup();
                   ini.setValue("Mechanism/MassExcessFile", MassExcessFile);
                   ini.setValue("Mechanism/IsomerDatabaseFile", IsomerDatabaseFile);

                   // The same tables as in ReadIniSettings, so a key added to one of them is both
                   // read and saved with no change here.
                   WriteKeys(ini, OptionKeys());
                   ini.setValue("Display/SchemeWork", SchemeSettings ? SchemeSettings->SchemeWork : 1);
                   ini.setValue("Display/TOI_background", uint(ChartBackgroundColour));
                   WriteKeys(ini, GlobalKeys());
                   // The inner cast keeps the number from being written as negative: a BorderColor
                   // of -1 is saved as 4294967295, which the reader turns back into -1.
                   ini.setValue("RDG_main/BorderColor", qint64(uint32_t(RdgPlotSettings.BorderColor)));
                   // Saves every colour, changed or not, so later changes to the default arrays do
                   // not reach users whose file already has these keys.
                   for (const ColourGroup &g : ColourGroups)
                       for (int code = 0; code < DecayModeCount; ++code)
                           ini.setValue(ColourKey(g, code), uint(g.colours[code]));
               }) &&
           written;
}
