#include "files/project_file.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/gui_services.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "core/value_quotes.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/project_keys.h"
#include "files/value_checks.h"
#include "files/version.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "optics/block_delay.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
ProjectWindowServices DefaultWindow;
ProjectWindowServices *Window = &DefaultWindow;
ProjectClock Clock = nullptr;

// Lines of a file hold at most LineBufferSize - 1 characters.
constexpr int LineBufferSize = 4096;

QByteArray Banner(const char *text)
{
    return "{" + QByteArray(29, '=') + " " + text + " " + QByteArray(38, '=') + "}\n";
}

bool Put(QIODevice &file, const QByteArray &text)
{
    return file.write(text) == text.size();
}

// The body of a wedge profile section, as its profile file holds it.
bool WriteProfileBody(QIODevice &file, const DegraderProfile &profile)
{
    QTemporaryFile temp;
    if (!temp.open()) return false;
    temp.close();
    if (profile.Write(temp.fileName()) < 0) return false;
    QFile in(temp.fileName());
    if (!in.open(QIODevice::ReadOnly)) return false;
    return Put(file, in.readAll());
}

int WriteAttachedCrossSections(QIODevice &file);

int WriteKeySections(QIODevice &file, int mode, int blockPart)
{
    int result = 1;
    QByteArray line;
    for (size_t s = 0; s < KeySections.size(); ++s) {
        KeySection &section = KeySections[s];
        if (section.role == 0 && ConfigurationMode == 1) continue;
        if (!Put(file, "[" + section.name.toLatin1() + "]\n")) result = -1;
        if (int(s) == CrossSectionsSectionIndex) {
            if (UserCrossSections->AttachedInside && WriteAttachedCrossSections(file) < 0)
                result = -1;
            Put(file, "\n");
            continue;
        }
        for (size_t i = 0; i < section.entries.size(); ++i) {
            if (mode == 1 && s == 0 && ((blockPart == 0 && (i == 3 || i == 4)) || (blockPart == 1 && i == 9)))
                continue;
            const int code = FormatKeyLine(section.entries[i], line);
            bool ok = true;
            if (code == 1)
                ok = Put(file, line.append('\n'));
            else if (code == 5 || code == 6) {
                const BLOCK_Wedge *w =
                    static_cast<BLOCK_Wedge *>(static_cast<BLOCK *>(section.entries[i].variable));
                const DegraderProfile *p = code == 5 ? w->CurvedProfile.get() : w->CustomProfile.get();
                if (p) ok = WriteProfileBody(file, *p);
            }
            if (!ok) return -2;
        }
        if (!Put(file, "\n")) result = -1;
    }
    return result;
}

// The body of the "cross sections" section: one line per entry of the user
// cross-section list. 1, or -17 when a line could not be written.
int WriteAttachedCrossSections(QIODevice &file)
{
    int result = 1;
    CrossSectionList *l = UserCrossSections;
    for (int i = 0; i < l->count; ++i) {
        const Ccross *c = l->entries[size_t(i)];
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%-5d %s  = %g %g %d\n", i + 1, c->GetName(0), c->crossSection,
                      c->error, c->reactionCode);
        if (!Put(file, buffer)) result = -17;
    }
    return result;
}

// The "[DiffCS%04d]" sections of the entries that carry a differential cross
// section.
int WriteUserCrossSections(QIODevice &file)
{
    int result = 1;
    CrossSectionList *l = UserCrossSections;
    int k = 0;
    for (int i = 0; i < l->count; ++i) {
        const DiffCS *d = l->entries[size_t(i)]->diffCS;
        if (!d) continue;
        QByteArray text =
            "\n" + QByteArray("[DiffCS") + QByteArray::number(k++).rightJustified(4, '0') + "]\n";
        text += "CorrelatedTo=" + QByteArray::number(i) + "\n";
        text += "Filename=" + QByteArray(d->fileName ? d->fileName : "") + "\n";
        text += "Comment=" + QByteArray(d->comment ? d->comment : "") + "\n";
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, "Ex12 = %.3f %.3f\n", d->extra[0], d->extra[1]);
        text += buffer;
        const int n = d->dOmega ? d->dOmega->n + 1 : 0;
        text += "NofPoints  = " + QByteArray::number(n) + "\n";
        for (int p = 0; p < n; ++p) {
            std::snprintf(buffer, sizeof buffer, "%-7g %-7g\n", d->dOmega->x[p], d->dOmega->values[p]);
            text += buffer;
        }
        if (!Put(file, text)) result = -1;
    }
    return result;
}

int WriteCalculationsSection(QIODevice &file)
{
    int result = 1;
    QByteArray text; // its storage serves every name and value
    for (int r = 0; r <= ResultTableLast; ++r) {
        const Ccalc *row = ResultTable[r];
        text.resize(0);
        text.append(row->GetName(4)).append(" =");
        if (!Put(file, text)) result = -11;
        for (int j = 0; j < row->valueCount; ++j) {
            const double v = row->values[j];
            char buffer[64];
            const int n = std::snprintf(buffer, sizeof buffer,
                                        (v == 0 || v == 1 || j == Ccalc::ReactionColumn) ? "%.0f" : "%.4e", v);
            text.resize(0);
            if (j) text.append(',');
            text.append(buffer, std::min(n, int(sizeof buffer) - 1));
            if (!Put(file, text)) result = -1;
        }
        if (!Put(file, QByteArray("\n"))) result = -12;
    }
    return result;
}

QString Last199(const QString &path)
{
    return path.size() >= 200 ? path.right(199) : path;
}
} // namespace

ProjectWindowServices &ProjectWindow()
{
    return *Window;
}
void InstallProjectWindowServices(ProjectWindowServices *services)
{
    Window = services ? services : &DefaultWindow;
}
void SetProjectClock(ProjectClock clock)
{
    Clock = clock;
}

int ProjectVersionNumber(const QByteArray &firstLine)
{
    const int at = firstLine.indexOf("Version ");
    if (at < 0) return 0;
    const QList<QByteArray> parts = firstLine.mid(at + 8).trimmed().split('.');
    if (parts.size() < 3) return 0;
    return parts[0].toInt() * 100000 + parts[1].toInt() * 1000 + parts[2].toInt();
}

