#include "files/compound_dictionary.h"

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
    Put(buffer, 0, line.left(first));
    Put(buffer, FormulaColumn, line.mid(first + 1, second - first - 1));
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

bool ApplyEntry(Compound &material, const QString &entry, int group)
{
    const double density = EntryDensity(entry);
    if (!std::isfinite(density) || density > MaxDensity) return false;
    Compound copy(material);
    copy.SetGas(group == GroupCount - 1);
    // The formula columns, as a C text of 21 characters at most.
    QByteArray formula = entry.mid(FormulaColumn, FormulaWidth).toLatin1();
    for (int i = 1; i < Compound::SlotCount; ++i) copy.SetIngredientUsed(i, false, true);
    const char *p = formula.constData();
    const int n = formula.size();
    int slot = 0;
    for (int k = 0; k < n && slot < Compound::SlotCount;) {
        if (!std::isalpha(static_cast<unsigned char>(p[k]))) {
            ++k;
            continue;
        }
        char symbol[3] = {p[k], ' ', 0};
        ++k;
        if (k < n && std::isalpha(static_cast<unsigned char>(p[k]))) symbol[1] = p[k++];
        int m = k;
        while (m < n && p[m] == ' ') ++m;
        int atoms = 0;
        while (m < n && std::isdigit(static_cast<unsigned char>(p[m])) && atoms < 100000000)
            atoms = atoms * 10 + (p[m++] - '0');
        copy.SetIngredientUsed(slot, true, true);
        copy.SetIngredientFromText(slot, symbol, true);
        copy.SetIngredientAtoms(slot, atoms > 0 ? atoms : 1, true);
        ++slot;
    }
    copy.SetDensity(density);
    material = copy;
    return true;
}

} // namespace compound_dictionary
