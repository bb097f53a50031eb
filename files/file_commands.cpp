#include "files/file_commands.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/checked_save.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "files/project_file.h"
#include "files/results_report.h"
#include "files/version.h"
#include "files/work_folder.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "reactions/fusion_hooks.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {
// Opens a file for reading and reads the version of its first line (at most
// maxChars characters): 1 with a "Version " line, 0 without one, and -1 when
// the file cannot be opened, after a box of the kind and title whose text
// names the file in place of %1.
int OpenVersionedFile(QFile &file, int maxChars, MessageKind kind, const QString &title, const QString &text,
                      VersionNumber &version)
{
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Gui().ShowTitledMessage(kind, title, text.arg(file.fileName()), nullptr);
        return -1;
    }
    QByteArray line = file.readLine(maxChars + 1);
    line.truncate(maxChars);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (!line.startsWith("Version ")) return 0;
    version = VersionNumber(line.mid(8));
    return 1;
}

// The folder of a chosen file, with its trailing '/': the next file dialog
// starts there.
QString FolderOf(const QString &path)
{
    QString folder;
    ExtractDirectory(path, folder);
    return folder;
}

// A comment text cut to 199 bytes of UTF-8 without splitting a character.
QString Cut199(QString text)
{
    while (text.toUtf8().size() > 199) {
        text.chop(1);
        // Never leave half of a surrogate pair behind.
        if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) text.chop(1);
    }
    return text;
}

// Writes the project (mode 0) or configuration (mode 1) through a save file:
// the old file is replaced only after a complete, checked write. 1 written,
// 0 the file could not be opened, -1 the write failed, -2 the path names
// something that is not a regular file (problem says why; nothing written).
int SaveThroughTemporary(const QString &path, int mode, QString &problem)
{
    problem = SaveTargetProblem(path);
    if (!problem.isEmpty()) return -2;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return 0;
    if (WriteProjectFile(nullptr, file, path, mode) < 0) {
        file.cancelWriting();
        return -1;
    }
    return CommitChecked(file) ? 1 : -1;
}
} // namespace

FileCommands::FileCommands(FileCommandShell &shell) : Shell(shell) {}

QString FileCommands::DialogFolder() const
{
    return QDir(FilesFolder).exists() ? FilesFolder : ProjectFolder;
}

QString FileCommands::ResolvedOr(const QString &name, const QString &folder) const
{
    if (name.isEmpty()) return folder;
    QString path = name;
    MakeAbsolutePath(path, folder);
    return path;
}

// ---------------------------------------------------------------------------
// Projects
// ---------------------------------------------------------------------------