int WriteProjectFile(QObject * /*window*/, QIODevice &file, const QString &path, int mode)
{
    ConfigurationMode = mode;
    KeyAccessWord = "Write";
    int failed = 0;
    SortResultTable();

    CrossSectionList *l = UserCrossSections;
    // A list kept in its own file is saved there; when that fails (no name
    // included) it is written inside this project, so nothing is lost.
    if (!l->AttachedInside && l->Save() < 0) l->AttachedInside = 1;
    UserDiffCSCount = 0;
    for (int i = 0; i < l->count; ++i)
        if (l->entries[size_t(i)]->diffCS) ++UserDiffCSCount;
    CalculationsSectionIndex = -1;

    CurrentProjectPath = Last199(path);
    const QDateTime now = Clock ? Clock() : QDateTime::currentDateTime();
    ProjectDateText =
        QString::asprintf("%02d-%02d-%4d", now.date().day(), now.date().month(), now.date().year());
    ProjectTimeText =
        QString::asprintf("%02d:%02d:%02d", now.time().hour(), now.time().minute(), now.time().second());
    BlockStructureText.clear();
    for (BLOCK *b = StripperBlock->next; b; b = b->next)
        BlockStructureText += b->letter;
    NumberOfBlocks = BlockStructureText.size();

    if (!Put(file, QByteArray("Version ") + ProgramVersion + "\n\n" + Banner("Main Part"))) failed = 1;
    BindProjectKeyTables(0);
    if (WriteKeySections(file, mode, 0) < 0) failed = 1;
    ReleaseKeySections();
    CrossSectionsSectionIndex = -1;

    for (BLOCK *b = StripperBlock->next; b; b = b->next) {
        char banner[300];
        std::snprintf(banner, sizeof banner, "BLOCK %c%d - %s", b->letter, b->OrdinalInKind(nullptr),
                      b->name ? b->name : "");
        if (!Put(file, "\n" + Banner(banner) + "\n")) failed = 1;
        BindBlockKeyTables(b, nullptr, 1);
        if (WriteKeySections(file, mode, 1) < 0) failed = 1;
        ReleaseKeySections();
    }
    if (mode == 1) return failed ? -1 : 1;

    if (UserDiffCSCount > 0) {
        if (!Put(file, "\n" + Banner("Useer Diff CS"))) failed = 1;
        if (WriteUserCrossSections(file) < 0) failed = 1;
    }
    if (ResultTableLast >= 0) {
        if (!Put(file, "\n" + Banner("Calculations") + "\n[Calculations]\n")) failed = 1;
        if (WriteCalculationsSection(file) < 0) failed = 1;
    }
    return failed ? -1 : 1;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

namespace {
// The text of a file being read, a place in it and where its sections begin.
// The text is read once, and one pass over its lines finds every section,
// so reading is linear in the file's length. Lines are those of
// QIODevice::readLine into a buffer of LineBufferSize bytes: at most
// LineBufferSize - 1 characters, a longer line goes on as the next one.
class ProjectText
{
public:
    explicit ProjectText(QIODevice &file)
    {
        file.seek(0);
        Text = file.readAll();
        QByteArray line;
        while (ReadLine(line)) {
            if (!line.startsWith('[')) continue;
            const int close = line.indexOf(']');
            if (close < 0) {
                Damaged = true;
                break;
            }
            const QByteArray name = line.mid(1, close - 1);
            if (!Starts.contains(name)) Starts.insert(name, At); // the first header of a name counts
        }
        At = 0;
    }
    // The next line without its line end; false at the end of the text.
    bool ReadLine(QByteArray &line)
    {
        if (At >= Text.size()) return false;
        const int most = std::min(int(Text.size()) - At, LineBufferSize - 1);
        const char *start = Text.constData() + At;
        const void *newLine = std::memchr(start, '\n', size_t(most));
        int n = newLine ? int(static_cast<const char *>(newLine) - start) + 1 : most;
        At += n;
        while (n > 0 && (start[n - 1] == '\n' || start[n - 1] == '\r')) --n;
        line.resize(n); // the line's own storage is reused
        std::memcpy(line.data(), start, size_t(n));
        return true;
    }
    int Pos() const { return At; }
    void Seek(int at) { At = at; }
    // As a scan from the start for the section's first header would answer:
    // 1 found (the place is then after its header), -2 when a "[" line
    // without "]" comes first, -1 otherwise.
    int Find(const QString &name)
    {
        const auto at = Starts.constFind(name.toLatin1());
        if (at == Starts.cend()) return Damaged ? -2 : -1;
        At = at.value();
        return 1;
    }

private:
    QByteArray Text;
    int At = 0;
    QHash<QByteArray, int> Starts;
    bool Damaged = false;
};
} // namespace

QString DeclaredBlocksProblem(QIODevice &file)
{
    const qint64 at = file.pos();
    file.seek(0);
    const QByteArray text = file.readAll();
    file.seek(at);
    // The "general" section's BlockStructure and NumberOfBlocks.
    QByteArray structure;
    int declared = -1;
    bool inGeneral = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            if (inGeneral) break;
            inGeneral = line.startsWith("[general]");
            continue;
        }
        if (!inGeneral) continue;
        const int equal = line.indexOf('=');
        if (equal < 0) continue;
        const QByteArray key = line.left(equal).trimmed();
        QByteArray value = line.mid(equal + 1);
        const int comment = value.indexOf(';');
        if (comment >= 0) value.truncate(comment);
        value = value.trimmed();
        if (key == "BlockStructure") structure = value == "NULL" ? QByteArray() : value;
        if (key == "NumberOfBlocks") {
            bool ok = false;
            declared = value.toInt(&ok);
            if (!ok) declared = -2;
        }
    }
    if (declared == -2) return "NumberOfBlocks is not a whole number";
    // No line of a file is longer than the reader's line, and the reader
    // keeps a structure as long: a longer one (a damaged file's megabytes) is
    // refused before its letters are looked at.
    constexpr int LongestStructure = LongestBlockStructure;
    static_assert(LongestStructure <= LineBufferSize - 1, "a block structure is read from one line");
    if (structure.size() > LongestStructure)
        return QString("its block structure \"%1\" names %2 blocks, more than a line of %3 characters can hold")
            .arg(QuotedValue(structure.constData(), structure.size()))
            .arg(structure.size())
            .arg(LongestStructure);
    // The blocks of the structure. A file written by the program has a
    // banner line "{=== BLOCK D1 - name ===}" before each block's sections:
    // there every block must have its banner. A file written by hand may
    // leave a block's sections out, but one without any block section at
    // all, while it declares NumberOfBlocks, was cut before its blocks.
    int blocks = 0;
    QStringList prefixes;
    QHash<char, int> ordinal;
    for (const char letter : structure) {
        const char *kind = std::strchr(BLOCK::KindLetters, letter);
        if (!letter || !kind || kind - BLOCK::KindLetters < BLOCK::Wedge) continue;
        ++blocks;
        prefixes << QString::fromLatin1(QByteArray(1, letter) + QByteArray::number(++ordinal[letter]));
    }
    if (declared >= 0 && declared != structure.size())
        return QString("it declares %1 blocks (NumberOfBlocks) but its block structure \"%2\" names %3")
            .arg(declared)
            .arg(QuotedValue(structure.constData(), structure.size()))
            .arg(structure.size());
    int banners = 0, sections = 0;
    bool written = false;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("{=") && line.contains(" BLOCK ")) {
            written = true;
            ++banners;
        } else if (line.startsWith('[')) {
            const int under = line.indexOf('_');
            if (under > 1 && prefixes.contains(QString::fromLatin1(line.mid(1, under - 1)))) ++sections;
        }
    }
    // A hand-written file is held to a count it declares itself.
    if (!written && declared < 0) return QString();
    const int found = written ? banners : (sections > 0 ? blocks : 0);
    if (found < blocks)
        return QString("it declares %1 blocks but holds %2 of them; the file may have been cut short")
            .arg(blocks)
            .arg(found);
    return QString();
}

