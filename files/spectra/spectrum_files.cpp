#include "files/spectra/spectrum_files.h"

#include "core/value_checks.h"

#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "files/checked_save.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

SpectrumAxes InputSpectrumAxes;
SpectrumHeader InputSpectrumHeader;
double XBinWidth = 1;
double YBinWidth = 1;

const char *const SpectrumMessageTitle = "\"WAVO++\" -  Attention!";

namespace {

const char *const ElementTypeNames[4] = {"word", "long", "float", "double"};
const int ElementSizes[4] = {2, 4, 4, 8};

// Lines are read into a buffer of 200 characters: a longer line goes on in
// the next read.
const int LineBufferSize = 200;

// The largest channel count of a 16-bit grid.
const int MaxChannels = 65535;

void Tell(QObject *dialog, const char *text)
{
    Gui().ShowTitledMessage(MessageKind::Information, SpectrumMessageTitle, text, dialog);
}

// A text file read line by line.
class LineFile
{
public:
    explicit LineFile(const QString &path) : file(path)
    {
        open = file.open(QIODevice::ReadOnly | QIODevice::Text);
    }
    bool IsOpen() const { return open; }
    // The next line (at most 199 characters) into line; false at the end.
    bool Next()
    {
        const qint64 n = file.readLine(line, LineBufferSize);
        if (n < 0) {
            line[0] = '\0';
            return false;
        }
        return true;
    }
    char line[LineBufferSize] = {};

private:
    QFile file;
    bool open = false;
};

// The text of a blank-padded field up to its first blank.
QByteArray FieldText(const char *field, int size)
{
    QByteArray s;
    for (int k = 0; k < size && field[k] != ' ' && field[k] != '\0'; ++k) s += field[k];
    return s;
}

// Copies at most 15 characters of text into a blank-padded field of 16.
void SetField(char *field, const QByteArray &text)
{
    std::memset(field, ' ', 16);
    std::memcpy(field, text.constData(), size_t(std::min<int>(text.size(), 15)));
}

// The quoted text starting at the first '"' at or after p; p moves past the
// closing quote. False when there is no complete quoted text.
bool TakeQuoted(const char *&p, QByteArray &text)
{
    const char *open = std::strchr(p, '"');
    if (!open) return false;
    const char *close = std::strchr(open + 1, '"');
    if (!close) return false;
    text = QByteArray(open + 1, int(close - open - 1));
    p = close + 1;
    return true;
}

const char *SkipBlanks(const char *p)
{
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// The whole part of a value as a 32-bit integer, held to that range (0 for
// a value that is no number).
int32_t WholePart(double v)
{
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// The axes' integer copies and channel counts in the header.
void CopyGridToHeader(const SpectrumAxes &axes, SpectrumHeader &header, int headerNy)
{
    header.nx = axes.nx;
    header.ny = headerNy;
    header.xmin = WholePart(axes.xmin);
    header.xmax = WholePart(axes.xmax);
    header.ymin = WholePart(axes.ymin);
    header.ymax = WholePart(axes.ymax);
}

// The writers' own header lines of a two-dimensional text file, which the
// readers pass over: "nx ny 0 - header: ...". Taken as ordinary lines, the
// first would count as channel (nx, ny) and widen the grid of every file
// the writers make.
bool IsTextHeaderLine(const char *line)
{
    return std::strstr(line, "- header:") != nullptr;
}

// One-dimensional ASCII text: a title line, then one coordinate per line.
// A channel of a one-dimensional text file: a line of at least two finite
// numbers, the coordinate and the content.
bool TextChannel(const char *line, double &x, double &y)
{
    const char *p = line;
    const NumberRange single{-3.4e38, 3.4e38};
    return ReadNumberToken(p, x, single) == TokenNumber::Read && p &&
           ReadNumberToken(p, y, single) == TokenNumber::Read;
}

// One-dimensional ASCII text: a title line, then one channel per line. Lines
// that are no channel (blank lines, remarks) are passed over, as the data
// reader passes them over.
int ReadText1DHeader(LineFile &in, SpectrumAxes &axes, SpectrumHeader &header)
{
    axes.nx = 0;
    axes.ny = 1;
    axes.ymin = axes.ymax = 0;
    double xmin = 1e50, xmax = -1e50;
    int nx = 0;
    in.Next();
    while (in.Next()) {
        double x = 0, y = 0;
        if (!TextChannel(in.line, x, y)) continue;
        if (++nx > MaxChannels) return SpectrumTooFewChannels;
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
    }
    axes.nx = uint16_t(nx);
    axes.xmin = xmin;
    axes.xmax = xmax;
    CopyGridToHeader(axes, header, 0);
    if (nx < 2) return SpectrumTooFewChannels;
    XBinWidth = (xmax - xmin) / (nx - 1);
    YBinWidth = 0;
    // Equal coordinates give no channel width: nothing can be searched.
    if (!(XBinWidth > 0)) return SpectrumTooFewChannels;
    return 777;
}

// The declaration of a ROOT histogram: name and title, then the counts and
// edges. Returns 777 or the code of the first missing item.
int ReadRootHeader(LineFile &in, int dimension, SpectrumFileInfo &info, SpectrumAxes &axes,
                   SpectrumHeader &header)
{
    axes.nx = 0;
    axes.ny = 1;
    axes.ymin = axes.ymax = 0;
    axes.xmin = 1e50;
    axes.xmax = -1e50;
    const char *keys[2] = {dimension == 1 ? "TH1F(" : "TH2F(", dimension == 1 ? "TH1D(" : "TH2D("};
    const char *p = nullptr;
    while (!p && in.Next()) {
        const char *a = std::strstr(in.line, keys[0]);
        const char *b = std::strstr(in.line, keys[1]);
        p = a && b ? std::min(a, b) : (a ? a : b);
    }
    if (!p) return RootNoDeclaration;
    QByteArray name, title;
    if (!TakeQuoted(p, name)) return RootNoName;
    if (!TakeQuoted(p, title)) return RootNoTitle;
    info.name = QString::fromLatin1(name);
    SetField(header.name, name);
    if (dimension == 1) {
        info.xTitle = QString::fromLatin1(title);
        SetField(header.xTitle, title);
    } else {
        const int colon = title.indexOf(':');
        const QByteArray y = colon >= 0 ? title.left(colon) : title;
        const QByteArray x = colon >= 0 ? title.mid(colon + 1) : QByteArray();
        info.yTitle = QString::fromLatin1(y);
        info.xTitle = QString::fromLatin1(x);
        SetField(header.yTitle, y);
        SetField(header.xTitle, x);
    }
    const auto count = [&p](int &n) {
        if (!p) return false;
        p = ReadIntToken(n, p);
        return n != -777 && n >= 0 && n <= MaxChannels;
    };
    const auto limit = [&p](double &v) {
        if (!p) return false;
        p = ReadDoubleToken(v, p);
        return v != -777 && std::isfinite(v);
    };
    int nx = 0, ny = 1;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    if (!count(nx)) return RootNoCount;
    if (!limit(xmin)) return RootNoLimit;
    const bool xmaxRead = limit(xmax);
    if (dimension == 2) {
        if (!xmaxRead) return RootNoLimit;
        if (!count(ny)) return RootNoCount;
        if (!limit(ymin)) return RootNoLimit;
        // A missing upper Y edge is refused too: read as -777 it would give a
        // negative Y channel width.
        if (!limit(ymax)) return RootNoLimit;
    } else if (!xmaxRead) {
        return RootEdgesReversed;
    }
    axes.nx = uint16_t(nx);
    axes.ny = uint16_t(ny);
    axes.xmin = xmin;
    axes.xmax = xmax;
    axes.ymin = dimension == 2 ? ymin : 0;
    axes.ymax = dimension == 2 ? ymax : 0;
    if (xmin >= xmax) return RootEdgesReversed;
    CopyGridToHeader(axes, header, dimension == 2 ? ny : 0);
    if (nx < 2) return SpectrumTooFewChannels;
    XBinWidth = (xmax - xmin) / nx;
    YBinWidth = dimension == 2 && ny >= 2 ? (ymax - ymin) / ny : 0;
    return 777;
}

// Two-dimensional ASCII text: the channel limits of all "x y content" lines.
int ReadText2DHeader(LineFile &in, SpectrumAxes &axes, SpectrumHeader &header)
{
    long xmin = MaxChannels + 1L, xmax = -1, ymin = MaxChannels + 1L, ymax = -1;
    double fxmin = 1e50, fxmax = -1e50, fymin = 1e50, fymax = -1e50;
    while (in.Next()) {
        if (IsTextHeaderLine(in.line)) continue;
        BlankSeparators(in.line);
        const char *p = SkipBlanks(in.line);
        char *end = nullptr;
        const long x = std::strtol(p, &end, 10);
        if (end == p || (*end != ' ' && *end != '\t')) continue;
        p = SkipBlanks(end);
        const long y = std::strtol(p, &end, 10);
        if (end == p) continue;
        fxmin = std::min(fxmin, double(x));
        fxmax = std::max(fxmax, double(x));
        fymin = std::min(fymin, double(y));
        fymax = std::max(fymax, double(y));
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    axes.xmin = fxmin;
    axes.xmax = fxmax;
    axes.ymin = fymin;
    axes.ymax = fymax;
    const double nx = fxmax - fxmin + 1, ny = fymax - fymin + 1;
    if (!(nx >= 1 && ny >= 1 && nx <= MaxChannels && ny <= MaxChannels)) {
        axes.nx = axes.ny = 0;
        CopyGridToHeader(axes, header, 0);
        return SpectrumTooFewChannels;
    }
    axes.nx = uint16_t(nx);
    axes.ny = uint16_t(ny);
    CopyGridToHeader(axes, header, axes.ny);
    XBinWidth = YBinWidth = 1;
    return 777;
}

// A content read as a 16-bit count: words and negative values are empty
// channels, larger counts stay at the top instead of wrapping.
uint16_t CountOf(double v, double top)
{
    if (!(v > 0)) return 0;
    return uint16_t(std::min(std::trunc(v), top));
}

// A whole file written through a save file: the old file stays when anything fails.
class SpectrumWriter
{
public:
    explicit SpectrumWriter(const QString &path) : file(path)
    {
        open = file.open(QIODevice::WriteOnly | QIODevice::Text);
    }
    bool IsOpen() const { return open; }
    QSaveFile &Device() { return file; }
    void Add(const QByteArray &text)
    {
        buffer += text;
        if (buffer.size() > (1 << 16)) Flush();
    }
    void Add(const QString &text) { Add(text.toLatin1()); }
    bool Finish()
    {
        Flush();
        if (failed) {
            file.cancelWriting();
            CommitChecked(file);
            return false;
        }
        return CommitChecked(file);
    }

private:
    void Flush()
    {
        if (!buffer.isEmpty() && file.write(buffer) != buffer.size()) failed = true;
        buffer.clear();
    }
    QSaveFile file;
    QByteArray buffer;
    bool open = false, failed = false;
};

QByteArray SpaHeaderText(const SpectrumFileInfo &info, const SpectrumHeader &header)
{
    QByteArray s;
    s += '"' + FieldText(header.name, 16);
    if (info.dimension == 2)
        s += QString::asprintf("\" (%d %d)\n", header.nx, header.ny).toLatin1();
    else
        s += QString::asprintf("\" (%d)\n", header.nx).toLatin1();
    // Date "dd-Mon-yyyy" and time as month, day, time and year.
    const QByteArray date(header.date, 11), time(header.time, 8);
    s += "*** " + date.mid(3, 3) + ' ' + date.mid(0, 2) + ' ' + time + ' ' + date.mid(7, 4) + '\n';
    s += " 1\n";
    // The description may come from a header read from a file: a type
    // outside the four would read past the names.
    const int type = std::clamp(info.elementType, 0, 3);
    s += QString::asprintf("%1d %s\n", info.dimension, ElementTypeNames[type]).toLatin1();
    s += "(\"" + FieldText(header.xTitle, 16);
    if (info.dimension == 2) s += "\" \"" + FieldText(header.yTitle, 16);
    s += "\")\n";
    s += QByteArray(44, '-') + '\n';
    return s;
}

QByteArray TextHeaderText(const SpectrumHeader &header, const SpectrumAxes *axes)
{
    const int nx = axes ? axes->nx : header.nx, ny = axes ? axes->ny : header.ny;
    const double xmin = axes ? axes->xmin : header.xmin, xmax = axes ? axes->xmax : header.xmax;
    const double ymin = axes ? axes->ymin : header.ymin, ymax = axes ? axes->ymax : header.ymax;
    return QString::asprintf("%d %d 0 - header: dimension x,y \n%f %f 0 - header: x-axis (min,max)\n"
                             "%f %f 0 - header: y-axis (min,max)\n",
                             nx, ny, xmin, xmax, ymin, ymax)
        .toLatin1();
}

// The common part of the two-dimensional writers; content(k, text) appends
// the content of channel k and answers false for a channel left out.
template <typename Content>
int WriteSpectrum2D(QObject *dialog, const SpectrumFileInfo &info, const SpectrumHeader &header,
                    const SpectrumAxes *axes, Content content)
{
    const bool spa = info.format == 0;
    if (!spa && info.format != 4 && info.format != 5) {
        Tell(dialog, "Error spectr format for ASCII-writing!");
        return -4;
    }
    SpectrumWriter out(info.path);
    if (!out.IsOpen()) {
        if (dialog) Tell(dialog, "Opening error!");
        return -2;
    }
    out.Add(spa ? SpaHeaderText(info, header) : TextHeaderText(header, axes));
    const int nx = axes ? axes->nx : header.nx, ny = axes ? axes->ny : header.ny;
    const double xmin = axes ? axes->xmin : header.xmin, xmax = axes ? axes->xmax : header.xmax;
    const double ymin = axes ? axes->ymin : header.ymin, ymax = axes ? axes->ymax : header.ymax;
    // A grid of one column or one row stands at its lower limit.
    const double dx = nx > 1 ? (xmax - xmin) / (nx - 1) : 0, dy = ny > 1 ? (ymax - ymin) / (ny - 1) : 0;
    QByteArray value;
    for (int i = 0; i < ny; ++i) {
        for (int j = 0; j < nx; ++j) {
            value.clear();
            if (!content(size_t(i) * size_t(nx) + size_t(j), value)) continue;
            if (spa)
                out.Add(QString::asprintf("(%d %d) ", j, i).toLatin1() + value + '\n');
            else
                out.Add(QString::asprintf("%g %g ", xmin + j * dx, ymin + i * dy).toLatin1() + value + '\n');
        }
    }
    if (spa) out.Add(QByteArray("(-1 -1) -1\n"));
    if (!out.Finish()) {
        if (dialog) Tell(dialog, "Opening error!");
        return -2;
    }
    return 777;
}

} // namespace

SpectrumHeader::SpectrumHeader()
{
    std::memset(name, ' ', sizeof name);
    std::memset(date, ' ', sizeof date);
    std::memset(time, ' ', sizeof time);
    std::memset(xTitle, ' ', sizeof xTitle);
    std::memset(yTitle, ' ', sizeof yTitle);
}

bool IsBinarySpectrumFormat(int dimension, int format)
{
    return dimension == 1 ? format == 3 || format == 4 : format >= 1 && format <= 3;
}

bool IsRootSpectrumFormat(int dimension, int format)
{
    return dimension == 1 ? format == 5 : format == 6;
}

void PrepareSpectrumHeader(SpectrumHeader &, const SpectrumFileInfo &) {}

bool CopyBetween(const char *text, char c1, char c2, QByteArray &destination)
{
    const char *a = std::strchr(text, c1);
    if (!a) return false;
    const char *b = std::strchr(a + 1, c2);
    if (!b) return false;
    destination = QByteArray(a + 1, int(b - a - 1));
    return true;
}

int BlankSeparators(char *text)
{
    int count = 0;
    for (char *p = text; *p; ++p) {
        if (*p == ',' || *p == '\t' || *p == '(' || *p == ')') {
            *p = ' ';
            ++count;
        }
    }
    return count;
}

int ReadSpaHeader(SpectrumFileInfo &info, SpectrumAxes &axes, SpectrumHeader &header)
{
    LineFile in(info.path);
    if (!in.IsOpen()) return SpectrumCannotOpen;
    in.Next();
    const char *p = in.line;
    QByteArray name, counts;
    if (!TakeQuoted(p, name)) return SpaNoName;
    if (!CopyBetween(p, '(', ')', counts)) return SpaNoCounts;
    const char *c = SkipBlanks(counts.constData());
    char *end = nullptr;
    const long nx = std::strtol(c, &end, 10);
    if (end == c) return SpaNoCounts;
    long ny = 1;
    int dimension = 1;
    if (*end == ' ') {
        c = SkipBlanks(end);
        ny = std::strtol(c, &end, 10);
        if (end == c) return SpaNoCounts;
        dimension = 2;
    }
    // Line 2: month, day, time and year.
    in.Next();
    const QByteArray dateLine = QByteArray(in.line).left(26);
    in.Next(); // " 1"
    in.Next();
    const QByteArray typeLine = QByteArray(in.line).left(26);
    const char *t = SkipBlanks(typeLine.constData());
    const long dim = std::strtol(t, &end, 10);
    if (end == t || dim != dimension) return SpaDimensionMismatch;
    if (*end != ' ') return SpaNoBlankAfterDimension;
    t = SkipBlanks(end);
    int type = -1;
    for (int k = 0; k < 4; ++k)
        if (std::strncmp(t, ElementTypeNames[k], 3) == 0) type = k;
    if (type < 0) return SpaUnknownElementType;
    in.Next();
    const QByteArray titleLine(in.line);
    QByteArray xTitle = "Param1", yTitle = "Param2";
    const char *q = titleLine.constData();
    TakeQuoted(q, xTitle);
    if (dimension == 2) {
        const char *blank = std::strchr(titleLine.constData(), ' ');
        if (blank) TakeQuoted(blank, yTitle);
    }
    in.Next(); // the dashes

    info.format = dimension == 2 ? 0 : 2;
    info.elementType = type;
    info.dimension = dimension;
    info.binary = 0;
    info.formatCode = info.format + 100 * dimension + 10 * type;
    info.elementSize = ElementSizes[type];
    info.name = QString::fromLatin1(name);
    info.xTitle = QString::fromLatin1(xTitle);
    info.yTitle = dimension == 2 ? QString::fromLatin1(yTitle) : QString();
    PrepareSpectrumHeader(header, info);
    SetField(header.name, name);
    SetField(header.xTitle, xTitle);
    SetField(header.yTitle, dimension == 2 ? yTitle : QByteArray());
    const QList<QByteArray> parts = dateLine.mid(4).simplified().split(' ');
    std::memset(header.date, ' ', sizeof header.date);
    std::memset(header.time, ' ', sizeof header.time);
    if (parts.size() >= 4) {
        const QByteArray day = parts[1].rightJustified(2, '0').left(2);
        const QByteArray date = day + '-' + parts[0].left(3) + '-' + parts[3].left(4);
        std::memcpy(header.date, date.constData(), size_t(std::min<int>(date.size(), 11)));
        std::memcpy(header.time, parts[2].constData(), size_t(std::min<int>(parts[2].size(), 8)));
    }
    if (nx <= 0 || ny <= 0 || nx > MaxChannels || ny > MaxChannels) {
        axes.nx = 0;
        return SpectrumTooFewChannels;
    }
    axes.nx = uint16_t(nx);
    axes.ny = uint16_t(ny);
    axes.xmin = axes.ymin = 0;
    axes.xmax = double(nx - 1);
    axes.ymax = double(ny - 1);
    CopyGridToHeader(axes, header, int(ny));
    XBinWidth = (axes.xmax - axes.xmin + 1) / axes.nx;
    YBinWidth = (axes.ymax - axes.ymin + 1) / axes.ny;
    return 777;
}

int ReadBinarySpectrumHeader(SpectrumFileInfo &)
{
    return SpectrumBinaryNoReader;
}

int ReadBinarySpectrumRow(const SpectrumFileInfo &, float *, int)
{
    return 0;
}

int WriteBinarySpectrumRow(const SpectrumFileInfo &, const float *, int)
{
    return 0;
}

int ReadSpectrumHeader(SpectrumFileInfo &info, SpectrumAxes &axes, SpectrumHeader &header)
{
    const int dimension = info.dimension, format = info.format;
    // BRAL binary has a header reader that reads nothing; GANIL and SURPHER
    // have none and answer the info's status as it stands.
    if (dimension == 1 ? format == 3 : format == 1) return ReadBinarySpectrumHeader(info);
    if (IsBinarySpectrumFormat(dimension, format)) return info.status;
    const bool spa = dimension == 1 ? format == 2 : format == 0;
    if (spa) return ReadSpaHeader(info, axes, header);
    const bool allFiles = dimension == 1 ? format == 6 : format == 7;
    if (allFiles || dimension < 1 || dimension > 2 || format < 0) return 777;
    LineFile in(info.path);
    if (!in.IsOpen()) return SpectrumCannotOpen;
    PrepareSpectrumHeader(header, info);
    if (IsRootSpectrumFormat(dimension, format)) return ReadRootHeader(in, dimension, info, axes, header);
    if (dimension == 1) return ReadText1DHeader(in, axes, header);
    return ReadText2DHeader(in, axes, header);
}

int ReadAsciiSpectrum1D(QObject *dialog, const SpectrumFileInfo &info, float *x, float *y,
                        const SpectrumAxes &axes)
{
    LineFile in(info.path);
    if (!in.IsOpen()) {
        Tell(dialog, "Reading error!");
        return -2;
    }
    const int nx = axes.nx;
    // Lines whose content is no number are named in one warning.
    FileValueScope scope(info.path);
    in.Next();
    if (info.format == 2) {
        for (int i = 0; i < nx; ++i) {
            x[i] = float(i);
            y[i] = 0;
        }
        bool dashes = false;
        int lineNumber = 1;
        while (!dashes && in.Next()) {
            ++lineNumber;
            dashes = std::strncmp(in.line, "----", 4) == 0;
        }
        if (!dashes) return -4;
        while (in.Next()) {
            ++lineNumber;
            int32_t channel = -1;
            const char *p = ReadIntToken(channel, in.line);
            if (channel < 0 || channel >= nx || !p) break;
            // A content that is no finite number leaves its channel empty;
            // the channels after it are still read.
            double value = 0;
            if (ReadNumberToken(p, value, NumberRange{-3.4e38, 3.4e38}) != TokenNumber::Read) {
                RefuseLine(lineNumber, in.line, "the content is no finite number; the channel stays empty");
                continue;
            }
            y[channel] = float(value);
        }
    } else if (info.format == 5) {
        for (int i = 0; i < nx; ++i) {
            x[i] = float((i + 0.5) * XBinWidth + axes.xmin);
            y[i] = 0;
        }
        int lineNumber = 1;
        while (in.Next()) {
            ++lineNumber;
            const char *p = std::strstr(in.line, "SetBinContent(");
            if (!p) continue;
            int32_t bin = 0;
            p = ReadIntToken(bin, p + 14);
            if (bin < 1 || bin > nx) continue;
            double value = 0;
            const TokenNumber read = p ? ReadNumberToken(p, value, NumberRange{-3.4e38, 3.4e38})
                                       : TokenNumber::Missing;
            // A bin without a value ends the reading.
            if (read == TokenNumber::Missing) break;
            // A content that is no finite number leaves its bin empty and is
            // named (as -777 it would be a plainly wrong content).
            if (read != TokenNumber::Read) {
                RefuseLine(lineNumber, in.line, "the content is no finite number; the bin stays empty");
                continue;
            }
            y[bin - 1] = float(value);
        }
    } else if (info.format == 0 || info.format == 1) {
        int filled = 0, lineNumber = 1;
        while (filled < nx && in.Next()) {
            ++lineNumber;
            double cx = 0, cy = 0;
            if (!TextChannel(in.line, cx, cy)) {
                if (StartsWithNumber(in.line))
                    RefuseLine(lineNumber, in.line, "no channel (two finite numbers); skipped");
                continue;
            }
            x[filled] = float(cx);
            y[filled] = float(cy);
            ++filled;
        }
    }
    return 777;
}

int ReadAsciiSpectrum2D(QObject *dialog, const SpectrumFileInfo &info, uint16_t *values,
                        const SpectrumAxes &axes)
{
    const bool spa = info.format == 0, text = info.format == 4 || info.format == 5, root = info.format == 6;
    if (info.dimension != 2 || !(spa || text || root)) {
        Tell(dialog, "Error spectr format for ASCII-reading!");
        return -4;
    }
    LineFile in(info.path);
    if (!in.IsOpen()) {
        Tell(dialog, "Reading error!");
        return -2;
    }
    const int nx = axes.nx, ny = axes.ny;
    std::fill(values, values + size_t(nx) * size_t(ny), uint16_t(0));
    if (spa)
        for (int k = 0; k < 6; ++k) in.Next();
    if (root) {
        const long long width = nx + 2LL, height = ny + 2LL;
        while (in.Next()) {
            const char *p = std::strstr(in.line, "SetBinContent(");
            if (!p) continue;
            double g = -777, v = -777;
            p = ReadDoubleToken(g, p + 14);
            if (!p || !(g >= 0 && g < 2147483647.0)) continue;
            ReadDoubleToken(v, p);
            if (v == -777) continue;
            const long long bin = (long long)g;
            const long long bx = bin % width, by = ((bin - bx) / width) % height;
            if (bx < 1 || bx > nx || by < 1 || by > ny) continue;
            values[size_t(by - 1) * size_t(nx) + size_t(bx - 1)] = CountOf(v, 32000);
        }
        return 777;
    }
    while (in.Next()) {
        if (text && IsTextHeaderLine(in.line)) continue;
        int32_t x = 0, y = 0;
        double v = -777;
        const char *p = ReadIntToken(x, in.line);
        if (!p) break;
        p = ReadIntToken(y, p);
        if (!p) break;
        if (x < axes.xmin || x > axes.xmax || y < axes.ymin || y > axes.ymax) break;
        // A line that lacks its content ends the reading too.
        if (!NextToken(p)) break;
        ReadDoubleToken(v, p);
        const long cx = long(x - axes.xmin), cy = long(y - axes.ymin);
        if (cx >= nx || cy >= ny) break;
        values[size_t(cy) * size_t(nx) + size_t(cx)] = CountOf(v, 32767);
    }
    return 777;
}

void WriteSpaHeader(QIODevice &file, const SpectrumFileInfo &info, const SpectrumHeader &header)
{
    file.write(SpaHeaderText(info, header));
}

int WriteSpectrumHeader(QIODevice &file, const SpectrumHeader &header, const SpectrumAxes *axes)
{
    file.write(TextHeaderText(header, axes));
    return 1;
}

int WriteAsciiSpectrumCounts(QObject *dialog, const SpectrumFileInfo &info, const uint16_t *values,
                             const SpectrumHeader &header, const SpectrumAxes *axes)
{
    return WriteSpectrum2D(dialog, info, header, axes, [values](size_t k, QByteArray &text) {
        if (values[k] == 0) return false;
        text = QByteArray::number(values[k]);
        return true;
    });
}

int WriteAsciiSpectrumValues(QObject *dialog, const SpectrumFileInfo &info, const float *values,
                             const SpectrumHeader &header, const SpectrumAxes *axes)
{
    return WriteSpectrum2D(dialog, info, header, axes, [values](size_t k, QByteArray &text) {
        if (!(values[k] > 0)) return false;
        text = QString::asprintf("%g", double(values[k])).toLatin1();
        return true;
    });
}

int WriteScaledSpectrum2D(const QString &path, int format, const double *values, int nx, int ny, double low,
                          double high, bool rescale)
{
    SpectrumFileInfo info;
    info.format = format;
    info.path = path;
    info.binary = format >= 1 && format <= 3 ? 1 : 0;
    info.formatCode = format + (info.binary ? 1200 : 200);
    SpectrumHeader header;
    header.nx = nx;
    header.ny = ny;
    header.xmin = header.ymin = WholePart(low);
    header.xmax = header.ymax = WholePart(high);
    const size_t count = size_t(std::max(nx, 0)) * size_t(std::max(ny, 0));
    double offset = 0, factor = 1;
    if (rescale) {
        double hi = 0, lo = 0;
        bool positive = false;
        for (size_t k = 0; k < count; ++k) {
            hi = std::max(hi, values[k]);
            if (values[k] > 0 && (!positive || values[k] < lo)) {
                lo = values[k];
                positive = true;
            }
        }
        offset = positive ? 0.9999 * lo : 0;
        if (hi == 0) hi = 1;
        factor = 32767 / ((lo >= hi ? lo + 1 : hi) - offset);
    }
    std::vector<uint16_t> counts(count, 0);
    for (size_t k = 0; k < count; ++k) {
        if (!(values[k] > 0)) continue;
        // Contents beyond the 16-bit range are held at its top instead of wrapping.
        const double c = std::trunc((values[k] - offset) * factor);
        counts[k] = uint16_t(std::clamp(c, 0.0, 65535.0));
    }
    return WriteAsciiSpectrumCounts(nullptr, info, counts.data(), header, nullptr);
}

int WriteSearchOutput1D(QObject *dialog, const SpectrumFileInfo &output, const SpectrumHeader &header,
                        const float *x, const float *values)
{
    const int format = output.format;
    if (!(format == 0 || format == 1 || format == 2 || format == 5)) return -4;
    SpectrumWriter out(output.path);
    if (!out.IsOpen()) {
        Tell(dialog, "Reading error!");
        return -2;
    }
    const int nx = std::max(header.nx, 0);
    if (format == 0 || format == 1) {
        out.Add(QByteArray(header.xTitle, 16) + " Events\n");
        for (int i = 0; i < nx; ++i) out.Add(QString::asprintf("%f %f\n", double(x[i]), double(values[i])));
    } else if (format == 2) {
        out.Add(SpaHeaderText(output, header));
        for (int i = 0; i < nx; ++i) {
            const long v = WholePart(values[i]);
            if (v != 0) out.Add(QString::asprintf("(%d) %ld\n", WholePart(x[i]), v));
        }
        out.Add(QByteArray("(-1) -1\n"));
    } else {
        out.Add(QByteArray("{\n//========= Macro generated by WAVO++\n "));
        out.Add(QByteArray("//========= ") + QByteArray(header.date, 11) + ' ' + QByteArray(header.time, 8) +
                '\n');
        out.Add(QString::asprintf("TH1F *hWAVO = new TH1F(\"%s\",\"%s\",%d,%d,%d);\n",
                                  output.name.toLatin1().constData(), output.xTitle.toLatin1().constData(),
                                  header.nx, header.xmin, header.xmax));
        // The contents, bins counted from 1, so that the macro draws the model.
        for (int i = 0; i < nx; ++i)
            if (values[i] != 0)
                out.Add(QString::asprintf("     hWAVO->SetBinContent(%d,%g);\n", i + 1, double(values[i])));
        out.Add(QByteArray("   hWAVO->Draw(\"\"); }"));
    }
    if (!out.Finish()) {
        Tell(dialog, "Reading error!");
        return -2;
    }
    return 777;
}

int WriteSearchOutput2D(const SpectrumFileInfo &output, const SpectrumHeader &header, int ix0, int iy0,
                        int nxw, int nyw, const std::function<void(int, float *)> &rowValues)
{
    const int format = output.format;
    const bool spa = format == 0, text = format == 4 || format == 5, root = format == 6;
    if (!(spa || text || root)) return 0;
    SpectrumWriter out(output.path);
    if (!out.IsOpen()) return 0;
    if (spa) {
        out.Add(SpaHeaderText(output, header));
    } else if (text) {
        out.Add(TextHeaderText(header, nullptr));
    } else {
        out.Add(QByteArray("{\n//========= Macro generated by WAVO++\n "));
        out.Add(QByteArray("//========= ") + QByteArray(header.date, 11) + ' ' + QByteArray(header.time, 8) +
                '\n');
        out.Add(QString::asprintf("TH2F *hWAVO2 = new TH2F(\"%s\",\"%s:%s\",%d,%d,%d,%d,%d,%d);\n",
                                  output.name.toLatin1().constData(), output.yTitle.toLatin1().constData(),
                                  output.xTitle.toLatin1().constData(), header.nx, header.xmin, header.xmax,
                                  header.ny, header.ymin, header.ymax));
    }
    std::vector<float> row(size_t(std::max(nxw, 0)));
    const long long width = header.nx + 2LL;
    for (int i = 0; i < nyw; ++i) {
        std::fill(row.begin(), row.end(), 0.0f);
        rowValues(i, row.data());
        for (int k = 0; k < nxw; ++k) {
            const int cx = ix0 + k, cy = iy0 + i;
            if (root) {
                // ROOT's global bin of channel (cx, cy) counts the channels
                // from 1, as ROOT's bin 0 is its underflow: numbered from 0
                // the macro would draw the model one channel left and one row
                // low, and the macro reader would lose the first row and
                // column.
                if (row[size_t(k)] != 0)
                    out.Add(QString::asprintf("     hWAVO2->SetBinContent(%lld,%g);\n",
                                              (cy + 1LL) * width + cx + 1, double(row[size_t(k)])));
                continue;
            }
            const int v = WholePart(row[size_t(k)]);
            if (spa && v != 0)
                out.Add(QString::asprintf("(%d %d) %d\n", cx, cy, v));
            else if (text && v != 0)
                out.Add(QString::asprintf("%d %d %d\n", cx, cy, v));
        }
    }
    if (spa) out.Add(QByteArray("(-1 -1) -1\n"));
    if (root) out.Add(QByteArray("   hWAVO2->Draw(\"\"); }"));
    return out.Finish() ? 1 : 0;
}
