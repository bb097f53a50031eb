#include "files/separator_printout.h"
#include "core/value_quotes.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/value_checks.h"
#include "optics/block.h"
#include "optics/block_apertures.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_matter.h"
#include "optics/block_wedge.h"

#include <QFile>

#include <cstring>
#include <map>
#include <vector>

SeparatorPrintout::SeparatorPrintout()
    : printoutBeam(18, 22, 18, 50, 1000, 0),
      ladderMaterial{Compound(14, 0, 0), Compound(14, 0, 0), Compound(14, 0, 0), Compound(14, 0, 0)},
      wedgeMaterial(14, 0, 0), rfFrequency(-1), seg0Energy(-1), segmentBrho{-777, -777, -777, -777},
      i1Slit{-100, 100}, i2Slit{-150, 150}, fpSlit{-50, 50}
{
}

namespace {

// A line part holds at most this many characters (the line reader's buffer
// of 500 bytes).
constexpr int LinePartLength = 499;

// The searches with a line limit look at no more than this many line parts.
constexpr int LimitedSearchParts = 35;

bool IsNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.';
}

bool IsLineEnd(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}

// The printout's line parts: the first ones, which every search with a line
// limit reads, are kept; a search of the whole file reads the file again from
// its beginning and keeps only the part it found.
class PrintoutLines
{
public:
    explicit PrintoutLines(QFile &file) : file(file)
    {
        QByteArray part;
        while (static_cast<int>(head.size()) < LimitedSearchParts && ReadPart(part)) head.push_back(part);
    }

    // The first part among parts 1 .. limit (all with limit < 0) holding key;
    // -1 when none.
    int Find(const char *key, int limit)
    {
        if (limit >= 0) {
            const int n = std::min<int>(limit, head.size());
            for (int i = 0; i < n; ++i)
                if (std::strstr(head[i].constData(), key)) return i;
            return -1;
        }
        file.seek(0);
        QByteArray part;
        for (int i = 0; ReadPart(part); ++i) {
            if (!std::strstr(part.constData(), key)) continue;
            if (i >= static_cast<int>(head.size())) later[i] = part;
            return i;
        }
        return -1;
    }
    // Whether part i was read; every part within the limited searches' lines
    // that the file has is.
    bool Has(int i) const { return i < static_cast<int>(head.size()) || later.count(i); }
    const QByteArray &Part(int i) const { return i < static_cast<int>(head.size()) ? head[i] : later.at(i); }
    const char *Line(int i) const { return Part(i).constData(); }
    int Length(int i) const { return Part(i).size(); }

private:
    bool ReadPart(QByteArray &part)
    {
        if (file.atEnd()) return false;
        part = file.readLine(LinePartLength + 1);
        if (part.isEmpty()) return false;
        // A NUL inside the file would end the line early for every reader.
        const int nul = part.indexOf('\0');
        if (nul >= 0) part.truncate(nul);
        return true;
    }

    QFile &file;
    std::vector<QByteArray> head;     // each NUL-terminated through QByteArray::constData
    std::map<int, QByteArray> later; // parts found by a whole-file search beyond the head
};

// Every check of a fixed column: a value that starts before the column and
// goes on into it would be read without its first characters.
class ColumnGuard
{
public:
    bool Crosses(const PrintoutLines &lines, int index, const char *position)
    {
        if (failed) return true;
        const char *line = lines.Line(index);
        if (!position || position <= line || position - line >= lines.Length(index)) return false;
        if (IsNumberCharacter(position[-1]) && (IsNumberCharacter(position[0]) || position[0] == '-'))
            Refuse(lines, index, position);
        return failed;
    }
    void Refuse(const PrintoutLines &lines, int index, const char *position)
    {
        failed = true;
        lineNumber = index + 1;
        text = QString::fromUtf8(lines.Line(index)).trimmed();
        column = static_cast<int>(position - lines.Line(index)) + 1;
    }
    bool failed = false;
    int lineNumber = 0;
    int column = 0;
    QString text;
};

// One number of the printout at position: a token that is no finite number
// (a word, "nan", "inf") leaves value as it was, the reader's "missing", and
// is named in the file's warning. Returns the position after the token (null
// at the end of the line, as ReadDoubleToken).
const char *ReadValue(double &value, const char *position, const PrintoutLines &lines, int index)
{
    if (!position) return nullptr;
    double x = 0;
    const char *p = position;
    const TokenNumber read = ReadNumberToken(p, x);
    if (read == TokenNumber::Read)
        value = x;
    else if (read == TokenNumber::Refused)
        RefuseLine(index + 1, lines.Part(index), "a value there is no number and is skipped");
    return p;
}

