// Path rules and string helpers.
//
// File names are kept in the settings relative to a folder (the installation's
// root folder, the working folder, the folder of configurations or data) and
// made absolute when a file is opened. '/' is the separator; the functions that
// say so turn '\' into '/'. A path is absolute when it starts with '/' (a Unix
// path), or holds ':' (a drive letter) or "//" (a network path), so stored
// Windows-style names keep their meaning. Nothing here touches the file system.
// An empty path is reported as -3 where an integer is returned.
#pragma once

#include <QString>
#include <cstdint>

class distribution;

// Makes path absolute against base: '\' -> '/', base put in front of a
// relative path (joined as a folder path), the first line feed removed.
// Returns -3 for an empty path, else the position of the line feed that was
// found (-1 when none; a line feed at position 0 is not removed).
int MakeAbsolutePath(QString &path, const QString &base);
void MakeAbsolutePathChars(QString &path, const char *base);

// Removes every occurrence of base (ignoring case) and then, when something
// was removed, the leading '/' characters. -3 for an empty path, else the new
// length.
int MakeRelativePath(QString &path, const QString &base);
// The same without the empty-path test.
int StripBaseDirectory(QString &path, const QString &base);
// Removes base + '/' from the start of an 8-bit path (ignoring case): the
// number of characters removed, -1 when the path does not start with it, -3
// for an empty path.
int StripBaseDirectoryChars(char *path, const char *base);

// out = path up to and including its last '/'; the whole path when it has none.
void ExtractDirectory(const QString &path, QString &out);
// Stores the folder of path as the folder the file dialogs open in.
void RememberFileFolder(const QString &path);
// Native separators turned into '/', then cut after the last '/' (kept).
QString DirectoryOfPath(const QString &path);

// The file name of a path: '\' -> '/'; everything up to and including the last
// '/' is removed when that '/' is not the first character; unless keepSuffix
// is 1 the text from the last '.' on is removed when that '.' is not the first
// character.
QString FileNameOfPath(const QString &path, int keepSuffix);
// The same on 8-bit text, without the '\' conversion; out receives UTF-8.
void FileNameOfPathChars(const char *path, char *out, int keepSuffix);
void FileNameOfQPathChars(const QString &path, char *out, int keepSuffix);

// Removes the suffix with its '.' when the last '.' lies after max(last ':',
// last '/', 0): returns the remaining length. 0 when nothing is removed, -3 for
// an empty path.
int RemoveSuffix(QString &path);
// out = the text after the last '.' (empty when the '.' is at position 0 or
// missing). Returns the position of the last '.' (-1 when missing).
int SuffixOfPath(const QString &path, QString &out);
// The suffix (the whole text when there is no '.') as UTF-8 into out; a suffix
// of 30 characters or more is not copied and 0 is returned. Returns the
// position of the last '.', or 0.
int SuffixOfPathChars(const QString &path, char *out);

// The text as local 8-bit characters with its NUL; the caller sizes out.
char *CopyQStringToChars(char *out, const QString &text);
// Local 8-bit copy when the text is shorter than size characters, else its
// UTF-8 bytes cut to size-1 and a NUL at size-1.
char *CopyQStringBounded(char *out, const QString &text, int size);
// Heap texts (new[]/delete[]): a new buffer holding text and suffix; the old
// buffer is freed.
char *AppendString(char *text, const char *suffix);
// A null source returns null and keeps the old buffer; otherwise the old
// buffer is freed and a new copy of source returned.
char *ReplaceString(char *old, const char *source);
// A new heap copy of text (new[]), cut at its first line feed when
// cutAtLineFeed; null for a null text.
char *NewTextCopy(const char *text, bool cutAtLineFeed);
// Appends printf-formatted text when strlen(buffer) < size: the vsnprintf
// result; else -1. Never writes beyond size bytes.
int AppendFormat(int size, char *buffer, const char *format, ...);
// Every character through tolower, up to the NUL.
char *ToLowerChars(char *text);
// 'A'..'Z' to lower case up to the NUL or the first line feed.
char *ToLowerAsciiLine(char *text);

struct VersionRecord
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t code2 = 0; // major * 100 + minor
    int32_t code3 = 0; // code2 * 1000 + patch
};
// Parses "10.4.31": 1 when a '.' was found (codes computed), else 0 with only
// major set.
int ParseVersion(const char *text, VersionRecord &record);

// Writes the distribution as text, one line "%.3f %.3e \n" per point (its
// abscissa, its value) for the points 0..n; nothing when the file cannot be
// opened for writing.
void WriteDistributionText(const QString &fileName, const distribution &d);
