#include "core/nucleardata/nuclide_database.h"

#include "core/distributions/paths.h"

#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include <QDir>

#include <cstdlib>
#include <cstring>

DBaseFile *NuclideDataBase = nullptr;
DBaseFile *IsomerDataBase = nullptr;
double LastStableAbundance = -777;
bool HalfLifePrivateFlag = false;

const HalfLifeUnit HalfLifeUnitTable[HalfLifeUnitCount] = {
    {"ys", 1e-24},  {"zs", 1e-21},    {"as", 1e-18},    {"fs", 1e-15},    {"ps", 1e-12},    {"ns", 1e-9},
    {"us", 1e-6},   {"ms", 1e-3},     {"sec", 1},       {"m", 60},        {"h", 3600},      {"d", 86400},
    {"y", 3.154e7}, {"ky", 3.154e10}, {"My", 3.154e13}, {"Gy", 3.154e16}, {"Ty", 3.154e19}, {"Py", 3.154e22},
    {"stable", 0},  {"unbound", 0},   {"unknown", 0},   {"private", 0}};

namespace {

enum { UnitStable = 18, UnitUnbound = 19, UnitUnknown = 20, UnitPrivate = 21 };

// Field buffers hold any field (at most 255 bytes) and its terminating zero.
struct FieldText
{
    char text[260];
};

FieldText Field(const DBaseFile &t, int i)
{
    FieldText f;
    t.GetField(i, f.text);
    return f;
}

// A value field read as a number; false when missing.
bool NumberField(const DBaseFile &t, int i, double &value)
{
    const FieldText f = Field(t, i);
    if (IsMissingDataBaseText(f.text)) return false;
    value = std::atof(f.text);
    return true;
}

bool IsOpen(const DBaseFile *t)
{
    return t && t->state != 0 && t->file;
}

} // namespace

int FindHalfLifeUnit(const char *text)
{
    char unit[260];
    size_t k = 0;
    for (const char *c = text; *c && k + 1 < sizeof unit; ++c)
        if (*c != ' ') unit[k++] = *c;
    unit[k] = 0;
    for (int i = 0; i < HalfLifeUnitCount; ++i)
        if (std::strcmp(unit, HalfLifeUnitTable[i].name) == 0) return i;
    return -1;
}

bool IsMissingDataBaseText(const char *text)
{
    while (*text == ' ') ++text;
    return *text == '*' || std::strncmp(text, "Absent!", 7) == 0;
}

QString ConfigFilePath(const QString &name)
{
    if (name.startsWith('/') || name.contains(':') || name.startsWith("//")) return name;
    return QDir(WorkDir).filePath("wavocfg/" + name);
}

int OpenNuclideDataBase(const QString &path)
{
    if (!NuclideDataBase) NuclideDataBase = new DBaseFile;
    NuclideDataBase->Close();
    NuclideDataBase->path = path.isEmpty() ? ConfigFilePath("wavo2016.dbf") : path;
    const int code = NuclideDataBase->Open();
    if (code != DBaseOk)
        Gui().ShowMessage(MessageKind::Critical, QString("Error! [code=%1]").arg(code),
                          "File is wrong or absent!\n" + NuclideDataBase->path);
    return code;
}

int (*IsomerListRebuilder)() = nullptr;

void ReopenIsomerDatabase(QObject *parent)
{
    if (!IsomerDataBase) IsomerDataBase = new DBaseFile;
    if (IsomerDataBase->state != 0) IsomerDataBase->Close();
    const QString setting = IsomerDatabaseFile;
    // The file opened is the one the setting names (a name chosen in the
    // mechanism dialog takes effect at once), not always wavocfg/isomer.dbf.
    IsomerDataBase->path = ConfigFilePath(setting);
    const QString title = FileNameOfPath(setting, 0);
    const int code = IsomerDataBase->Open();
    if (code != DBaseOk) {
        // The title names the file; the program goes on without isomers.
        Gui().ShowTitledMessage(MessageKind::Warning, title,
                                QString::asprintf("Isomer database error!\n [code=%d]", code), parent);
    } else if (IsomerDataBase->fieldCount != 21) {
        Gui().ShowTitledMessage(MessageKind::Warning, title, "Wrong database structure!", parent);
        IsomerDataBase->Close();
    }
    // The isomers of the calculated nuclei follow the table now open (or none).
    if (IsomerListRebuilder) IsomerListRebuilder();
}