namespace {
// A section or a key given twice in text: the reader would take one of them
// by accident. Ingredient lines share their key and differ by the number
// that leads their value; the result rows of "[Calculations]" are no keys.
QString RepeatedEntry(const QByteArray &text)
{
    struct Given
    {
        int line;
        QByteArray value;
    };
    QHash<QByteArray, int> sections, banners;
    QHash<QByteArray, Given> keys;
    QByteArray section;
    int lineNumber = 0;
    for (int start = 0; start < text.size();) {
        int end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        ++lineNumber;
        // A copy: trimmed() of a view of the text would trim the text itself.
        const QByteArray line = QByteArray(text.constData() + start, end - start).trimmed();
        start = end + 1;
        const auto quoted = [](const QByteArray &t) { return QuotedValue(t.constData(), t.size()); };
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            section = close > 0 ? QByteArray(line.constData() + 1, close - 1) : QByteArray();
            keys.clear();
            const auto before = sections.constFind(section);
            if (before != sections.cend())
                return QString("it gives the section [%1] twice (lines %2 and %3)")
                    .arg(quoted(section))
                    .arg(*before)
                    .arg(lineNumber);
            sections.insert(section, lineNumber);
            continue;
        }
        if (line.startsWith('{')) {
            // The banner line before each block's sections.
            if (!line.contains(" BLOCK ")) continue;
            const auto before = banners.constFind(line);
            if (before != banners.cend())
                return QString("it gives the block banner \"%1\" twice (lines %2 and %3)")
                    .arg(quoted(line))
                    .arg(*before)
                    .arg(lineNumber);
            banners.insert(QByteArray(line.constData(), line.size()), lineNumber);
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals <= 0 || line.startsWith(';') || section == "Calculations") continue;
        QByteArray key = line.left(equals).trimmed();
        QByteArray value = line.mid(equals + 1);
        const int semicolon = value.indexOf(';');
        if (semicolon >= 0) value.truncate(semicolon);
        value = value.trimmed();
        if (key.endsWith(" contents")) key += '#' + value.left(value.indexOf(','));
        const auto before = keys.constFind(key);
        if (before != keys.cend())
            return QString("it gives the key \"%1\" of section [%2] twice: \"%3\" (line %4) and \"%5\" (line %6)")
                .arg(quoted(key.left(key.indexOf('#') < 0 ? key.size() : key.indexOf('#'))), quoted(section),
                     quoted(before->value))
                .arg(before->line)
                .arg(quoted(value))
                .arg(lineNumber);
        keys.insert(key, {lineNumber, value});
    }
    return QString();
}
} // namespace