// Position in the line right after the first occurrence of key.
const char *After(const char *line, const char *key)
{
    const char *p = std::strstr(line, key);
    return p ? p + std::strlen(key) : nullptr;
}

// Position column (0-based) of the line, or null when the line is shorter.
const char *AtColumn(const PrintoutLines &lines, int index, int column)
{
    return lines.Length(index) > column ? lines.Line(index) + column : nullptr;
}

// The Z of an element symbol; unknown symbols give hydrogen.
int ZOfSymbol(const char *symbol)
{
    char buffer[16];
    std::strncpy(buffer, symbol, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    Celement element;
    element.SetFromText(buffer);
    return element.Z;
}

void ReadBeam(PrintoutLines &lines, SeparatorPrintout &p, ColumnGuard &guard)
{
    const int i = lines.Find("Beam:", 6);
    if (i < 0) return;
    const char *line = lines.Line(i);
    int32_t A = -777;
    const char *position = ReadIntToken(A, After(line, "Beam:"));
    char symbol[8] = {0};
    if (position) ReadWordToken(symbol, position, 3);
    const int Z = ZOfSymbol(symbol);
    const int N = A == -777 || A < Z ? -1 : A - Z;
    Cproj &beam = p.printoutBeam;
    beam.natural = N < 0;
    const char *marker = std::strstr(line, "(R730)");
    if (!marker) {
        beam.Set(Z, N, -1);
        beam.energy = -1;
        return;
    }
    int32_t q = -777;
    const char *end = ReadIntToken(q, marker + 5);
    if (end && !IsLineEnd(end[1])) {
        // The energy column starts two characters after the charge: a digit
        // there belongs to an energy shifted out of its column.
        if (IsNumberCharacter(end[1])) {
            guard.Refuse(lines, i, end + 1);
            return;
        }
        double E = -777;
        const char *afterEnergy = ReadValue(E, end + 2, lines, i);
        beam.Set(Z, N, q);
        if (afterEnergy && NextToken(afterEnergy)) beam.energy = E;
        return;
    }
    beam.Set(Z, N, q);
}

void ReadRf(PrintoutLines &lines, SeparatorPrintout &p)
{
    const int i = lines.Find(" RF: ", 6);
    if (i < 0) return;
    double f = -777;
    ReadValue(f, After(lines.Line(i), " RF: "), lines, i);
    p.rfFrequency = f;
}

void ReadTitlesAndSegmentZero(const PrintoutLines &lines, SeparatorPrintout &p)
{
    for (int i = 0; i < 10 && lines.Has(i); ++i) {
        const char *line = lines.Line(i);
        if (const char *after = After(line, "Seg 0: ")) {
            // Without a rigidity above zero the energy stays "none".
            double B0 = -777;
            ReadValue(B0, after - 1, lines, i);
            const int q = p.printoutBeam.q;
            if (B0 > 0) p.seg0Energy = EnergyFromBrho(B0, p.printoutBeam.IonMass(q), q);
            return;
        }
        if (i < 3) {
            QByteArray text(line);
            while (!text.isEmpty() && (text.endsWith('\n') || text.endsWith('\r'))) text.chop(1);
            p.titles[i] = QString::fromUtf8(text);
        }
    }
}

void ReadMaterial(PrintoutLines &lines, const char *key, Compound &material, ColumnGuard &guard)
{
    material.SetThickness(0, 3);
    const int i = lines.Find(key, 30);
    if (i < 0) return;
    const char *line = lines.Line(i);
    const char *after = std::strstr(line, key) + std::strlen(key);
    if (IsLineEnd(*after)) return; // nothing after the key: an empty position
    const char *token = NextToken(after + 1);
    if (!token || std::strncmp(token, "out", 3) == 0) return;
    char symbol[8] = {0};
    ReadWordToken(symbol, token, 3);
    // The symbol occupies a field of three characters.
    const char *field = token + 3;
    if (field - line >= lines.Length(i)) return;
    if (guard.Crosses(lines, i, field)) return;
    double t = -777;
    ReadValue(t, field, lines, i);
    if (t > 0) material = Compound(ZOfSymbol(symbol), t, 3);
}

void ReadSegments(PrintoutLines &lines, SeparatorPrintout &p, ColumnGuard &guard)
{
    const int i = lines.Find("Seg 1: ", 12);
    if (i < 0) return;
    double b = -777;
    ReadValue(b, After(lines.Line(i), "Seg 1:"), lines, i);
    p.segmentBrho[0] = b;
    for (int k = 1; k < 4 && lines.Has(i + k); ++k) {
        // Only a segment line ("Seg ") gives a rigidity, not just any line
        // after "Seg 1: ": in a printout of fewer segments the next line's
        // seventh character on is some other value, which would be applied
        // as this segment's rigidity.
        const char *column = std::strstr(lines.Line(i + k), "Seg ") ? AtColumn(lines, i + k, 6) : nullptr;
        if (!column) continue;
        if (guard.Crosses(lines, i + k, column)) return;
        double v = -777;
        ReadValue(v, column, lines, i + k);
        p.segmentBrho[k] = v;
    }
}

void ReadSlits(PrintoutLines &lines, SeparatorPrintout &p)
{
    const int i1 = lines.Find("Z037L", 30);
    if (i1 >= 0) {
        const char *line = lines.Line(i1);
        if (const char *after = After(line, "Z037L,R:")) {
            const char *end = ReadValue(p.i1Slit[0], after, lines, i1);
            if (end) ReadValue(p.i1Slit[1], end, lines, i1);
        } else if (const char *after = After(line, "Z037L-R [mm]:")) {
            const char *end = ReadValue(p.i1Slit[0], after, lines, i1);
            if (end)
                if (const char *right = After(line, "Z037R-R [mm]:")) ReadValue(p.i1Slit[1], right, lines, i1);
        }
    }
    // A value after the I2 keys, unless the position is "out".
    auto slitValue = [&lines](const char *key, double &value) {
        value = -777;
        const int i = lines.Find(key, 30);
        if (i < 0) return;
        const char *token = NextToken(After(lines.Line(i), key));
        if (!token || std::strncmp(token, "out", 3) == 0) return;
        ReadValue(value, token, lines, i);
    };
    double v, w;
    slitValue("Z057MS:", v);
    if (v > 0) {
        p.i2Slit[0] = -29.56 * v;
        p.i2Slit[1] = 29.56 * v;
    }
    slitValue("Z061MS:", w);
    if (w > 0) {
        p.i2Slit[0] = std::max(p.i2Slit[0], -29.56 * w);
        p.i2Slit[1] = std::min(p.i2Slit[1], 29.56 * w);
    }
    const char *fpKey = "Z104 XC,G;YC,G:";
    const int f = lines.Find(fpKey, 35);
    if (f >= 0) {
        const char *after = After(lines.Line(f), fpKey);
        if (!IsLineEnd(*after)) {
            double x = -777, g = -777;
            const char *end = ReadValue(x, after + 1, lines, f);
            if (end) {
                ReadValue(g, end, lines, f);
                if (g > 0) {
                    p.fpSlit[0] = x - g / 2;
                    p.fpSlit[1] = x + g / 2;
                }
            }
        }
    }
}

// Printout values of one multipole block, committed only after the whole
// file was read without a refusal.
struct MultipoleValues
{
    BLOCK_Drift *block;
    double quadField = -777;
    double quadFactor = 1;
    double sextField = -777;
};

void ReadMultipoles(PrintoutLines &lines, SeparatorPrintout &p, std::vector<MultipoleValues> &values,
                    ColumnGuard &guard)
{
    p.quadCount = p.quadFound = p.sextFound = 0;
    if (!StripperBlock) return;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        auto *drift = dynamic_cast<BLOCK_Drift *>(b);
        if (!drift || b->kind != BLOCK::Drift || drift->Mode() != BLOCK_Drift::Multipole) continue;
        ++p.quadCount;
        MultipoleValues v{drift};
        const QByteArray key = PrintoutQuadKey(b->name);
        const int i = key.isEmpty() ? -1 : lines.Find(key.constData(), -1);
        if (i >= 0) {
            const char *column = AtColumn(lines, i, 17);
            if (column) {
                if (guard.Crosses(lines, i, column)) return;
                const char *end = ReadValue(v.quadField, column, lines, i);
                if (end && NextToken(end)) ReadValue(v.quadFactor, end, lines, i);
            }
            ++p.quadFound;
            const QByteArray sextKey = PrintoutSextKey(key);
            const int s = lines.Find(sextKey.constData(), -1);
            if (s >= 0) {
                const char *sextColumn = AtColumn(lines, s, 17);
                if (sextColumn && guard.Crosses(lines, s, sextColumn)) return;
                v.sextField = 0;
                if (sextColumn) ReadValue(v.sextField, sextColumn, lines, s);
                ++p.sextFound;
            }
        }
        values.push_back(v);
    }
}

} // namespace