void CloseNuclearDataBases()
{
    for (DBaseFile **t : {&NuclideDataBase, &IsomerDataBase}) {
        if (*t && (*t)->state != 0) (*t)->Close();
        delete *t;
        *t = nullptr;
    }
}

// A halving search that starts wherever the table stands: the first step is
// the smallest power of two that, halved down to 1, reaches every record in
// the search direction.
QString GroundStateSpinParity(int Z, int N)
{
    constexpr int SpinParityField = 23;
    if (Z < 0 || N < 0 || !Celement(Z, N).FindInNuclideDataBase()) return QString();
    return NuclideDataBase->FieldText(SpinParityField, false);
}

bool Celement::FindInNuclideDataBase() const
{
    // A table not open (or not made) has no record to read (a null or closed
    // file would be read), and an empty one no key to compare: not found.
    if (Z > 129 || !IsOpen(NuclideDataBase)) return false;
    DBaseFile &t = *NuclideDataBase;
    const long n = long(t.recordCount);
    if (n == 0) return false;
    const long k = 1000L * Z + N;
    long c = long(t.currentRecord);
    // With no current record the buffer holds no record's key, and steps
    // measured from record 0 would reach only record 1: every other nucleus
    // would be reported missing. The search starts from record 1 instead.
    if (c < 1 || c > n) {
        if (t.GoToRecord(1) != DBaseOk) return false;
        c = 1;
    }
    long v = long(t.CurrentKey());
    if (v == k) return true;
    int direction = k < v ? -1 : 1;
    const long d = direction < 0 ? c - 1 : n - c;
    long s = 1;
    while (s < (d + 2) / 2) s *= 2;
    for (;;) {
        long p = c + direction * s;
        if (p < 1) p = 1;
        if (p > n) p = n;
        if (t.GoToRecord(uint32_t(p)) != DBaseOk) return false;
        v = long(t.CurrentKey());
        if (v == k) return true;
        direction = k < v ? -1 : 1;
        c = p;
        if (s == 1) return false;
        s /= 2;
    }
}

double Celement::DataBaseHalfLife(double *error, char *text) const
{
    if (error) *error = -777;
    HalfLifePrivateFlag = false;
    LastStableAbundance = -777;
    // The note is handed back only for a private half-life: an empty text
    // otherwise, so that a caller never shows the note of an earlier nucleus.
    if (text) text[0] = 0;
    if (!FindInNuclideDataBase()) return -777;
    const DBaseFile &t = *NuclideDataBase;
    const FieldText value = Field(t, 13);
    const int unit = FindHalfLifeUnit(Field(t, 14).text);
    if (unit < 0) return -777;
    switch (unit) {
    case UnitPrivate:
        HalfLifePrivateFlag = true;
        if (text) std::strcpy(text, value.text[0] ? value.text + 1 : value.text);
        return -777;
    case UnitStable: {
        // Stable whatever the abundance field holds: a missing abundance
        // reads as 0 like any other text that is no number.
        const double abundance = std::atof(value.text);
        if (abundance < 0) {
            if (error) *error = 0;
            return 0;
        }
        LastStableAbundance = abundance;
        return 1e20;
    }
    case UnitUnbound:
    case UnitUnknown:
        return -777;
    default:
        break;
    }
    if (IsMissingDataBaseText(value.text)) return -777;
    const double factor = HalfLifeUnitTable[unit].seconds;
    const double v = std::atof(value.text);
    if (v == 0) return -777;
    double e;
    if (error && NumberField(t, 15, e)) *error = e * factor;
    return v * factor;
}