QString ProjectFileProblem(QIODevice &file, int mode)
{
    // The reaction models are read from the main part alone: its blocks do
    // not matter.
    const QString blocks = mode == 2 ? QString() : DeclaredBlocksProblem(file);
    if (!blocks.isEmpty()) return blocks;
    const qint64 at = file.pos();
    file.seek(0);
    const QByteArray text = file.readAll();
    file.seek(at);
    const QString repeated = RepeatedEntry(text);
    if (!repeated.isEmpty()) return repeated;
    // One pass over the lines: the sections present, the block structure of
    // the first "general" section and, for a NUL byte (the program never
    // writes one: it is damage), its line and section.
    const int nul = text.indexOf('\0');
    QSet<QByteArray> present;
    QByteArray structure, section, nulSection;
    int lineNumber = 0, nulLine = 0;
    bool generalRead = false;
    for (int start = 0; start < text.size();) {
        int end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        ++lineNumber;
        if (nul >= start && nul <= end) {
            nulLine = lineNumber;
            nulSection = section;
        }
        const QByteArray line = QByteArray::fromRawData(text.constData() + start, end - start).trimmed();
        start = end + 1;
        if (line.startsWith('[')) {
            const int close = line.indexOf(']');
            generalRead = generalRead || section == "general";
            section = close > 0 ? QByteArray(line.constData() + 1, close - 1) : QByteArray();
            present.insert(section);
            continue;
        }
        if (section != "general" || generalRead || !line.startsWith("BlockStructure")) continue;
        const int equal = line.indexOf('=');
        if (equal < 0 || line.left(equal).trimmed() != "BlockStructure") continue;
        QByteArray value = line.mid(equal + 1);
        const int comment = value.indexOf(';');
        if (comment >= 0) value.truncate(comment);
        value = value.trimmed();
        structure = value == "NULL" ? QByteArray() : value;
    }
    if (nul >= 0)
        return QString("it holds a NUL byte in line %1%2; the file is damaged")
            .arg(nulLine)
            .arg(nulSection.isEmpty()
                     ? QString()
                     : " (section [" + QuotedValue(nulSection.constData(), nulSection.size()) + "])");
    // The sections every saved file holds: of the main part "general" (and
    // in a project "settings" and "target"), and each block's "General"; for
    // the reaction models their six sections.
    QStringList wanted;
    if (mode == 2) {
        BindProjectKeyTables(2);
        for (const KeySection &section : KeySections) wanted << section.name;
        ReleaseKeySections();
        structure.clear();
    } else {
        wanted << "general";
    }
    if (mode == 0)
        wanted << "settings"
               << "target";
    QHash<char, int> ordinal;
    for (const char letter : structure) {
        const char *kind = letter ? std::strchr(BLOCK::KindLetters, letter) : nullptr;
        if (!kind || kind - BLOCK::KindLetters < BLOCK::Wedge) continue;
        wanted << QString::fromLatin1(QByteArray(1, letter) + QByteArray::number(++ordinal[letter]) +
                                      "_General");
    }
    QStringList missing;
    for (const QString &name : wanted)
        if (!present.contains(name.toLatin1())) missing << "[" + name + "]";
    if (missing.isEmpty()) return QString();
    constexpr int Named = 5;
    const QString named =
        missing.mid(0, Named).join(", ") +
        (missing.size() > Named ? QString(" and %1 more").arg(missing.size() - Named) : QString());
    return QString("it lacks the section%1 %2, which every saved %3 holds; the file is damaged or cut short")
        .arg(missing.size() == 1 ? "" : "s", named, mode == 1 ? "configuration" : "project");
}

int FindSection(QIODevice &file, const QString &name)
{
    ProjectText text(file);
    const int found = text.Find(name);
    if (found == 1) file.seek(text.Pos());
    return found;
}