QByteArray PrintoutQuadKey(const char *blockName)
{
    QByteArray key(blockName ? blockName : "");
    if (key.startsWith('Q')) key[0] = 'Z';
    return key;
}

QByteArray PrintoutSextKey(const QByteArray &quadKey)
{
    if (quadKey.size() < 4) return quadKey;
    return quadKey.left(4) + "SX";
}

PrintoutReadResult ReadSeparatorPrintout(const QString &path, SeparatorPrintout &printout, QString *message)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return PrintoutReadResult::NotOpened;
    PrintoutLines lines(file);

    // Values that are no numbers are skipped and named in one warning.
    FileValueScope scope(path);
    SeparatorPrintout p(printout);
    // Reset before the items are read.
    p.printoutBeam.natural = true;
    p.printoutBeam.Set(14, -1, -1);
    p.rfFrequency = -1;
    p.seg0Energy = -1;
    ColumnGuard guard;
    ReadBeam(lines, p, guard);
    ReadRf(lines, p);
    ReadTitlesAndSegmentZero(lines, p);
    const char *ladderKeys[4] = {"Z013TL", "Z014TL", "Z015TL", "Z016TL"};
    for (int k = 0; k < 4; ++k) ReadMaterial(lines, ladderKeys[k], p.ladderMaterial[k], guard);
    ReadMaterial(lines, "Z059TL", p.wedgeMaterial, guard);
    for (double &b : p.segmentBrho) b = -777;
    ReadSegments(lines, p, guard);
    std::vector<MultipoleValues> multipoles;
    ReadMultipoles(lines, p, multipoles, guard);
    p.i1Slit[0] = -100, p.i1Slit[1] = 100;
    p.i2Slit[0] = -150, p.i2Slit[1] = 150;
    p.fpSlit[0] = -50, p.fpSlit[1] = 50;
    ReadSlits(lines, p);
    if (guard.failed) {
        if (message)
            *message = QString("Printout line %1: the value at column %2 runs across the edge of its column "
                               "(\"%3\"); it would be read without its first digits. Nothing was read.")
                           .arg(guard.lineNumber)
                           .arg(guard.column)
                           .arg(QuotedValue(guard.text));
        return PrintoutReadResult::Refused;
    }
    printout = p;
    for (const MultipoleValues &v : multipoles) {
        v.block->printoutQuadField = v.quadField;
        v.block->printoutQuadFactor = v.quadFactor;
        v.block->printoutSextField = v.sextField;
    }
    return PrintoutReadResult::Read;
}