bool FileCommands::OpenProjectFile()
{
    const QString name = ProjectFileName;
    QFile file(name);
    VersionNumber version;
    const int opened = OpenVersionedFile(file, 97, MessageKind::Critical, "WAVO++ File Open",
                                         "Unable to open:\n%1", version);
    if (opened < 0) return false;
    const auto notAProject = [&] {
        Gui().ShowTitledMessage(MessageKind::Critical, "File Open",
                                QString("This is not WAVO++'s file!: %1.").arg(name), nullptr);
    };
    if (opened == 0) {
        notAProject();
        return false;
    }
    // An old file is refused before anything of the current set-up is
    // touched: clearing the result table first would throw away the user's
    // results for a file that is then not read.
    if (version.major <= 5) {
        Gui().ShowTitledMessage(
            MessageKind::Critical, "Old format!",
            QString("Sorry.. WAVO++ doesn't support more old versions (2-5)files!/n %1.").arg(name), nullptr);
        return false;
    }
    // A file cut short (fewer blocks than it declares, a section missing) or
    // damaged is refused before anything of the current set-up is touched.
    const QString blocks = ProjectFileProblem(file, 0);
    if (!blocks.isEmpty()) {
        Gui().ShowTitledMessage(
            MessageKind::Warning, "File Open",
            QString("%1 was not opened: %2. The set-up stays as it was.").arg(name, blocks), nullptr);
        return false;
    }
    ClearResultTable();
    UserCrossSections->Clear();
    Shell.ClosePhysicalCalculator();
    Shell.ShowStatus("File loading...", 2000);

    const int result = ReadProjectFile(file, 0, version.Packed(), 1);
    file.close();
    if (result < 0) {
        notAProject();
        return false;
    }
    NoName = false;
    OpenedFromCommandLine = false;
    ProjectModified = false;

    if (ResultTableLast >= 0) {
        if (version.Packed() < 904000) {
            if (Gui().AskQuestion(
                    "Old version",
                    "This file has been created by the old version of the code\nRepeat calculations?", false,
                    QuestionAnswer::No) == QuestionAnswer::Yes) {
                int zMin = 1000, nMin = 1000, zMax = -1, nMax = -1;
                for (int i = 0; i <= ResultTableLast; ++i) {
                    zMin = std::min(zMin, ResultTable[i]->Z);
                    nMin = std::min(nMin, ResultTable[i]->N);
                    zMax = std::max(zMax, ResultTable[i]->Z);
                    nMax = std::max(nMax, ResultTable[i]->N);
                }
                // The "previous calculated area" then repeats the old one.
                PreviousAreaLowest->Set(zMin, nMin, 0);
                PreviousAreaHighest->Set(zMax, nMax, 0);
                Shell.ClearCalculation();
            }
        } else {
            bool inMaterials = false;
            for (int i = 0; i <= ResultTableLast && !inMaterials; ++i)
                inMaterials = ResultTable[i]->GetReaction() > 8;
            if (inMaterials &&
                Gui().AskQuestion(
                    "Reaction in materials",
                    "This file contains fragments produced in materials(wedges).\nThey won't be "
                    "plotted until new transmission calculations are performed.\nClear all "
                    "calculations?",
                    false, QuestionAnswer::No) == QuestionAnswer::Yes)
                Shell.ClearCalculation();
        }
    }
    RebuildIsomerList();
    *CurrentFragment = *SettingFragment;
    if (OptionsRecord->CheckCfgFiles) CheckReferencedFile(ConfigFolder, ConfigFileName, 0);
    if (OptionsRecord->CheckOptFiles) CheckReferencedFile(OptionsFolder, OptionFileName, 1);
    Shell.MarkBeamTableReload();
    EnsureCurrentInReactionSet();
    Shell.ActivateIsoTable();
    Shell.UpdateWindowTitle();
    Shell.ShowStatus("File loaded", 3000);
    Shell.AddRecentFile(QDir::toNativeSeparators(name));
    if (ProjectTitle.size() < 2) ProjectTitle = "***";
    return true;
}

// Open and the recent-files entry offer to save a modified project first,
// like every other command that replaces the set-up: opening without asking
// would lose the unsaved changes without a word.
void FileCommands::OpenFromDialog()
{
    if (AskSaveChanges() == QuestionAnswer::Cancel) return;
    const QString name = Shell.OpenFileName("Open", DialogFolder(), "WAVO++ files (*.wpp);;All files (*.*)");
    if (name.isEmpty()) return;
    OpenProjectAt(name, FolderOf(name));
}

void FileCommands::OpenFromRecent(const QString &path)
{
    if (AskSaveChanges() == QuestionAnswer::Cancel) return;
    OpenProjectAt(path);
}

void FileCommands::OpenExample()
{
    if (AskSaveChanges() == QuestionAnswer::Cancel) return;
    OpenProjectAt(QDir(WorkDir).filePath("files/examples/s42_on_beryllium.wpp"));
}

// The project keeps no name of its own until the file is read: a refused
// file must not become the target of the next Save (OpenProjectAt).
void FileCommands::OpenProjectFromCommandLine(const QString &path)
{
    OpenedFromCommandLine = true;
    OpenProjectAt(path);
}

void FileCommands::OpenProjectAt(const QString &path, const QString &folder)
{
    const QString previousName = ProjectFileName, previousFolder = FilesFolder;
    ProjectFileName = path;
    if (!folder.isEmpty()) FilesFolder = folder;
    if (OpenProjectFile()) return;
    ProjectFileName = previousName;
    FilesFolder = previousFolder;
}

bool FileCommands::AskProjectFileName()
{
    const QString start = ProjectFileName.size() > 1 ? ProjectFileName : DialogFolder() + "/";
    const QString name = Shell.SaveFileName("Save As", start, "WAVO++ files (*.wpp)");
    if (name.isEmpty()) return false;
    ProjectFileName = name;
    NoName = false;
    FilesFolder = FolderOf(name);
    return true;
}

