#include "files/compound_dictionary.h"
#include "core/value_quotes.h"

#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace compound_dictionary {

QString FilePath()
{
    return RootFolder + "wavocfg/compound.dat";
}

namespace {

// Writes text into the line buffer from column, clipped at its end.
void Put(QByteArray &buffer, int column, const QByteArray &text)
{
    for (int i = 0; i < text.size() && column + i < LineLimit; ++i) buffer[column + i] = text[i];
}

// The entry text of one line (its line end included), or an empty text
// when the line is no entry.
QByteArray EntryText(const QByteArray &line)
{
    const int first = line.indexOf(',');
    if (first < 0) return {};
    const int second = line.indexOf(',', first + 1);
    if (second < 0) return {};
    const int end = line.indexOf('\n', second + 1);
    if (end < 0) return {};
    QByteArray density = line.mid(second + 1, end - second - 1);
    if (density.endsWith('\r')) density.chop(1);
    QByteArray buffer(LineLimit, ' ');
    // A name longer than its 32 columns is cut there: its tail would stay
    // behind a shorter formula and the pick, which reads the formula columns,
    // would take its letters for further elements (a wrong material).
    Put(buffer, 0, line.left(std::min(first, FormulaColumn)));
    // A formula longer than its 22 columns is cut there: its tail would run
    // into the density columns, and a digit of it left behind the density
    // text would be read as part of the density (a wrong density).
    Put(buffer, FormulaColumn, line.mid(first + 1, std::min(second - first - 1, DensityColumn - FormulaColumn)));
    Put(buffer, DensityColumn, density);
    return buffer.left(std::min(LineLimit, DensityColumn + int(density.size()) + 1));
}

} // namespace

Dictionary Parse(const QByteArray &data)
{
    Dictionary dictionary;
    int group = -1;
    int at = 0;
    while (at < data.size()) {
        // One read of at most 199 characters, up to and with the line end.
        int length = std::min(LineLimit, int(data.size()) - at);
        const int newline = data.indexOf('\n', at);
        if (newline >= 0 && newline - at + 1 < length) length = newline - at + 1;
        const QByteArray line = data.mid(at, length);
        at += length;
        if (line.startsWith('*')) {
            ++group;
            continue;
        }
        if (group < 0 || group >= GroupCount) continue;
        const QByteArray text = EntryText(line);
        if (!text.isEmpty()) dictionary.groups[group] << QString::fromLatin1(text);
    }
    return dictionary;
}

QString EntryFormula(const QString &entry)
{
    return entry.mid(FormulaColumn, FormulaWidth).trimmed();
}

double EntryDensity(const QString &entry)
{
    const QByteArray text = entry.mid(DensityColumn).toLatin1();
    return std::strtod(text.constData(), nullptr);
}

namespace {
// The Z of a chemical symbol (1..118; an upper-case letter and, for two
// letters, a lower-case one); 0 for none.
int SymbolZ(char first, char second)
{
    for (int z = 1; z <= 118; ++z)
        if (ElementSymbols[2 * z] == first && ElementSymbols[2 * z + 1] == second) return z;
    return 0;
}
} // namespace

bool ApplyEntry(Compound &material, const QString &entry, int group, QString *problem)
{
    auto refuse = [problem](const QString &why) {
        if (problem) *problem = why;
        return false;
    };
    const double density = EntryDensity(entry);
    if (!std::isfinite(density) || density < 0 || density > MaxDensity)
        return refuse(QString("the density %1 is not a number from 0 to %2 g/cm3")
                          .arg(entry.mid(DensityColumn).trimmed())
                          .arg(MaxDensity));
    Compound copy(material);
    copy.SetGas(group == GroupCount - 1);
    // The formula columns, as a C text of 21 characters at most: symbols of
    // an upper-case letter and an optional lower-case one, each followed by
    // an optional count (blanks may stand between). The case of the letters
    // splits the symbols, so that CH4 is carbon and hydrogen: read as one
    // two-letter symbol regardless of case, it would give a material of
    // carbon alone (a wrong material). Whatever the formula cannot mean
    // refuses the pick with its reason and leaves the material as it was:
    // an unknown symbol (it would silently become hydrogen), another
    // character where a symbol belongs (Ca(OH)2 skipped character by
    // character would give CaOH), a sixth element (it would be dropped) and
    // no element at all (the old first ingredient would stay under the new
    // density).
    const QByteArray formula = entry.mid(FormulaColumn, FormulaWidth).toLatin1();
    for (int i = 1; i < Compound::SlotCount; ++i) copy.SetIngredientUsed(i, false, true);
    const char *p = formula.constData();
    const int n = formula.size();
    int slot = 0;
    for (int k = 0; k < n;) {
        if (p[k] == ' ') {
            ++k;
            continue;
        }
        if (!std::isupper(static_cast<unsigned char>(p[k])))
            return refuse(QString("the formula \"%1\" has \"%2\" where an element symbol should be")
                              .arg(QuotedValue(formula.constData(), formula.size()))
                              .arg(QChar(p[k])));
        char symbol[3] = {p[k], ' ', 0};
        ++k;
        if (k < n && std::islower(static_cast<unsigned char>(p[k]))) symbol[1] = p[k++];
        const int z = SymbolZ(symbol[0], symbol[1]);
        if (z == 0)
            return refuse(QString("the formula \"%1\" holds \"%2\", which is no element")
                              .arg(QuotedValue(formula.constData(), formula.size()))
                              .arg(QString::fromLatin1(symbol).trimmed()));
        int m = k;
        while (m < n && p[m] == ' ') ++m;
        int atoms = 0;
        while (m < n && std::isdigit(static_cast<unsigned char>(p[m])) && atoms < 100000000)
            atoms = atoms * 10 + (p[m++] - '0');
        k = m;
        if (slot >= Compound::SlotCount)
            return refuse(QString("the formula \"%1\" has more than %2 elements")
                              .arg(QuotedValue(formula.constData(), formula.size()))
                              .arg(Compound::SlotCount));
        copy.SetIngredientUsed(slot, true, true);
        copy.SetIngredientZ(slot, z, true);
        copy.SetIngredientAtoms(slot, atoms > 0 ? atoms : 1, true);
        ++slot;
    }
    if (slot == 0) return refuse("the formula is empty");
    copy.SetDensity(density);
    material = copy;
    return true;
}

} // namespace compound_dictionary