namespace {

// The first enabled block of the kind after the stripper named one of the
// names; null when none.
BLOCK *FindNamedAfterStripper(int kind, std::initializer_list<const char *> names)
{
    if (!StripperBlock) return nullptr;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        if (b->kind != kind || !b->name) continue;
        for (const char *n : names)
            if (std::strcmp(b->name, n) == 0) return b;
    }
    return nullptr;
}

void OpenSlits(std::initializer_list<const char *> names, const double edges[2])
{
    BLOCK *b = FindNamedAfterStripper(BLOCK::Drift, names);
    if (!b) return;
    SlitInterval &s = b->ApertureX.Slits;
    s.Use = 1;
    s.SetSymmetric(false, 1);
    if (s.LowerLimit > edges[0]) s.SetLowerLimit(edges[0], 1);
    if (s.UpperLimit < edges[1]) s.SetUpperLimit(edges[1], 0);
    s.SetMinusEdge(edges[0], 1);
    s.SetPlusEdge(edges[1], 0);
}

void SetDipoleBrho(const char *name, double brho)
{
    if (!(brho > 0)) return; // missing in the printout
    if (auto *d = dynamic_cast<BLOCK_D *>(FindNamedAfterStripper(BLOCK::Dipole, {name}))) d->SetBrho(brho);
}

} // namespace