double Celement::DataBaseValue(int type, double *error) const
{
    if (error) *error = -777;
    if (type == 7) return DataBaseHalfLife(error);
    struct Fields
    {
        int value, error;
    };
    Fields f;
    switch (type) {
    case 0:
        f = {11, 21};
        break;
    case 1:
        f = {8, 18};
        break;
    case 2:
        f = {12, 22};
        break;
    case 3:
        f = {9, 19};
        break;
    case 4:
        f = {10, 20};
        break;
    case 5:
        f = {7, 17};
        break;
    case 8:
        f = {5, 16};
        break;
    case 9:
        f = {6, 16};
        break;
    case 10:
        f = {6, 0};
        break;
    default:
        return -777;
    }
    if (!FindInNuclideDataBase()) return -777;
    const DBaseFile &t = *NuclideDataBase;
    double value;
    if (!NumberField(t, f.value, value)) return -777;
    if (type == 10) {
        // A nucleus whose mass number is not set (0) has no value per
        // nucleon: the quotient would be infinite.
        if (A < 1) return -777;
        return value / A;
    }
    double e;
    if (error && NumberField(t, f.error, e)) *error = e;
    return value;
}

// The group of isomer records of this nucleus: a halving search from one end
// of the table for the first key at or above A*1000000 + Z*10000, then the
// records up to level 9998 counted.
int Celement::FindIsomers(int &position) const
{
    // A table not open has no record to read, an empty one no group: none.
    if (!IsOpen(IsomerDataBase)) return -1;
    DBaseFile &t = *IsomerDataBase;
    const long n = long(t.recordCount);
    if (n == 0) return -1;
    const uint32_t b = uint32_t(A) * 1000000u + uint32_t(Z) * 10000u;
    long r = long(t.currentRecord);
    // With no current record (a table just opened) the buffer holds no key:
    // the search starts from record 1, as for the nuclide table.
    if (r < 1 || r > n) {
        if (t.GoToRecord(1) != DBaseOk) return -7;
        r = 1;
    }
    const uint32_t v = t.CurrentKey();
    int direction;
    long half;
    if (v < b) {
        direction = 1;
        half = (n - r + 1) / 2;
    } else {
        direction = -1;
        half = (r + 1) / 2;
    }
    long d = 2;
    if (half > 1) {
        long p2 = 1;
        while (p2 < half) p2 *= 2;
        d = 2 * p2;
    }
    // The record the table stands on is known too: without it a search that
    // starts just below the group and probes only keys above it would take the
    // group to start at record 1.
    long lastBelow = 0, lastAtOrAbove = 0;
    uint32_t keptKey = 0;
    if (v < b) {
        lastBelow = r;
    } else {
        lastAtOrAbove = r;
        keptKey = v;
    }
    long current = r;
    for (;;) {
        long p = current + direction * d;
        if (p < 1) p = 1;
        if (p > n) p = n;
        if (t.GoToRecord(uint32_t(p)) != DBaseOk) return -7;
        const uint32_t key = t.CurrentKey();
        if (key < b) {
            lastBelow = p;
            direction = 1;
        } else {
            lastAtOrAbove = p;
            keptKey = key;
            direction = -1;
        }
        current = p;
        if (d == 1) break;
        d /= 2;
    }
    if (lastAtOrAbove == 0 || keptKey > b + 9999) return -1;
    const long s = std::min(lastBelow + 1, lastAtOrAbove);

    int m = 1;
    for (long i = s + 1; i <= n; ++i) {
        if (t.GoToRecord(uint32_t(i)) != DBaseOk || t.CurrentKey() >= b + 9999) break;
        ++m;
    }
    if (position == -777 && r >= s && r < s + m) position = int(r - s + 1);
    if (position > m) position = 1;
    // A position below 1 names no record of the group: record s + position - 1
    // would be a record of another nucleus, handed back as one of this one.
    if (position < 1 || t.GoToRecord(uint32_t(s + position - 1)) != DBaseOk) return -7;
    return m;
}

int Celement::IsomerCount() const
{
    if (!IsOpen(IsomerDataBase)) return -1;
    if (Z < 0 || Z > 200 || N < 0 || N > 500) return -2;
    int position = 1;
    return FindIsomers(position);
}
