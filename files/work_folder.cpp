/*
 * Chooses the folder the program works in and fills it at start. InitMyDocDir decides between the
 * Documents folder and the root folder, looks for the ini file there, and calls
 * CopyFilesToWorkFolder when that file cannot be opened or names an older major or minor version.
 * SetDefaultFolders comes after that, because it builds its paths from the globals WorkDir,
 * WorkFolder and RootFolder. RootFolder must already hold the program's folder when InitMyDocDir
 * is called. ReleaseDefaultFileNames empties the folder names again.
 */
#include "files/work_folder.h"

#include "core/distributions/paths.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "files/ini_settings.h"
#include "files/version.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

const std::vector<const char *> WorkFolderRootFiles = {IniFileName};

// The installation's files as the build places them beside the executable;
// what an installation lacks is skipped.
const std::vector<WorkFolderEntry> WorkFolderCopyTable = {
    {"wavocfg",
     {"alpha_halflives.wtime",
      "AME2016.wme",
      "beta_halflives.wtime",
      "branching_ratio.wbase",
      "compound.dat",
      "decay_mode2017.isolist",
      "discovery.iso",
      "discovery_lab.isolist",
      "discovery_lab_dubna.isolist",
      "discovery_lab_kru.iso",
      "discovery_lab_bral.isolist",
      "fis-barrier-etfsi.dat",
      "fis-barrier-Moller08.dat",
      "fis-barrier-Moller15.dat",
      "fis-barrier-user.dat",
      "ionization.csv",
      "isomer.dbf",
      "isomers.txt",
      "wavo2016.dbf",
      "table2016.iso",
      "welcome.isolist"}},
    {"wavocfg/WME", {}},
    {"wavocfg/WME/DOKA_mass", {}},
    {"wavocfg/WME/RMF_mass", {}},
    {"calibrations", {"eff.cal"}},
    {"config", {}},
    {"config/BRAL", {"Q5800_2019.wcn"}},
    {"degrader", {}},
    {"spectra", {}},
    {"options", {"DOKA_2021.wopt"}},
    {"files", {"twinsol_init.twnsl", "ETADON.etacha", "example.radlist"}},
    {"files/examples", {"s42_on_beryllium.wpp"}},
    {"files/examples/BRAL", {}},
    {"files/examples/BRAL/extended", {"e_Q5800_WAVO_2018.wpp"}},
    {"CrossSections", {}},
    {"results", {}},
    {"data", {}},
};

namespace {
// The first Documents location of the platform, empty when it has none.
QString DocumentsLocation()
{
    return QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
}

bool MakeFolder(const QString &path)
{
    // An existing folder counts as success, so the call can be repeated at each start; mkpath also
    // creates missing parent folders.
    return QDir(path).exists() || QDir().mkpath(path);
}

// A copy onto an existing file fails; a replaced target is removed first.
bool CopyOne(const QString &source, const QString &target, bool replace)
{
    if (replace && QFile::exists(target)) QFile::remove(target);
    return QFile::copy(source, target);
}

void SetDefaultFolders()
{
    const QDir work(WorkDir);
    const QString documents = DocumentsLocation();
    // Without a Documents location printouts go to the working folder, made absolute.
    PrintoutDataFolder = documents.isEmpty() ? QDir(WorkDir).absolutePath() : documents;
    DegraderFolder = work.filePath("degrader");
    CalibrationFolder = work.filePath("calibrations");
    DelayCalibrationFolder = work.filePath("calibrations");
    ExcitationFileFolder = work.filePath("CrossSections");
    FilesFolder = work.filePath("files");
    ProjectFolder = FilesFolder;
    ConfigFolder = work.filePath("config");
    OptionsFolder = work.filePath("options");
    DataFolder = work.filePath("wavocfg");
    RootDataFolder = QDir(RootFolder).filePath("wavocfg");
    DocumentsDataFolder = WorkFolder.isEmpty() ? RootDataFolder : QDir(WorkFolder).filePath("wavocfg");
    RatesFolder = QDir(RootFolder).filePath("wavocfg/rates");
    SpectraFolder = work.filePath("spectra");
    CrossSectionsFolder = work.filePath("CrossSections");
    FitResultsFolder = work.filePath("results");
    BatchResultsFolder = work.filePath("results");
    OptimisationResultsFolder = work.filePath("results");
    MeanDataFolder = work.filePath("data");
}
} // namespace

