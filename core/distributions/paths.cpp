/*
 * Converts file paths between absolute and base-relative form, cuts them into folder, name and
 * suffix, and supplies the C string helpers that go with this. QString functions edit their
 * argument in place or return a new string, while the Chars variants write into buffers the caller
 * has sized. AppendString, ReplaceString and NewTextCopy hand out new[] buffers that the caller
 * owns. The only global state touched is FilesFolder, set by RememberFileFolder, and only
 * WriteDistributionText opens a file.
 */
#include "core/distributions/paths.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"

#include <QByteArray>
#include <QDir>
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A path starting with '/' is absolute on this system as well: with the base
// folder put in front it would name a file that does not exist (the
// drive-letter and network-path rules alone take it as relative).
bool IsAbsoluteStoredPath(const QString &path)
{
    return path.startsWith('/') || path.contains(':') || path.contains("//");
}
} // namespace

int MakeAbsolutePath(QString &path, const QString &base)
{
    if (path.isEmpty()) return -3;
    path.replace('\\', '/');
    // Without a base folder a relative path stays relative: the separator put
    // in front of it would move it to the root folder.
    if (!IsAbsoluteStoredPath(path) && !base.isEmpty()) path = base.endsWith('/') ? base + path : base + '/' + path;
    // The base is inserted as given, so its own backslashes need this second pass.
    path.replace('\\', '/');
    const int p = path.indexOf('\n');
    if (p > 0) path.remove(p, 1);
    return p;
}

void MakeAbsolutePathChars(QString &path, const char *base)
{
    MakeAbsolutePath(path, QString::fromLocal8Bit(base ? base : ""));
}

int StripBaseDirectory(QString &path, const QString &base)
{
    const int before = path.size();
    if (!base.isEmpty()) path.remove(base, Qt::CaseInsensitive);
    // Only a path that lost its base also loses leading slashes: with base "/opt/app",
    // "/opt/app/data/x" becomes "data/x", while "/home/x" stays absolute.
    if (path.size() != before)
        while (path.startsWith('/')) path.remove(0, 1);
    return path.size();
}

int MakeRelativePath(QString &path, const QString &base)
{
    if (path.isEmpty()) return -3;
    return StripBaseDirectory(path, base);
}

int StripBaseDirectoryChars(char *path, const char *base)
{
    if (!path || !*path) return -3;
    // The added '/' makes the match end at a folder boundary, so base "C:/app" does not match
    // "C:/apple/x". The base is therefore expected without a final '/'.
    const QByteArray prefix = QByteArray(base ? base : "") + '/';
    const QByteArray utf8 = QByteArray(path);
    if (utf8.size() < prefix.size() || qstrnicmp(utf8.constData(), prefix.constData(), prefix.size()) != 0)
        return -1;
    const size_t count = static_cast<size_t>(prefix.size());
    // Source and destination overlap, hence memmove; the + 1 carries the NUL. For "C:/app/a.txt"
    // and a prefix of 7, 12 - 7 + 1 = 6 bytes move.
    std::memmove(path, path + count, std::strlen(path) - count + 1);
    return static_cast<int>(count);
}

void ExtractDirectory(const QString &path, QString &out)
{
    const int slash = path.lastIndexOf('/');
    out = slash < 0 ? path : path.left(slash + 1);
}

void RememberFileFolder(const QString &path)
{
    ExtractDirectory(path, FilesFolder);
}

QString DirectoryOfPath(const QString &path)
{
    const QString p = QDir::fromNativeSeparators(path);
    // Without a '/' lastIndexOf gives -1 and the result is empty, whereas ExtractDirectory returns
    // the whole path.
    return p.left(p.lastIndexOf('/') + 1);
}

QString FileNameOfPath(const QString &path, int keepSuffix)
{
    QString name = path;
    name.replace('\\', '/');
    const int slash = name.lastIndexOf('/');
    if (slash > 0) name.remove(0, slash + 1);
    // The folder is already gone, so a '.' in a folder name cannot count: "v1.2/readme" gives
    // "readme". Only the last suffix goes: "a.tar.gz" gives "a.tar".
    if (keepSuffix != 1) {
        const int dot = name.lastIndexOf('.');
        if (dot > 0) name.truncate(dot);
    }
    return name;
}

void FileNameOfPathChars(const char *path, char *out, int keepSuffix)
{
    QByteArray name(path ? path : "");
    const int slash = name.lastIndexOf('/');
    if (slash > 0) name.remove(0, slash + 1);
    if (keepSuffix != 1) {
        const int dot = name.lastIndexOf('.');
        if (dot > 0) name.truncate(dot);
    }
    qstrcpy(out, name.constData());
}

void FileNameOfQPathChars(const QString &path, char *out, int keepSuffix)
{
    // The temporary UTF-8 array lives until the end of this full expression, so its pointer stays
    // valid during the call.
    FileNameOfPathChars(path.toUtf8().constData(), out, keepSuffix);
}