void FileCommands::SaveProjectFile()
{
    if (NoName && !AskProjectFileName()) return;
    const QString name = ProjectFileName;
    QString problem;
    const int written = SaveThroughTemporary(name, 0, problem);
    if (written == -2) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Save file",
                                QString("Not saved:\n%1\n%2.").arg(name, problem), nullptr);
        return;
    }
    if (written == 0) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Save file",
                                QString("Can't open WAVO file!\n%1").arg(name), nullptr);
        return;
    }
    if (written < 0) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Save file", QString("Writing Error!\n%1").arg(name),
                                nullptr);
    } else {
        NoName = false;
        ProjectModified = false;
    }
    Shell.AddRecentFile(QDir::toNativeSeparators(name));
    Shell.UpdateWindowTitle();
    if (written > 0) Shell.ShowStatus("File saved", 2000);
}

void FileCommands::SaveProjectAs()
{
    if (AskProjectFileName()) SaveProjectFile();
}

QuestionAnswer FileCommands::AskSaveChanges()
{
    while (ProjectModified) {
        const QuestionAnswer answer =
            Gui().AskQuestion("WAVO++", "Save changes in file?", true, QuestionAnswer::Yes);
        if (answer != QuestionAnswer::Yes) return answer;
        SaveProjectAs();
    }
    return QuestionAnswer::No;
}

void FileCommands::CheckReferencedFile(const QString &folder, const QString &name, int kind)
{
    QString path = name;
    if (MakeAbsolutePath(path, folder) == -3) path = folder + "/";
    QFile file(path);
    // A folder opens for reading too: an empty name would pass as present.
    if (file.open(QIODevice::ReadOnly) && !QFileInfo(path).isDir()) return;
    const QString word = kind == 0 ? "Configuration" : "Option";
    Gui().ShowTitledMessage(
        MessageKind::Critical, QString("tr(%1 file name)").arg(word),
        QString("tr(%1 file name is absent in the WAVO-file!nLoad an option file now and then save "
                "the WAVO-file:\n %2)")
            .arg(word, path),
        nullptr);
}

void FileCommands::EditComments()
{
    QString text = ProjectTitle;
    if (Shell.EditComments(text)) ProjectTitle = Cut199(text);
}

void FileCommands::CmFileView(const QString &name, bool project)
{
    if ((project && NoName) || (!project && name.isEmpty())) {
        Gui().ShowTitledMessage(MessageKind::Warning, "No File name!",
                                "It's necessary preliminary\nto Save a file before!", nullptr);
        return;
    }
    Shell.ViewEditableFile(name);
}

const QString &FileCommands::ProjectNameOrNoname()
{
    if (NoName) ProjectFileName = "noname";
    return ProjectFileName;
}

// ---------------------------------------------------------------------------
// Results report and debug table
// ---------------------------------------------------------------------------

QString ResultsFileNameFor(const QString &projectFileName)
{
    const int slash = std::max(projectFileName.lastIndexOf('/'), projectFileName.lastIndexOf('\\'));
    const int dot = projectFileName.lastIndexOf('.');
    // A '.' in a folder name or leading the file name is no extension:
    // cutting there would put the report beside the folder ("my.dir/run"
    // gave "my.res" one folder up), not beside the project.
    if (dot > slash + 1) return projectFileName.left(dot + 1) + "res";
    return projectFileName + ".res";
}

bool FileCommands::MakeResultsFile(int kind)
{
    if (NoName) {
        // The report is written beside the project, which needs a name first;
        // a cancelled Save As ends the command quietly.
        Gui().ShowTitledMessage(MessageKind::Information, "It's necessary to Save the File before!",
                                "Can't open transmission result file!", nullptr);
        SaveProjectAs();
        if (NoName) {
            // A report made before File > New would otherwise still be named
            // here, and View would open that other project's report as this
            // one's.
            ResultsFileName.clear();
            return false;
        }
    }
    ResultsFileName = ResultsFileNameFor(ProjectFileName);
    // The old report stays until the new one is complete.
    QSaveFile file(ResultsFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        WriteResultsReport(file, ProjectFileName, kind);
        if (CommitChecked(file)) return true;
    }
    Gui().ShowTitledMessage(MessageKind::Information, "Can't open transmission result file!", ResultsFileName,
                            nullptr);
    ResultsFileName = "ERROR";
    return false;
}

void FileCommands::ViewResultsFile(int kind)
{
    MakeResultsFile(kind);
    if (!ResultsFileName.isEmpty() && !ResultsFileName.startsWith("ERROR")) Shell.ViewFile(ResultsFileName);
}

void FileCommands::PrintResultsFile(int kind)
{
    ViewResultsFile(kind);
}