int32_t CopyFilesToWorkFolder(bool overwrite)
{
    // An empty WorkFolder means the platform named no Documents location: there is no target, and
    // nothing is counted.
    if (WorkFolder.isEmpty() || !MakeFolder(WorkFolder)) return 0;
    const QDir root(RootFolder), work(WorkFolder);
    int32_t count = 0;
    // The overwrite argument is not passed on here: these files are replaced even in an update
    // pass, which keeps the existing files of the table.
    for (const char *name : WorkFolderRootFiles)
        if (CopyOne(root.filePath(name), work.filePath(name), true)) ++count;
    for (const WorkFolderEntry &entry : WorkFolderCopyTable) {
        const QString target = work.filePath(entry.folder);
        // A folder that cannot be made loses only its own files; the loop goes on with the next
        // entry.
        if (!MakeFolder(target)) continue;
        const QDir from(root.filePath(entry.folder)), to(target);
        for (const char *name : entry.files)
            if (CopyOne(from.filePath(name), to.filePath(name), overwrite)) ++count;
    }
    return count;
}

int32_t InitMyDocDir()
{
    qDebug("InitMyDocDir Starts");
    RootFolder.replace('\\', '/');
    // The ini path below is built by joining texts, so without the closing slash the folder and
    // file names would run together.
    if (!RootFolder.endsWith('/')) RootFolder += '/';
    const QString rootIni = RootFolder + IniFileName;

    const QString documents = DocumentsLocation();
    WorkFolder = documents.isEmpty() ? QString() : QDir(documents).filePath("WAVOcute") + "/";

    NewerVersionRun = false;
    WorkInROOT = 0;
    // Has to be asked before the probe below, which creates a missing file and would make a first
    // run look like a later one.
    const bool rootIniExisted = QFile::exists(rootIni);
    FirstRun = !rootIniExisted;
    {
        // Opening for appending creates an empty root ini file in a writable folder.
        QFile probe(rootIni);
        // The probe closes at the end of this block, before the settings are read from the same
        // file.
        RootIniWritable = probe.open(QIODevice::Append | QIODevice::Text);
    }
    if (RootIniWritable && rootIniExisted)
        // Only the user's choice, stored in the root ini file, moves the work
        // into the program folder: a root ini file without it (a first run
        // that ended before writing its settings) keeps the Documents folder.
        WorkInROOT = ReadWorkInRoot(rootIni, true);

    int32_t result = 0;
    if (WorkInROOT == 0) {
        if (!WorkFolder.isEmpty() && MakeFolder(WorkFolder)) {
            WorkDir = WorkFolder;
        } else {
            // Without a Documents working folder the program works in its root folder.
            WorkDir = RootFolder;
            result = -1;
        }
    } else {
        WorkDir = RootFolder;
    }

    // The answer taken from the root ini file is dropped here: FirstRun now tells whether the ini
    // file of the chosen folder could be opened. With a result of -1 it stays false and nothing is
    // copied.
    FirstRun = false;
    IniFilePath = WorkDir + IniFileName;
    if (result == 0) {
        QFile ini(IniFilePath);
        if (!ini.open(QIODevice::ReadOnly)) {
            FirstRun = true;
            result = CopyFilesToWorkFolder(true);
        } else {
            ini.close();
            const QString stored =
                QSettings(IniFilePath, QSettings::IniFormat).value("Version/WAVO", ProgramVersion).toString();
            // The stored version is read before the copy, which can replace this ini file. The
            // patch number does not count: a program 14.21.03 against a stored 14.20.07 compares
            // 1421000 with 1420000 and copies, while a stored 14.21.01 gives 1421000 on both sides
            // and copies nothing. A file without the key takes the program's own version and so is
            // not older.
            NewerVersionRun = VersionNumber(QByteArray(ProgramVersion)).PackedMajorMinor() >
                              VersionNumber(stored.toLatin1()).PackedMajorMinor();
            if (NewerVersionRun) result = CopyFilesToWorkFolder(false);
        }
    }

    MakeAbsolutePath(HelpFile, RootFolder);
    MakeAbsolutePath(IonizationFile, RootFolder);
    MakeAbsolutePath(BetaHalfLifeFile, RootFolder);
    MakeAbsolutePath(AlphaHalfLifeFile, RootFolder);
    MakeAbsolutePath(BranchingRatioFile, RootFolder);

    SetDefaultFolders();
    ProjectTitle.clear();
    qDebug("InitMyDocDir end");
    return result;
}

void ReleaseDefaultFileNames()
{
    // Holds each name that SetDefaultFolders sets, so a folder added there belongs here too.
    // RootFolder, WorkFolder and IniFilePath are not in the list and keep their texts.
    for (QString *folder : {&PrintoutDataFolder,   &DegraderFolder,
                            &CalibrationFolder,    &DelayCalibrationFolder,
                            &ExcitationFileFolder, &FilesFolder,
                            &ProjectFolder,        &ConfigFolder,
                            &OptionsFolder,        &DataFolder,
                            &RootDataFolder,       &DocumentsDataFolder,
                            &RatesFolder,          &SpectraFolder,
                            &CrossSectionsFolder,  &FitResultsFolder,
                            &BatchResultsFolder,   &OptimisationResultsFolder,
                            &MeanDataFolder,       &WorkDir,
                            &ProjectTitle})
        folder->clear();
}