int RemoveSuffix(QString &path)
{
    if (path.isEmpty()) return -3;
    const int dot = path.lastIndexOf('.');
    // A '.' before the last separator belongs to a folder: in "C:/v1.2/readme" the '.' is at 5 and
    // the '/' at 7, so nothing is removed. The 0 keeps a name such as ".profile" whole.
    const int guard = std::max({path.lastIndexOf(':'), path.lastIndexOf('/'), 0});
    if (dot > guard) {
        path.truncate(dot);
        return dot;
    }
    return 0;
}

int SuffixOfPath(const QString &path, QString &out)
{
    const int dot = path.lastIndexOf('.');
    out = dot > 0 ? path.mid(dot + 1) : QString();
    return dot;
}

int SuffixOfPathChars(const QString &path, char *out)
{
    const int dot = path.lastIndexOf('.');
    const QByteArray suffix = (dot < 0 ? path : path.mid(dot + 1)).toUtf8();
    // The limit counts UTF-8 bytes, so out needs at most 30 with the NUL. On refusal out is left
    // untouched.
    if (suffix.size() >= 30) return 0;
    qstrcpy(out, suffix.constData());
    return dot < 0 ? 0 : dot;
}

char *CopyQStringToChars(char *out, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    return out;
}

char *CopyQStringBounded(char *out, const QString &text, int size)
{
    // A buffer of no size has no place for the NUL: out[size - 1] would be
    // written before it.
    if (size <= 0) return out;
    if (text.size() < size) {
        const QByteArray bytes = text.toLocal8Bit();
        // In a multi-byte local encoding a text shorter than size characters
        // may still need more bytes than the buffer holds: it would be written
        // past the buffer. Such a text is cut as a longer one is.
        if (bytes.size() < size) {
            std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
            return out;
        }
    }
    // One byte is reserved for the NUL: with size 8 at most 7 bytes are kept, and the terminator
    // lands at out[7] or earlier.
    const QByteArray bytes = text.toUtf8().left(size - 1);
    std::memcpy(out, bytes.constData(), static_cast<size_t>(bytes.size()));
    out[bytes.size()] = '\0';
    out[size - 1] = '\0';
    return out;
}

char *AppendString(char *text, const char *suffix)
{
    const size_t a = text ? std::strlen(text) : 0;
    const size_t b = suffix ? std::strlen(suffix) : 0;
    char *joined = new char[a + b + 1];
    if (a) std::memcpy(joined, text, a);
    if (b) std::memcpy(joined + a, suffix, b);
    joined[a + b] = '\0';
    // Freed only after both copies, so suffix may point into text. The text must come from new[]
    // and the old pointer is invalid afterwards.
    delete[] text;
    return joined;
}

char *ReplaceString(char *old, const char *source)
{
    if (!source) return nullptr;
    // The old buffer goes before source is read, so source must not point into it.
    delete[] old;
    const size_t n = std::strlen(source);
    char *copy = new char[n + 1];
    std::memcpy(copy, source, n + 1);
    return copy;
}

char *NewTextCopy(const char *text, bool cutAtLineFeed)
{
    if (!text) return nullptr;
    const char *end = cutAtLineFeed ? std::strchr(text, '\n') : nullptr;
    const size_t n = end ? size_t(end - text) : std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n);
    // A text cut at a line feed has no NUL at that place: "ab\ncd" gives n = 2 and a buffer of 3.
    copy[n] = 0;
    return copy;
}

int AppendFormat(int size, char *buffer, const char *format, ...)
{
    const int used = static_cast<int>(std::strlen(buffer));
    if (used >= size) return -1;
    va_list args;
    va_start(args, format);
    // The result is the length the full text needs, not what was stored: with size 10 and 6 used,
    // appending "12345" stores "123" and returns 5. A result of at least size - used therefore
    // means the text was cut.
    const int written = std::vsnprintf(buffer + used, static_cast<size_t>(size - used), format, args);
    va_end(args);
    return written;
}

char *ToLowerChars(char *text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char *p = text; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

char *ToLowerAsciiLine(char *text)
{
    // Plain range tests leave bytes outside 'A'..'Z' unchanged whatever the locale, unlike
    // ToLowerChars.
    for (char *p = text; *p && *p != '\n'; ++p)
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    return text;
}

int ParseVersion(const char *text, VersionRecord &record)
{
    // Resetting first keeps codes of an earlier parse from surviving the early return.
    record = VersionRecord();
    record.major = std::atoi(text);
    const char *dot = std::strchr(text, '.');
    if (!dot) return 0;
    record.minor = std::atoi(dot + 1);
    if (const char *second = std::strchr(dot + 1, '.')) record.patch = std::atoi(second + 1);
    // "10.4.31" gives 10 * 100 + 4 = 1004, then 1004031. The codes sort like the versions while
    // minor stays below 100 and patch below 1000.
    record.code2 = record.major * 100 + record.minor;
    record.code3 = record.code2 * 1000 + record.patch;
    return 1;
}

void WriteDistributionText(const QString &fileName, const distribution &d)
{
    FILE *f = std::fopen(fileName.toLocal8Bit().constData(), "wt");
    if (!f) return;
    // Index n is included, so n + 1 lines are written; a negative n leaves an empty file.
    for (int i = 0; i <= d.n; ++i) std::fprintf(f, "%.3f %.3e \n", d.Abscissa(i), d.values[i]);
    std::fclose(f);
}