namespace {
int FileVersion = 0;

// The profile body at the file's place: the lines up to the next section.
int ReadProfileBody(ProjectText &file, DegraderProfile &profile)
{
    QTemporaryFile temp;
    if (!temp.open()) return -1;
    QByteArray line;
    int before = file.Pos();
    while (file.ReadLine(line)) {
        if (line.startsWith('[')) {
            file.Seek(before);
            break;
        }
        temp.write(line + "\n");
        before = file.Pos();
    }
    temp.close();
    return profile.Read(temp.fileName());
}

int ReadWedgeProfile(ProjectText *file, BLOCK_Wedge &w, bool custom)
{
    std::unique_ptr<DegraderProfile> &record = custom ? w.CustomProfile : w.CurvedProfile;
    const bool inside = (custom ? w.CustomInternal : w.CurvedInternal) == 1;
    if (!record) record.reset(new DegraderProfile(custom ? 1 : 0));
    int code = 1;
    const char *name = custom ? w.CustomFileName : w.ProfileFileName;
    if (inside && file) {
        code = ReadProfileBody(*file, *record);
    } else if (!name || !*name) {
        code = -1001;
    } else {
        QString path = QString::fromLatin1(name);
        MakeAbsolutePath(path, DegraderFolder);
        code = record->Read(path);
        if (code >= 0) record->ScaleToThickness(w.Thickness(2));
    }
    if (code < 0) {
        QString text = code == -1001
                           ? QString("The Wedge profile doesn't have a filename")
                           : QString("Wedge file is not found or corrupted!\n%1").arg(name ? name : "");
        if (code < -2 && code != -1001) text += QString("   Error = %1").arg(code);
        text += "\nThe code will use Homogeneous profile!";
        Gui().ShowTitledMessage(MessageKind::Information, QString("Block: %1").arg(w.name ? w.name : ""),
                                text, nullptr);
        record.reset();
    }
    return code < 0 ? code : 1;
}

// The wedge's curved thickness profile and its custom shape profile: read at
// the file's place (the section's body) when the wedge keeps the profile
// inside the project, else from the profile's own file.
int ReadCurvedProfileSection(BLOCK_Wedge &w, ProjectText *file)
{
    return ReadWedgeProfile(file, w, false);
}

int ReadCustomShapeSection(BLOCK_Wedge &w, ProjectText *file)
{
    return ReadWedgeProfile(file, w, true);
}

// Key part of a line: the text left of "=" without its surrounding blanks.
QByteArray KeyPart(const QByteArray &line, int equals)
{
    return line.left(equals).trimmed();
}

void ReadCalculationLine(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    if (equals < 0) return;
    const QByteArray key = KeyPart(line, equals);
    if (key.isEmpty() || !(key[0] >= '1' && key[0] <= '9')) return;
    if (ResultTableLast + 1 >= ResultTableCapacity) return;
    QByteArray name = key;
    Ccalc *row = new Ccalc(1, 0);
    row->SetFromText(name.data());
    row->EnsureResults();
    const QList<QByteArray> values = line.mid(equals + 1).split(',');
    for (int j = 0; j < values.size() && j < row->valueCount; ++j) {
        // A row with a value that is not a finite number stays out of the
        // table (and out of its sums).
        if (!ReadCheckedNumber(values[j].constData(), Ranges::Finite, QString::fromLatin1(key),
                               row->values[j])) {
            delete row;
            return;
        }
    }
    AppendToResultTable(row);
}

void ReadCrossSectionLine(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    if (equals < 0 || line.size() < 6) return;
    const QByteArray number = line.left(5).trimmed();
    if (number.toInt() < 1 || !UserCrossSections) return;
    QByteArray name = line.mid(6, equals - 6).trimmed();
    int Z = 0, N = 0, charge = 0;
    if (!NucleusFromText(name, Z, N, charge)) {
        RefuseValue(QString::fromLatin1(number), QString::fromLatin1(name), NucleusTextExpected);
        return;
    }
    Celement nucleus;
    nucleus.SetFromText(name.data());
    const QList<QByteArray> values = line.mid(equals + 1).simplified().split(' ');
    if (values.size() < 2) return;
    const int code = values.size() >= 3 ? values[2].toInt() : OptionsRecord->Reaction;
    double amounts[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (!ReadCheckedNumber(values[i].constData(), Ranges::NonNegative, QString::fromLatin1(name),
                               amounts[i]))
            return;
    UserCrossSections->Set(nucleus, amounts[0], amounts[1], code);
}

// The blanks QByteArray::trimmed() drops.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void ReadSectionLines(ProjectText &file, KeySection &section, int index)
{
    // The line, its key and its value in storage reused from line to line.
    QByteArray line, key, value;
    key.reserve(64);
    value.reserve(256);
    int before = file.Pos();
    while (file.ReadLine(line)) {
        if (line.startsWith('[')) {
            file.Seek(before);
            return;
        }
        before = file.Pos();
        if (index == CalculationsSectionIndex) {
            ReadCalculationLine(line);
            continue;
        }
        if (index == CrossSectionsSectionIndex) {
            ReadCrossSectionLine(line);
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals < 0) continue;
        // The key: the text left of "=" without its surrounding blanks.
        const char *text = line.constData();
        int keyStart = 0, keyEnd = equals;
        while (keyStart < keyEnd && IsBlank(text[keyStart])) ++keyStart;
        while (keyEnd > keyStart && IsBlank(text[keyEnd - 1])) --keyEnd;
        key.resize(keyEnd - keyStart);
        std::memcpy(key.data(), text + keyStart, size_t(keyEnd - keyStart));
        KeyEntry *entry = nullptr;
        for (KeyEntry &e : section.entries)
            if (key == e.key) {
                entry = &e;
                break;
            }
        if (!entry) continue;
        // The value ends at ";" (a high-order line keeps its own ";" separators).
        int valueStart = equals + 1, valueEnd = line.size();
        if (entry->type != KeyType::HighOrderLine) {
            const void *semicolon = std::memchr(text + valueStart, ';', size_t(valueEnd - valueStart));
            if (semicolon) valueEnd = int(static_cast<const char *>(semicolon) - text);
        }
        while (valueStart < valueEnd && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
        int firstSign = valueStart;
        while (firstSign < valueEnd && IsBlank(text[firstSign])) ++firstSign;
        if (firstSign == valueEnd) continue; // nothing but blanks
        if (entry->type == KeyType::Intensity || entry->type == KeyType::Text) {
            while (valueEnd > valueStart && (text[valueEnd - 1] == ' ' || text[valueEnd - 1] == '\t')) --valueEnd;
        }
        value.resize(valueEnd - valueStart);
        std::memcpy(value.data(), text + valueStart, size_t(valueEnd - valueStart));
        ReadKeyValue(*entry, value.constData(), FileVersion);
        if (entry->type == KeyType::CurvedInside || entry->type == KeyType::CustomInside) {
            BLOCK_Wedge *w = static_cast<BLOCK_Wedge *>(static_cast<BLOCK *>(entry->variable));
            const bool custom = entry->type == KeyType::CustomInside;
            if ((custom ? w->CustomInternal : w->CurvedInternal) == 0) {
                const int here = file.Pos();
                if (custom)
                    ReadCustomShapeSection(*w, nullptr);
                else
                    ReadCurvedProfileSection(*w, nullptr);
                file.Seek(here);
            }
        }
    }
}

// The value text of a key line of the writer: after "=", up to ";", without
// its surrounding blanks (the unit written after a number stays).
QByteArray KeyLineValue(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    if (equals < 0) return QByteArray();
    QByteArray value = line.mid(equals + 1);
    const int semicolon = value.indexOf(';');
    if (semicolon >= 0) value.truncate(semicolon);
    return value.simplified();
}

// The section being read and, while the blocks of a new chain are read, the
// values the blocks of the set-up being replaced had: a value refused in a
// block's section is replaced by the value of the block of the same kind and
// name before (the refusal says which it keeps), and a new block's refusal
// says which value it takes.
KeySection *ReadingSection = nullptr;
struct ReplacedValues
{
    // By "kind|name" of a block: its values by "section/key" (the section
    // without its block prefix), whole and as the writer shows them.
    struct Value
    {
        QByteArray whole, shown;
    };
    QHash<QByteArray, QHash<QByteArray, Value>> blocks;
    BLOCK *block = nullptr; // the block being read
    // The refused keys of the section being read and the values they take.
    std::vector<std::pair<QByteArray, QByteArray>> pending;

    static QByteArray Id(const BLOCK *b)
    {
        return QByteArray::number(b->kind) + '|' + QByteArray(b->name ? b->name : "");
    }
    static QByteArray Part(const KeySection &section) { return section.name.section('_', 1).toLatin1(); }
};
ReplacedValues *Replaced = nullptr;

// The values of the keys of section as the set-up holds them, into keys.
void AddSectionValues(const KeySection &section, QHash<QByteArray, ReplacedValues::Value> &keys)
{
    QByteArray line;
    const QByteArray part = ReplacedValues::Part(section) + '/';
    for (const KeyEntry &e : section.entries) {
        if (!e.key || !e.variable || FormatKeyLine(e, line) != 1) continue;
        // A high-order line's value holds ';' between its fields.
        if (e.type == KeyType::HighOrderLine) {
            keys.insert(part + e.key, {e.line, e.line.simplified()});
            continue;
        }
        ReplacedValues::Value value{{}, KeyLineValue(line)};
        // A number is kept whole (the writer's formats round).
        KeyEntry exact = e;
        if (e.type == KeyType::Real || e.type == KeyType::BlockLength) exact.format = "%.17g";
        if (e.type == KeyType::Rigidity)
            value.whole = QByteArray::number(
                static_cast<BLOCK_Optic *>(static_cast<BLOCK *>(e.variable))->GetBrho(), 'g', 17);
        else if (FormatKeyLine(exact, line) == 1)
            value.whole = KeyLineValue(line);
        // Of keys written once for each ingredient the first is kept.
        if (!keys.contains(part + e.key)) keys.insert(part + e.key, value);
    }
}

ReplacedValues ValuesOfChain()
{
    ReplacedValues values;
    for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b; b = b->next) {
        const QByteArray id = ReplacedValues::Id(b);
        if (values.blocks.contains(id)) continue; // the first block of a name counts
        QHash<QByteArray, ReplacedValues::Value> &keys = values.blocks[id];
        BindBlockKeyTables(b, nullptr, 1);
        for (const KeySection &section : KeySections) AddSectionValues(section, keys);
        ReleaseKeySections();
    }
    return values;
}

// The section of the target and degrader: a project gives them anew (each
// key not given takes the value of a new material), but a key it gives and
// that is refused keeps the value of the target (or degrader) replaced.
const char TargetSection[] = "target";

ReplacedValues ValuesOfTarget()
{
    ReplacedValues values;
    BindProjectKeyTables(0);
    for (const KeySection &section : KeySections)
        if (section.name == TargetSection) AddSectionValues(section, values.blocks[QByteArray()]);
    ReleaseKeySections();
    return values;
}

// What a block being read keeps of a refused key (see ReplacedValues).
QString RefusedBlockValue(const QString &shownKey, void *)
{
    ReplacedValues &r = *Replaced;
    const QByteArray key = shownKey.section(" (", 0, 0).toLatin1(); // "key (field)" of a record
    if (!r.block) {
        // The main part: only the target section is given anew.
        const auto before = r.blocks.constFind(QByteArray());
        if (ReadingSection && ReadingSection->name == TargetSection && before != r.blocks.cend()) {
            const auto value = before->constFind('/' + key);
            if (value != before->cend()) {
                r.pending.emplace_back(key, value->whole);
                return QString("the %1 keeps its value %2")
                    .arg(key.startsWith("Degr") ? "degrader" : "target",
                         QuotedValue(value->shown.constData()));
            }
        }
        return "the current value is kept";
    }
    const QString block = QuotedValue(r.block->name ? r.block->name : "");
    if (ReadingSection) {
        const auto before = r.blocks.constFind(ReplacedValues::Id(r.block));
        if (before != r.blocks.cend()) {
            const auto value = before->constFind(ReplacedValues::Part(*ReadingSection) + '/' + key);
            if (value != before->cend()) {
                r.pending.emplace_back(key, value->whole);
                return QString("block \"%1\" keeps its value %2")
                    .arg(block, QuotedValue(value->shown.constData()));
            }
        }
        QByteArray line;
        for (const KeyEntry &e : ReadingSection->entries)
            if (e.key && key == e.key && e.variable && FormatKeyLine(e, line) == 1)
                return QString("block \"%1\", new in the set-up, takes %2")
                    .arg(block, QuotedValue(KeyLineValue(line).constData()));
    }
    return QString("block \"%1\" keeps the value it has").arg(block);
}

// Gives the refused keys of the section just read their values of before.
void TakeReplacedValues(KeySection &section)
{
    std::vector<std::pair<QByteArray, QByteArray>> pending;
    pending.swap(Replaced->pending);
    const int version = VersionNumber(ProgramVersion).Packed(); // written by this program
    for (const auto &p : pending)
        for (KeyEntry &e : section.entries)
            if (e.key && p.first == e.key) {
                RestoreKeyValue(e, p.second.constData(), version);
                break;
            }
    Replaced->pending.clear();
}

int ReadKeySections(ProjectText &file, int version)
{
    FileVersion = version;
    // Sections added while reading (high-order lines) are read in the same pass.
    for (size_t s = 0; s < KeySections.size(); ++s) {
        const int role = KeySections[s].role;
        if (role == 5 || role == 6) {
            if (file.Find(KeySections[s].name) != 1) continue;
            KeyEntry &e = KeySections[s].entries[0];
            BLOCK_Wedge *w = static_cast<BLOCK_Wedge *>(static_cast<BLOCK *>(e.variable));
            const bool custom = role == 6;
            const bool present = custom ? bool(w->CustomProfile) : bool(w->CurvedProfile);
            if (present && (custom ? w->CustomInternal : w->CurvedInternal) == 1) {
                if (custom)
                    ReadCustomShapeSection(*w, &file);
                else
                    ReadCurvedProfileSection(*w, &file);
            }
            continue;
        }
        if (role == 0 && ConfigurationMode == 1) continue;
        if (role > 1) return role;
        if (file.Find(KeySections[s].name) != 1) continue;
        KeySection section = std::move(KeySections[s]);
        KeySections[s] = KeySection{section.name, section.role, {}};
        ReadingSection = &section;
        ReadSectionLines(file, section, int(s));
        ReadingSection = nullptr;
        if (Replaced && !Replaced->pending.empty()) TakeReplacedValues(section);
        KeySections[s] = std::move(section);
    }
    return 1;
}

void ReadUserDiffCSSections(ProjectText &file)
{
    CrossSectionList *l = UserCrossSections;
    for (int k = 0; l && k < UserDiffCSCount && k < 10000; ++k) {
        if (file.Find(QString::asprintf("DiffCS%04d", k)) != 1) continue;
        QByteArray lines[5];
        bool ok = true;
        for (QByteArray &line : lines) {
            if (!file.ReadLine(line) || line.indexOf('=') < 0) {
                ok = false;
                break;
            }
            line = line.mid(line.indexOf('=') + 1);
        }
        if (!ok) continue;
        const int index = lines[0].trimmed().toInt();
        const int n = lines[4].trimmed().toInt();
        if (index < 0 || index >= l->count || n <= 1 || n > DiffCS::MaxPoints) continue;
        DiffCS d;
        d.SetFileName(lines[1].trimmed().constData());
        d.SetComment(lines[2].constData());
        const QList<QByteArray> ex = lines[3].simplified().split(' ');
        if (ex.size() >= 2) {
            const double a = ex[0].toDouble(), b = ex[1].toDouble();
            if (std::isfinite(a) && std::isfinite(b)) {
                d.extra[0] = a;
                d.extra[1] = b;
            }
        }
        d.dOmega = new distribution2(0, 180, n - 1, "dCS/dOmega", "mb/sr");
        for (int p = 0; p < n; ++p) {
            QByteArray line;
            if (!file.ReadLine(line)) break;
            const QList<QByteArray> t = line.simplified().split(' ');
            if (t.size() < 2) continue;
            const double angle = t[0].toDouble(), value = t[1].toDouble();
            if (!(angle >= 0 && angle <= 180 && value >= 0 && std::isfinite(value))) continue;
            d.dOmega->x[p] = angle;
            d.dOmega->values[p] = value;
        }
        l->SetDiffCS(index, &d);
    }
}

void RebuildChain(const QString &letters, BLOCK *after, std::vector<BLOCK *> *made)
{
    for (QChar c : letters) {
        const char letter = c.toLatin1();
        const char *at = letter ? std::strchr(BLOCK::KindLetters, letter) : nullptr;
        // The fixed target and stripper head every chain: their letters make no block.
        if (!at || at - BLOCK::KindLetters < BLOCK::Wedge) continue;
        BLOCK *b = MakeBlock(int(at - BLOCK::KindLetters), nullptr, after);
        if (!b) continue;
        if (after) after = b;
        if (made) made->push_back(b);
    }
}

// The current beam and target become those of the abrasion-fission classes.
void StoreAbrasionFissionBeam()
{
    if (AbrasionFission && AbrasionFission->currentBeam) AbrasionFission->currentBeam->Store();
}

void ReadBlock(ProjectText &file, BLOCK *b, const BLOCK *from, int version)
{
    BindBlockKeyTables(b, from, 0);
    ReadKeySections(file, version);
    ReleaseKeySections();
}
} // namespace

namespace {
QString DeviceFileName(QIODevice &file)
{
    const QFile *named = qobject_cast<QFile *>(&file);
    return named ? named->fileName() : QString();
}
} // namespace

void ReleaseBlocksAfterStripper()
{
    if (MCgates)
        for (int i = 0; i < MCgateCount; ++i) {
            MClocation &l = MCgates[i].location;
            l.BP = l.TOFstart = l.TOFstop = StripperBlock;
        }
    while (StripperBlock && StripperBlock->next) delete StripperBlock->next;
}

int ReadProjectFile(QIODevice &file, int mode, int version, int showProgress)
{
    // A file whose blocks do not match what it declares changes nothing (the
    // menu's commands also refuse one without a section every saved file
    // holds: ProjectFileProblem).
    if (!DeclaredBlocksProblem(file).isEmpty()) return -2;
    const FileValueScope checks(DeviceFileName(file));
    ProjectWindow().CloseMonteCarloDialog();
    // The abrasion-fission classes about to be read replace the current ones,
    // which become the restore point (with the mechanism still in force).
    if (mode == 0 && AbrasionFission) AbrasionFission->SaveForCancel(OptionsRecord);
    const int32_t secondaryPoints = SecondaryReactionPoints;
    CalculationsSectionIndex = -1;
    ConfigurationMode = mode;
    NumberOfBlocks = 0;
    KeyAccessWord = "Read";
    ResultRateSum = 0;
    if (OptionsRecord && OptionsRecord->CheckCfgFiles) CurrentConfigurationName = "???";
    ReplacedValues target;
    if (mode == 0) {
        target = ValuesOfTarget();
        OptionsRecord->Reaction = 0;
        const Compound scratch(14, 0, 0);
        if (TargetBlock) *static_cast<Compound *>(static_cast<BLOCK_Compound *>(TargetBlock)) = scratch;
        if (StripperBlock) *static_cast<Compound *>(static_cast<BLOCK_Compound *>(StripperBlock)) = scratch;
        for (int i = 0; i < 6; ++i) BeamAxisOffset[i] = 0;
        NPsimple = 64;
        NPcharge_states = 32;
        BindingEnergyVV0 = 8.0;
        G_LeonD = 1.0;
        G_LeonA = 1.0;
        ShiftVV0 = 0;
        SecondaryReactions = 0;
        OptionsRecord->Scattering = 0;
        OptionsRecord->DeltaPeak = 0;
        if (OptionsRecord->CheckOptFiles) CurrentOptionsFileName = "???";
        PendingMassMethod[0] = 0;
        PendingMassMethod[1] = 0;
        PendingMassMethod[2] = 2;
        if (UserCrossSections) {
            UserCrossSections->Clear();
            UserCrossSections->SetFileName(nullptr, nullptr);
        }
        UserDiffCSCount = 0;
        OptionsRecord->Symmetry = 1;
        OptionsRecord->Pfaff = 1;
        OptionsRecord->ChargeExchange_Pfaff = 1;
    }
    if (MCgates)
        for (int i = 0; i < MCgateCount; ++i)
            for (McBlockReference &r : MCgates[i].location.references) r.Clear();
    if (BeamEmittance) BeamEmittance->ResetLinks();

    ProjectText text(file);
    {
        Replaced = &target;
        const RefusalOutcome outcome(RefusedBlockValue, nullptr);
        BindProjectKeyTables(0);
        ReadKeySections(text, version);
        ReleaseKeySections();
        Replaced = nullptr;
    }

    if (mode == 0 && MassTables) {
        MassTables->SetPendingMethod(PendingMassMethod[0], PendingMassMethod[1], PendingMassMethod[2]);
        MassTables->ApplyPendingMethod();
    }
    if (TargetBlock) static_cast<BLOCK_Compound *>(TargetBlock)->MainIngredient();
    // The classes read hold for the beam and target read with them.
    if (mode == 0) StoreAbrasionFissionBeam();

    // The chain read gives the gates their blocks again; a value refused in
    // one of its blocks is that of the block it replaces.
    ReplacedValues replaced = ValuesOfChain();
    ReleaseBlocksAfterStripper();

    if (OptionsRecord) {
        const int wanted = OptionsRecord->ChargeStateMode ? NPcharge_states : NPsimple;
        if (wanted != DistributionPointCount) SetDistributionPointCount(wanted);
    }
    if (SecondaryReactionPoints != secondaryPoints) {
        ReleaseSecondaryReactionWork(false);
        InitSecondaryReactionWork(false);
    }

    std::vector<BLOCK *> blocks;
    RebuildChain(BlockStructureText, StripperBlock ? StripperBlock : nullptr, &blocks);
    const bool gauge = showProgress == 1 && blocks.size() >= 9;
    if (gauge) ProjectWindow().ShowGauge("Reading WAVO++ file", int(blocks.size()) + 1);
    ProjectWindow().ShowSchemeView(false);
    int value = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        BLOCK *b = blocks[i];
        if (gauge) {
            ProjectWindow().StepGauge(QString("it remains %1 blocks").arg(int(blocks.size() - i - 1)),
                                      ++value);
            Gui().ProcessEvents(10);
        }
        {
            replaced.block = b;
            Replaced = &replaced;
            const RefusalOutcome outcome(RefusedBlockValue, nullptr);
            ReadBlock(text, b, nullptr, version);
            Replaced = nullptr;
        }
        if (b->kind == BLOCK::Delay) {
            BLOCK_Delay *d = static_cast<BLOCK_Delay *>(b);
            for (EffStruct *r : {&d->TimeRecord, &d->EfficiencyRecord, &d->RateRecord})
                for (EfficiencyTerm &t : r->Terms) {
                    if (t.File.FileName.isEmpty()) continue;
                    const int code = t.File.Load();
                    if (code < 0) {
                        Gui().ShowTitledMessage(
                            MessageKind::Critical, "File Read",
                            QString("%1: %2").arg(QFileInfo(t.File.FileName).fileName(),
                                                  QString::fromLatin1(EfficiencyFile::ErrorText(code))) +
                                (t.File.Problem.isEmpty() ? QString() : "\n" + t.File.Problem),
                            nullptr);
                        t.File.FileName.clear();
                    }
                }
        } else if (b->kind == BLOCK::Drift && version <= 908009) {
            BLOCK_Drift *d = static_cast<BLOCK_Drift *>(b);
            // Only the sub-type number changes: the fields stay as stored
            // (the chain's rebuild recomputes the maps).
            if (d->driftType == 4) {
                d->driftType = 3;
            } else if (d->driftType == 3) {
                d->driftType = 2;
                d->SextField = d->QuadField;
                d->QuadField = 0;
                d->SextRadius = d->QuadRadius;
            }
        }
    }
    ProjectWindow().RenewBlocks();
    if (BeamEmittance) BeamEmittance->RepairLinks();
    // The gates' blocks, named by kind letter and ordinal, are found again in the chain read.
    if (MCgates)
        for (int i = 0; i < MCgateCount; ++i) MCgates[i].location.ResolveReferences();

