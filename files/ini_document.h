// An ini file held in memory, read and written exactly as QSettings reads and
// writes its IniFormat on this platform (keys case-sensitive, groups and keys
// written in sorted order). The option files are written through it
// (WriteIniFile): QSettings' own save does not notice a write cut short by a
// full disk and puts the cut text in place of the file.
//
// Reading follows the format's rules: "[group]" lines (a "\" in a name
// stands for "/", "%XX" and "%UXXXX" for a character, "[General]" for the
// top level and "[%General]" for a group named "general"), "key=value" lines,
// ";" comments, quoted values, backslash escapes, lists separated by commas,
// the "@" forms ("@ByteArray(...)", "@Variant(...)", "@Invalid()", "@@"
// for a leading "@", ...) and a UTF-8 byte-order mark. A group named twice is
// read as one; of a key given twice the later value holds. Writing gives the
// bytes QSettings gives for the same keys and values.
//
// One difference by design: when two spellings name the same key (a top-level
// "a\b=..." and "b=..." in "[a]"), the value read is the one of the group
// that sorts last; QSettings takes the one of the group it happens to look
// into first.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class IniDocument
{
public:
    IniDocument() = default;
    // The file's keys; a missing or unreadable file holds none. fileName()
    // is the file's absolute path, as QSettings names it.
    explicit IniDocument(const QString &fileName);
    // The keys of an ini text.
    static IniDocument FromText(const QByteArray &text, const QString &fileName = QString());

    // The text QSettings writes for the keys held (empty when there are none).
    QByteArray Text() const;
    // A "[" line without its "]", or a line in a group that is neither a key
    // nor a comment (QSettings then reports a format error).
    bool HasHeaderError() const { return headerError; }
    bool HasFormatError() const { return headerError || lineError; }
    // The first group or key the text gives twice (both read as one, the
    // later value holding, as QSettings reads them), with both values:
    // "the group [a] twice", "the key \"a/b\" twice: \"1\" and \"2\"";
    // empty when none is.
    QString Repeated() const { return repeated; }
    // True once setValue has been called.
    bool IsModified() const { return modified; }
    // The same keys and values (compared as text, as read back from a file).
    bool SameKeysAndValues(const IniDocument &other) const;
    // Text() certainly reads back to the same keys and values: no byte-order
    // mark, numbers and texts only (texts come back as they were), and no
    // two keys that the text would name alike (a top-level key written
    // without its leading "/", a group "general" written as "General").
    bool ReadsBackUnchecked() const;

    // The QSettings calls the readers and writers use, with their meaning.
    QString fileName() const { return file; }
    void beginGroup(const QString &prefix);
    void endGroup();
    QString group() const;
    bool contains(const QString &key) const { return Find(key) != nullptr; }
    QVariant value(const QString &key, const QVariant &fallback = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);
    QStringList childGroups() const;
    QStringList allKeys() const;

    // The value of a key of the current group; null when it is missing.
    // Valid until the document is next looked into or changed.
    const QVariant *Find(const QString &key) const;

private:
    struct Entry
    {
        QString key; // the full key, "group/key"
        mutable QVariant value;
        // While rawStart >= 0 the value is still the text at rawStart in
        // buffers[buffer], rawLength bytes, converted when first asked for.
        mutable int rawStart = -1;
        int rawLength = 0;
        int buffer = 0;
    };
    using Entries = std::vector<Entry>;

    const QString &FullKey(const QString &key) const;
    void Parse(const QByteArray &text);
    // Sorts in the keys added since the last look-up.
    void Settle() const;
    const QVariant &ValueOf(const Entry &entry) const;
    Entries::const_iterator LowerBound(const QString &key) const;

    QString file;
    // Sorted by key up to `settled`, each key once; set keys not there yet
    // follow in the order set.
    mutable Entries entries;
    mutable size_t settled = 0;
    std::vector<QByteArray> buffers; // the texts read
    QStringList groupStack;
    QString prefix; // the current group with its trailing "/"
    mutable QString scratch; // the last key looked up with its group
    QString repeated;
    bool utf8 = false;
    bool headerError = false;
    bool lineError = false;
    bool modified = false;
};

// Writes an ini file at path: `write` sets keys of the file's present
// contents (groups and keys not set stay), and the new text replaces the file
// only when it reads back to the same keys and values. Nothing set leaves the
// file as it was; a file that does not parse cleanly, or any failure, leaves
// the old file byte for byte and gives false. A missing folder is created.
bool WriteIniFile(const QString &path, const std::function<void(IniDocument &)> &write);