QByteArray DebugInformationText()
{
    const QByteArray rule = QByteArray(166, '-') + "\n";
    const QByteArray blank = "|              |         |         |       |       |       |       |       |       |       |"
                             "       |          |          |          |          |          |          |\n";
    QByteArray text = " Debug distribution characteristics\n  (the data are shown after blocks)\n\n" + rule + blank;
    text += "|  Block name  |sPd(MeVc)|sPu(MeVc)| sX(mm)| sY(mm)| P-min | P-max | x-min | x-max | y-min | y-max |"
            "   dX/dP  |   dY/dP  |-deltaX(P)|+deltaX(P)|-deltaY(P)|+deltaY(P)|\n";
    text += blank + rule;
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) {
        QByteArray row = blank;
        const QByteArray name = QByteArray(b->name ? b->name : "").left(13);
        row.replace(2, name.size(), name);
        const double *c = b->Correlations;
        const QByteArray values =
            QString::asprintf("|%8.2f |%8.2f |%6.2f |%6.2f |%6.0f |%6.0f |%6.1f |%6.1f |%6.2f |%6.2f |%+9.1e "
                              "|%+9.1e |%9.2f |%9.2f "
                              "|%9.2f |%9.2f |\n",
                              b->MeanMomentumSpread[0], b->MeanMomentumSpread[1], b->ApertureX.PositionWidth,
                              b->ApertureY.PositionWidth, c[4], c[5], c[0], c[1], c[2], c[3], c[6], c[7],
                              b->ApertureX.MeanPositionSpread[0], b->ApertureX.MeanPositionSpread[1],
                              b->ApertureY.MeanPositionSpread[0], b->ApertureY.MeanPositionSpread[1])
                .toLatin1();
        text += row.left(15) + values;
    }
    return text + rule;
}

void FileCommands::ShowDebugInformation()
{
    Shell.ViewText("Debug Information (for last calculation)", QString::fromLatin1(DebugInformationText()));
}

// ---------------------------------------------------------------------------
// Option files and configurations
// ---------------------------------------------------------------------------

void FileCommands::LoadOptionsFile()
{
    if (FirstOptionLoad) {
        OptionFileName = ResolvedOr(DefaultOptionFile, OptionsFolder);
        FirstOptionLoad = false;
    } else {
        const QString name = Shell.OpenFileName("Open", ResolvedOr(OptionFileName, OptionsFolder),
                                                "WAVO++ Option(*.wopt);;All files (*.*)");
        if (name.isEmpty()) return;
        OptionFileName = name;
    }
    QFile test(OptionFileName);
    if (!test.open(QIODevice::ReadOnly)) {
        if (!FirstRun)
            Gui().ShowTitledMessage(MessageKind::Information, "Can't open option file!", OptionFileName,
                                    nullptr);
        return;
    }
    test.close();
    ReadOptionsFile(OptionFileName);
    Shell.ClearCalculation();
    Shell.RefreshBeamTable();
    Shell.RefreshStatusBar();
}

void FileCommands::SaveOptionsFile()
{
    const QString name = Shell.SaveFileName("Save", ResolvedOr(OptionFileName, OptionsFolder),
                                            "WAVO++ Option (*.wopt);;All files (*.*)");
    if (name.isEmpty()) return;
    OptionFileName = name;
    // A write that failed is said: silence would pass it off as saved.
    WriteOptionsFile(&OptionFileName, true);
    if (LastOptionsWriteFailed())
        Gui().ShowTitledMessage(MessageKind::Information, "Writing Error!", OptionFileName, nullptr);
    Shell.RefreshBeamTable();
}

QuestionAnswer FileCommands::OpenConfigurationCommand()
{
    if (AskSaveChanges() == QuestionAnswer::Cancel) return QuestionAnswer::Cancel;
    if (LoadDefaultConfiguration) {
        LoadDefaultConfiguration = false;
        ConfigFileName = ResolvedOr(DefaultConfigurationFile, ConfigFolder);
    } else {
        const QString name =
            Shell.OpenFileName("Open", ResolvedOr(ConfigFileName, ConfigFolder),
                               "WAVO++ Configuration (*.wcn);;WAVO Configuration (*.wcf);;All files (*.*)");
        if (name.isEmpty()) return QuestionAnswer::No;
        ConfigFileName = name;
    }
    OpenConfigurationFile();
    return QuestionAnswer::No;
}