    if (OptionsRecord && OptionsRecord->CrossSection > 5) OptionsRecord->CrossSection = 2;
    if (mode == 0 && UserCrossSections && !UserCrossSections->AttachedInside && UserCrossSections->fileName)
        UserCrossSections->Load();
    if (OptionsRecord) OptionsRecord->Scattering = 0;
    if (ExcitationOptions.ThermaTimeCoef < 1e-20) ExcitationOptions.ThermaTimeCoef *= 1e22;
    if (version <= 1100088 && OptionsRecord) {
        double &coef2 = OptionsRecord->Coef[2];
        double &shift2 = OptionsRecord->Shift[2];
        if (coef2 > 2.93 && coef2 < 2.94) coef2 = 1.0;
        if (shift2 > 0.152 && shift2 < 0.154) shift2 = -1.0;
        if (OptionsRecord->ConvolutionMethod == 2) OptionsRecord->ConvolutionMethod = 1;
    }
    if (mode == 0) {
        KeySections.clear();
        KeySections.push_back({"Calculations", 0, {}});
        CalculationsSectionIndex = 0;
        ReadKeySections(text, version);
        ReleaseKeySections();
        CalculationsSectionIndex = -1;
        if (UserDiffCSCount > 0) ReadUserDiffCSSections(text);
    }
    if (gauge) ProjectWindow().HideGauge();
    if (SchemeSettings && SchemeSettings->SchemeWork) ProjectWindow().ShowSchemeView(true);
    return 1;
}