void ApplyPrintoutItems(const SeparatorPrintout &p, uint32_t mask)
{
    for (int item = 1; item <= 15; ++item) {
        if (!PrintoutItemOn(mask, item)) continue;
        switch (item) {
        case PrintoutBeamItem:
            if (Projectile) {
                // A beam line without an energy keeps the projectile's energy:
                // the printout's -1 for "none" taken as the beam's energy would
                // give a beam of negative kinetic energy, whose velocity,
                // rigidities and rates are no numbers.
                const double energy = Projectile->energy;
                *Projectile = p.printoutBeam;
                if (!(p.printoutBeam.energy > 0)) Projectile->energy = energy;
            }
            break;
        // The energies and the RF frequency the printout lacks (-1) are not
        // applied, for the same reason (an RF frequency of -1 gives a negative
        // bunch period).
        case PrintoutTitleEnergyItem:
            if (Projectile && p.printoutBeam.energy > 0) Projectile->energy = p.printoutBeam.energy;
            break;
        case PrintoutSegmentEnergyItem:
            if (Projectile && p.seg0Energy > 0) Projectile->energy = p.seg0Energy;
            break;
        case PrintoutRfItem:
            if (Projectile && p.rfFrequency > 0) Projectile->rfFrequency = p.rfFrequency;
            break;
        case PrintoutLadderFirstItem:
        case PrintoutLadderFirstItem + 1:
        case PrintoutLadderFirstItem + 2:
        case PrintoutLadderFirstItem + 3:
            if (TargetBlock && TargetBlock->material)
                *TargetBlock->material = p.ladderMaterial[item - PrintoutLadderFirstItem];
            break;
        case PrintoutWedgeItem:
            if (auto *w = dynamic_cast<BLOCK_Wedge *>(FindNamedAfterStripper(BLOCK::Wedge, {"Wedge", "I2_wedge"}))) {
                static_cast<Compound &>(*w) = p.wedgeMaterial;
                // The wedge's profile follows its new thickness.
                w->SetThickness(p.wedgeMaterial.Thickness(3), 3);
            }
            break;
        case PrintoutDipoleItem:
            SetDipoleBrho("tuning12", p.segmentBrho[0]);
            SetDipoleBrho("D1", p.segmentBrho[0]);
            SetDipoleBrho("D2", p.segmentBrho[1]);
            SetDipoleBrho("tuning34", p.segmentBrho[2]);
            SetDipoleBrho("D3", p.segmentBrho[2]);
            SetDipoleBrho("D4", p.segmentBrho[3]);
            break;
        case PrintoutI1SlitItem:
            OpenSlits({"I1_slits", "Image1(037)"}, p.i1Slit);
            break;
        case PrintoutI2SlitItem:
            OpenSlits({"I2_slits", "Image2(059)"}, p.i2Slit);
            break;
        case PrintoutFpSlitItem:
            OpenSlits({"FP_slits", "Image4(105)"}, p.fpSlit);
            break;
        default:
            break;
        }
    }
}

void ApplyPrintoutMultipoles(uint32_t mask, bool useFudge, bool useManual, double manualFactor)
{
    if (!StripperBlock) return;
    const bool quads = PrintoutItemOn(mask, PrintoutQuadrupoleItem);
    const bool sexts = PrintoutItemOn(mask, PrintoutSextupoleItem);
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        auto *drift = dynamic_cast<BLOCK_Drift *>(b);
        if (!drift || b->kind != BLOCK::Drift || drift->Mode() != BLOCK_Drift::Multipole) continue;
        if (quads && drift->printoutQuadField != -777) {
            double field = drift->printoutQuadField;
            if (useFudge && drift->printoutQuadFactor > 0.1) field /= drift->printoutQuadFactor;
            if (useManual && manualFactor > 0.1 && manualFactor < 10) field *= manualFactor;
            drift->QuadField = field;
            drift->CalcMatrix(true);
        }
        if (sexts) {
            if (drift->printoutSextField != -777) {
                drift->SextField = drift->printoutSextField;
                drift->CalcMatrix(true);
            } else {
                drift->SextField = 0;
            }
        }
    }
}

void SaveQuadFieldsToScratch()
{
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) {
        if (b->kind == BLOCK::FaradayCup) break;
        auto *drift = dynamic_cast<BLOCK_Drift *>(b);
        if (drift && drift->Mode() == BLOCK_Drift::Multipole && (b->category == 2 || b->category == 3))
            drift->scratchQuadField = drift->QuadField;
    }
}