void FileCommands::OpenConfigurationFile()
{
    const QString name = ConfigFileName;
    QFile file(name);
    VersionNumber version;
    const int opened = OpenVersionedFile(file, 99, MessageKind::Critical, "Configuration File Open",
                                         "Unable to open:\n%1", version);
    if (opened < 0) return;
    if (opened == 0) {
        Gui().ShowTitledMessage(MessageKind::Information, "This is not WAVO's file!", name, nullptr);
        return;
    }
    // As for projects, an old file is refused before the results are cleared.
    if (version.major <= 5) {
        Gui().ShowTitledMessage(
            MessageKind::Information, "Old format",
            QString("WAVO++ doesn't support old WAVO version files!\nSorry.. Try to use the WAVO "
                    "\"classic\" code\n%1")
                .arg(name),
            nullptr);
        return;
    }
    const QString blocks = ProjectFileProblem(file, 1);
    if (!blocks.isEmpty()) {
        Gui().ShowTitledMessage(
            MessageKind::Warning, "Configuration Open",
            QString("%1 was not opened: %2. The set-up stays as it was.").arg(name, blocks), nullptr);
        return;
    }
    ClearResultTable();
    Shell.ClosePhysicalCalculator();
    Shell.ShowStatus("Configuration loading...", 2000);
    if (ReadProjectFile(file, 1, version.Packed(), 1) < 0)
        Gui().ShowTitledMessage(MessageKind::Information, "This is not WAVO's file!", name, nullptr);
}

void FileCommands::SaveConfiguration()
{
    EditComments();
    const QString name = Shell.SaveFileName("Save", ResolvedOr(ConfigFileName, ConfigFolder),
                                            "WAVO++ Configuration (*.wcn);;All files (*.*)");
    if (name.isEmpty()) return;
    ConfigFileName = name;
    QString problem;
    const int written = SaveThroughTemporary(name, 1, problem);
    if (written == -2)
        Gui().ShowTitledMessage(MessageKind::Information, "Not saved", QString("%1\n%2.").arg(name, problem),
                                nullptr);
    else if (written == 0)
        Gui().ShowTitledMessage(MessageKind::Information, "Can't open configuration file!", name, nullptr);
    else if (written < 0)
        Gui().ShowTitledMessage(MessageKind::Information, "Writing Error!", name, nullptr);
    Shell.RefreshBeamTable();
}

// ---------------------------------------------------------------------------
// Append blocks from a file
// ---------------------------------------------------------------------------

void FileCommands::AppendBlocks()
{
    const QString name = Shell.OpenFileName(
        "Open", DialogFolder(), "WAVO++ files (*.wpp);;WAVO++ Configurations (*.wcn);All files (*.*)");
    if (name.isEmpty()) return;
    QFile file(name);
    VersionNumber version;
    const int opened =
        OpenVersionedFile(file, 59, MessageKind::Warning, "Append blocks", "Can't open file!\n%1", version);
    if (opened < 0) return;
    if (opened == 0) {
        Gui().ShowTitledMessage(MessageKind::Warning, "Append blocks",
                                QString("This is not Wavo's file!\n%1").arg(name), nullptr);
        return;
    }
    if (version.major <= 5) {
        Gui().ShowTitledMessage(
            MessageKind::Warning, "Append blocks",
            QString("WAVO++ cannot append blocks\nfrom old versions of the code!\n%1").arg(name), nullptr);
        return;
    }
    // As File > Open and File > Configuration > Open: a file without a
    // section every saved file of its kind holds, or with one given twice, is
    // refused before the place is asked for. Appended, its blocks would
    // silently take defaults for the lost settings (or the later copy's),
    // changing the set-up without a word.
    const bool project = name.endsWith(".wpp", Qt::CaseInsensitive);
    const QString problem = ProjectFileProblem(file, project ? 0 : 1);
    if (!problem.isEmpty()) {
        Gui().ShowTitledMessage(
            MessageKind::Warning, "Append blocks",
            QString("%1 was not appended: %2. The set-up stays as it was.").arg(name, problem), nullptr);
        return;
    }
    BLOCK *after = Shell.ChooseAppendBlock();
    if (!after) return;
    Shell.ClosePhysicalCalculator();
    if (AppendBlocksFromFile(file, after, version.Packed()) >= 0) {
        ProjectModified = true;
        Shell.ShowStatus("Blocks appended", 3000);
    } else {
        Gui().ShowTitledMessage(MessageKind::Warning, "Append blocks",
                                QString("WAVO++ didn't append blocks\nbecause ... No blocks!\n%1").arg(name),
                                nullptr);
    }
}