int AppendBlocksFromFile(QIODevice &file, BLOCK *after, int version)
{
    const FileValueScope checks(DeviceFileName(file));
    CalculationsSectionIndex = 100;
    CrossSectionsSectionIndex = 100;
    ConfigurationMode = 0;
    NumberOfBlocks = 0;
    KeyAccessWord = "Read";
    BlockStructureText.clear();
    ProjectText text(file);
    BindProjectKeyTables(1);
    ReadKeySections(text, version);
    ReleaseKeySections();
    CalculationsSectionIndex = -1;
    CrossSectionsSectionIndex = -1;
    if (BlockStructureText.isEmpty() || BlockStructureText == "NULL") return -1;
    std::vector<BLOCK *> blocks;
    RebuildChain(BlockStructureText, after, &blocks);
    if (blocks.empty()) return -1;
    for (BLOCK *b : blocks) ReadBlock(text, b, blocks.front(), version);
    ProjectWindow().RenewBlocks();
    return 1;
}

int ReadReactionModelFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    // A file without one of the sections every saved project holds (cut
    // short, damaged, or no project) is refused before anything changes.
    const QString problem = ProjectFileProblem(file, 2);
    if (!problem.isEmpty()) {
        Gui().ShowMessage(MessageKind::Warning, "Reaction models",
                          QString("%1 was not read: %2. The settings stay as they were.").arg(path, problem));
        return -2;
    }
    const FileValueScope checks(path);
    ConfigurationMode = 0;
    KeyAccessWord = "Read";
    if (AbrasionFission) AbrasionFission->SaveForCancel(OptionsRecord);
    ProjectText text(file);
    BindProjectKeyTables(2);
    ReadKeySections(text, 7008108);
    ReleaseKeySections();
    StoreAbrasionFissionBeam();
    return 1;
}
