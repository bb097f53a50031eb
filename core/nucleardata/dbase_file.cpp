#include "core/nucleardata/dbase_file.h"

#include "core/distributions/text_tokens.h"

#include <QDate>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdio_ext.h>

namespace {

uint16_t U16(const unsigned char *b)
{
    return uint16_t(b[0] | (b[1] << 8));
}
uint32_t U32(const unsigned char *b)
{
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
void PutU16(unsigned char *b, uint16_t v)
{
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
void PutU32(unsigned char *b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
}

FILE *OpenPath(const QString &path, const char *mode)
{
    if (path.isEmpty()) return nullptr;
    return DBaseOpenFile(QFile::encodeName(path).constData(), mode);
}

// The date a modified table is stamped with: year counted from 1900, kept in
// one byte and reduced by 100 from 2000 on (2026 is stored as 26).
void Today(uint8_t &year, uint8_t &month, uint8_t &day)
{
    const QDate d = QDate::currentDate();
    unsigned y = unsigned(d.year() - 1900) % 256u;
    if (y >= 100) y -= 100;
    year = uint8_t(y);
    month = uint8_t(d.month());
    day = uint8_t(d.day());
}

void PackDescriptor(const DBaseFieldDescriptor &d, unsigned char *raw, bool clearReserved)
{
    std::memset(raw, 0, 32);
    std::memcpy(raw, d.name, std::min<size_t>(11, std::strlen(d.name)));
    raw[11] = uint8_t(d.type);
    std::memcpy(raw + 12, d.reserved1, 4);
    raw[16] = d.length;
    raw[17] = d.decimals;
    if (!clearReserved) std::memcpy(raw + 18, d.reserved2, 14);
}

// A text cut after its first n bytes keeps n bytes, unless that splits a
// UTF-8 character: then the cut goes before the character. Bytes that do
// not form a UTF-8 sequence (8-bit text) are cut where they stand.
size_t Utf8CutBefore(const char *text, size_t n)
{
    const auto byte = [text](size_t i) { return static_cast<unsigned char>(text[i]); };
    if ((byte(n) & 0xC0) != 0x80) return n; // the next byte starts a character
    size_t lead = n;
    while (lead > 0 && n - lead < 3 && (byte(lead - 1) & 0xC0) == 0x80) --lead;
    if (lead == 0) return n;
    --lead;
    const unsigned char b = byte(lead);
    const size_t length = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    return length > n - lead ? lead : n;
}

} // namespace

DBaseFile::~DBaseFile()
{
    if (state != 0 || file) Close();
}

void DBaseFile::ReleaseBuffers()
{
    DropRecordImage();
    descriptors.clear();
    descriptors.shrink_to_fit();
    recordBuffer.clear();
    recordBuffer.shrink_to_fit();
}

// Field i starts at 1 + the lengths of the fields before it. The buffer is
// made long enough for every field even when the header's record length is
// smaller than the fields need, so that a damaged header cannot make a field
// access leave the buffer; records are still read and written with the
// header's record length.
void DBaseFile::BuildRecordBuffer()
{
    uint32_t pos = 1;
    for (auto &d : descriptors) {
        d.offset = pos;
        pos += d.length;
    }
    recordBuffer.assign(std::max<size_t>(recordLength, pos) + 1, ' ');
}

int DBaseFile::Open()
{
    if (state != 0 || file) Close();
    DropRecordImage();
    currentRecord = 0;
    openMode = 0;
    file = OpenPath(path, "r+b");
    if (file) {
        openMode = 2;
    } else {
        file = OpenPath(path, "rb");
        if (!file) return DBaseCannotOpen;
        openMode = 1;
    }

    unsigned char head[12];
    const bool complete = std::fread(head, 1, 12, file) == 12;
    if (complete) {
        version = head[0];
        year = head[1];
        month = head[2];
        day = head[3];
        if (year > 100) year = uint8_t(year - 100);
        recordCount = U32(head + 4);
        headerLength = U16(head + 8);
        recordLength = U16(head + 10);
    }
    if (!complete || (version & 0x7F) != 3 || month == 0) {
        std::fclose(file);
        file = nullptr;
        return DBaseNotDBase;
    }
    // Every record holds at least its deletion flag: a header announcing
    // empty records is damaged.
    if (recordLength == 0) {
        ReportDBaseError(DBaseNotDBase, path);
        std::fclose(file);
        file = nullptr;
        return DBaseNotDBase;
    }

    // A file shorter than its header and records claim (cut off by a failed
    // copy or a full disk) is not read: its records would run past its end.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    const long needed = long(headerLength) + long(recordCount) * long(recordLength);
    if (size < 0 || needed > size || headerLength < 32) {
        ReportDBaseError(DBaseCorrupt, path);
        std::fclose(file);
        file = nullptr;
        return DBaseNotDBase;
    }

    // n = (header length - 33) / 32, kept in eight bits; a header shorter
    // than one field holds none.
    const int n = (int(headerLength) - 33) / 32;
    fieldCount = uint8_t(n < 0 ? 0 : n);
    descriptors.assign(fieldCount, DBaseFieldDescriptor());
    std::fseek(file, 32, SEEK_SET);
    for (auto &d : descriptors) {
        unsigned char raw[32] = {};
        if (std::fread(raw, 1, 32, file) != 32) break; // a short file leaves empty descriptors
        std::memcpy(d.name, raw, 11);
        d.name[11] = 0;
        d.type = char(raw[11]);
        std::memcpy(d.reserved1, raw + 12, 4);
        d.length = raw[16];
        d.decimals = raw[17];
        std::memcpy(d.reserved2, raw + 18, 14);
    }
    BuildRecordBuffer();
    state = 1;
    if (recordCount > 0) GoToRecord(1);
    return DBaseOk;
}

void DBaseFile::WriteHeader12()
{
    unsigned char head[12];
    head[0] = version;
    head[1] = year;
    head[2] = month;
    head[3] = day;
    PutU32(head + 4, recordCount);
    PutU16(head + 8, headerLength);
    PutU16(head + 10, recordLength);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(head, 1, 12, file);
}

int DBaseFile::Close()
{
    if (file) {
        if (state == 2) {
            Today(year, month, day);
            WriteHeader12();
            std::fseek(file, 0, SEEK_END);
            std::fputc(0x1A, file);
        }
        std::fclose(file);
        file = nullptr;
    }
    ReleaseBuffers();
    fieldCount = 0;
    currentRecord = 0;
    state = 0;
    return 1;
}

void DBaseFile::DropRecordImage()
{
    imageHeld_ = false;
    imageCount_ = 0;
    image_.clear();
    image_.shrink_to_fit();
}

// Record n (1 to recordCount) from the held image, read first when there is
// none or the table's layout or count changed since; null when the file does
// not hold the records its header counts (they are then read one by one, and
// a record past the end fails as before).
const char *DBaseFile::HeldRecord(uint32_t n)
{
    if (!imageHeld_ || imageHeaderLength_ != headerLength || imageRecordLength_ != recordLength ||
        n > imageCount_) {
        DropRecordImage();
        const size_t bytes = size_t(recordCount) * recordLength;
        image_.resize(bytes);
        std::fseek(file, long(headerLength), SEEK_SET);
        if (std::fread(image_.data(), 1, bytes, file) != bytes) {
            DropRecordImage();
            return nullptr;
        }
        imageHeld_ = true;
        imageCount_ = recordCount;
        imageHeaderLength_ = headerLength;
        imageRecordLength_ = recordLength;
    }
    return image_.data() + size_t(n - 1) * recordLength;
}

bool DBaseFile::ReadRecordRaw(uint32_t n, std::vector<char> &into)
{
    if (!file || n == 0 || n > recordCount) return false;
    if (into.size() < recordLength) into.resize(recordLength);
    if (const char *held = HeldRecord(n)) {
        std::memcpy(into.data(), held, recordLength);
        return true;
    }
    return ReadRecordFromFile(n, into.data());
}

bool DBaseFile::ReadRecordFromFile(uint32_t n, char *into)
{
    std::fseek(file, long(headerLength) + long(n - 1) * long(recordLength), SEEK_SET);
    return std::fread(into, 1, recordLength, file) == recordLength;
}

// Flushed at once, so that a refused write (a full disc, a file-size limit)
// is known before the table counts the record.
bool DBaseFile::WriteRecordRaw(uint32_t n, const char *data)
{
    if (!file || n == 0) return false;
    std::fseek(file, long(headerLength) + long(n - 1) * long(recordLength), SEEK_SET);
    const bool written = std::fwrite(data, 1, recordLength, file) == recordLength;
    if (std::fflush(file) == 0 && written) {
        if (imageHeld_ && imageHeaderLength_ == headerLength && imageRecordLength_ == recordLength &&
            n <= imageCount_ + 1) {
            if (n == imageCount_ + 1) {
                image_.resize(image_.size() + recordLength);
                ++imageCount_;
            }
            std::memcpy(image_.data() + size_t(n - 1) * recordLength, data, recordLength);
        } else {
            DropRecordImage();
        }
        return true;
    }
    // What the system refused is dropped, not written later by chance; what
    // the file now holds is read again.
    __fpurge(file);
    std::clearerr(file);
    DropRecordImage();
    return false;
}

// A record that lies beyond the end of a truncated file counts as out of
// range; the buffer and the current record stay as they were.
int DBaseFile::GoToRecord(uint32_t n)
{
    if (n == 0 || n > recordCount || !file) return DBaseRecordOutOfRange;
    if (const char *held = HeldRecord(n)) {
        std::memcpy(recordBuffer.data(), held, recordLength);
    } else {
        // Read aside first: a record the file cannot give leaves the buffer as it was.
        std::vector<char> rec(recordLength);
        if (!ReadRecordFromFile(n, rec.data())) return DBaseRecordOutOfRange;
        std::memcpy(recordBuffer.data(), rec.data(), recordLength);
    }
    currentRecord = n;
    return DBaseOk;
}

int DBaseFile::WriteRecord(uint32_t n)
{
    if (n > recordCount) return DBaseRecordOutOfRange;
    if (n >= 1) {
        if (!WriteRecordRaw(n, recordBuffer.data())) return DBaseWriteFailed;
        state = 2;
    }
    currentRecord = n;
    return DBaseOk;
}

int DBaseFile::AppendRecord()
{
    if (!WriteRecordRaw(recordCount + 1, recordBuffer.data())) {
        // The count stays; the part of the record that reached the file lies
        // beyond the table's end, where the end byte goes back.
        if (file) {
            std::fseek(file, long(headerLength) + long(recordCount) * long(recordLength), SEEK_SET);
            std::fputc(0x1A, file);
            if (std::fflush(file) != 0) __fpurge(file);
            std::clearerr(file);
        }
        return DBaseWriteFailed;
    }
    state = 2;
    ++recordCount;
    currentRecord = recordCount;
    return DBaseOk;
}

int DBaseFile::BlankRecord()
{
    std::fill(recordBuffer.begin(), recordBuffer.end(), ' ');
    return DBaseOk;
}

char DBaseFile::GetField(int i, char *text) const
{
    if (i < 1 || i > int(fieldCount) || i > int(descriptors.size())) {
        text[0] = 0;
        return 0;
    }
    const DBaseFieldDescriptor &d = descriptors[size_t(i - 1)];
    std::memcpy(text, recordBuffer.data() + d.offset, d.length);
    text[d.length] = 0;
    return d.type;
}

// Texts shorter than the field are padded with blanks whatever the type, so
// that numeric fields never carry stray bytes after the number.
int DBaseFile::SetField(int i, const char *text)
{
    if (i < 1 || i > int(fieldCount) || i > int(descriptors.size())) return 0;
    const DBaseFieldDescriptor &d = descriptors[size_t(i - 1)];
    char *dst = recordBuffer.data() + d.offset;
    size_t used = 0;
    while (used < d.length && text && text[used]) ++used;
    if (used == d.length && text && text[used]) used = Utf8CutBefore(text, used);
    size_t k = 0;
    for (; k < used; ++k) dst[k] = text[k];
    for (; k < d.length; ++k) dst[k] = ' ';
    return d.length;
}

uint32_t DBaseFile::CurrentKey() const
{
    if (descriptors.empty()) return 0;
    std::vector<char> text(size_t(descriptors[0].length) + 1);
    GetField(1, text.data());
    return uint32_t(std::atoi(text.data()));
}

// Moves the record in the buffer (key k, now at position c) along the table:
// downward it passes every record whose key is smaller than or equal to k,
// upward every record whose key is greater than or equal to k. Each record
// passed shifts by one place into the hole left behind. The records passed
// are read first and every place is written only then, so that a refused
// write (a full disc, a file-size limit) can put back what the file held
// before: the table is never left with a record lost or twice.
int DBaseFile::MoveRecordInOrder()
{
    const uint32_t n = recordCount;
    const uint32_t c = currentRecord;
    if (!file || c == 0 || c > n) return DBaseOk;
    const std::vector<char> moved(recordBuffer.begin(), recordBuffer.begin() + recordLength);
    const uint32_t k = CurrentKey();
    const uint32_t previousState = state;
    const auto keepBuffer = [&] {
        std::memcpy(recordBuffer.data(), moved.data(), moved.size());
        currentRecord = c;
    };

    // The place c as the file holds it, to be put back after a refused write.
    std::vector<char> atCurrent(recordLength);
    if (!ReadRecordRaw(c, atCurrent)) {
        keepBuffer();
        return DBaseRecordOutOfRange;
    }

    int direction;
    uint32_t p;
    if (c == n) {
        if (c - 1 == 0) return DBaseOk; // a one-record table: nothing to do
        direction = -1;
        p = c - 1;
    } else if (c == 1) {
        direction = 1;
        p = 2;
    } else {
        GoToRecord(c - 1);
        if (k > CurrentKey()) {
            direction = 1;
            p = c + 1;
        } else {
            direction = -1;
            p = c - 1;
        }
    }

    // passed[i] is the record at place c + (i + 1) * direction; it moves to
    // the place before it.
    std::vector<std::vector<char>> passed;
    for (;;) {
        if (GoToRecord(p) != DBaseOk) break;
        const uint32_t kp = CurrentKey();
        if (direction < 0 ? k > kp : k < kp) break;
        passed.emplace_back(recordBuffer.begin(), recordBuffer.begin() + recordLength);
        if (direction < 0) {
            if (p - 1 == 0) break;
            --p;
        } else {
            if (p + 1 > n) break;
            ++p;
        }
    }
    const auto place = [&](size_t i) { return direction < 0 ? c - uint32_t(i) : c + uint32_t(i); };
    const uint32_t hole = place(passed.size());

    // Place i (0 the current record's) receives the record passed next to
    // it; the last place, the hole, the moved record.
    size_t written = 0;
    bool refused = false;
    for (size_t i = 0; i <= passed.size() && !refused; ++i) {
        const char *data = i < passed.size() ? passed[i].data() : moved.data();
        refused = !WriteRecordRaw(place(i), data);
        ++written; // a refused record may be written in part
    }
    if (refused) {
        // What the file held before: place 0 its record c, place i the
        // record passed before it.
        for (size_t i = 0; i < written; ++i)
            WriteRecordRaw(place(i), i == 0 ? atCurrent.data() : passed[i - 1].data());
        state = previousState;
        keepBuffer();
        return DBaseWriteFailed;
    }
    state = 2;
    if (GoToRecord(hole) != DBaseOk) {
        std::memcpy(recordBuffer.data(), moved.data(), moved.size());
        currentRecord = hole;
    }
    return DBaseOk;
}

int DBaseFile::CreateEmptyCopy(DBaseFile &copy)
{
    if (copy.state != 0 || copy.file) copy.Close();
    copy.file = OpenPath(copy.path, "w+b");
    if (!copy.file) {
        copy.openMode = 0;
        return DBaseCannotOpen;
    }
    copy.openMode = 2;
    copy.version = version;
    copy.year = year;
    copy.month = month;
    copy.day = day;
    copy.fieldCount = fieldCount;
    copy.descriptors = descriptors;
    copy.recordCount = 0;
    copy.recordLength = recordLength;
    copy.headerLength = uint16_t(32 * copy.fieldCount + 33);
    copy.WriteHeader12();
    const unsigned char zeros[20] = {};
    std::fwrite(zeros, 1, 20, copy.file);
    for (const auto &d : copy.descriptors) {
        unsigned char raw[32];
        PackDescriptor(d, raw, true);
        std::fwrite(raw, 1, 32, copy.file);
    }
    std::fputc(0x0D, copy.file);
    copy.BuildRecordBuffer();
    copy.currentRecord = 0;
    copy.state = 2;
    return DBaseOk;
}

// The extension is what follows the last '.' of the file name itself; a dot
// in a folder name does not count.
QString DBaseFile::PackedCopyPath() const
{
    const int slash = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const int dot = path.lastIndexOf('.');
    if (dot > slash) return path.left(dot) + ".db1";
    return path + ".db1";
}

int DBaseFile::Pack()
{
    DBaseFile copy(PackedCopyPath());
    const int code = CreateEmptyCopy(copy);
    if (code != DBaseOk) {
        ReportDBaseError(code, copy.path);
        copy.Close();
        return -1;
    }
    std::unique_ptr<char[]> work(new (std::nothrow) char[4000]);
    if (!work) {
        ReportDBaseError(DBaseNoMemory, copy.path);
        return -2;
    }
    bool refused = false;
    for (uint32_t i = 1; i <= recordCount && !refused; ++i) {
        if (GoToRecord(i) != DBaseOk) continue;
        if (int(CurrentKey()) <= 0) continue;
        for (int f = 1; f <= int(fieldCount); ++f) {
            GetField(f, work.get());
            copy.SetField(f, work.get());
        }
        copy.recordBuffer[0] = recordBuffer[0];
        refused = copy.AppendRecord() != DBaseOk;
    }
    // A copy the system did not take whole (a full disc) is no copy: it must
    // never replace the table, which the deletion would then lose with every
    // record the copy misses.
    const long long expected =
        (long long)copy.headerLength + (long long)copy.recordCount * copy.recordLength + 1;
    copy.Close();
    if (refused || QFileInfo(copy.path).size() != expected) {
        std::remove(QFile::encodeName(copy.path).constData());
        return -1;
    }
    return 0;
}

int (*DBaseRenameFile)(const char *from, const char *to) = std::rename;
FILE *(*DBaseOpenFile)(const char *path, const char *mode) = std::fopen;

// The table file is replaced only once its packed copy is complete, so that a
// failure on the way never loses the table: the old file is first moved
// aside to a backup, the copy takes its name, and only then is the backup
// removed. When the copy cannot take the name the backup is moved back.
int DBaseFile::DeleteCurrentRecord()
{
    if (openMode != 2 || !file) return -1;
    const uint32_t marked = currentRecord;
    const std::vector<char> original(recordBuffer);
    // A failure puts the record back as it was, so that the table keeps its
    // order (a key of 0 amid the records would mislead every search).
    const auto restore = [&](int code) {
        if (!file && Open() != DBaseOk) return code;
        if (GoToRecord(marked) == DBaseOk) {
            recordBuffer = original;
            WriteRecord(marked);
        }
        return code;
    };
    SetField(1, "0");
    if (WriteRecord(marked) != DBaseOk) return restore(-5);
    // Without a packed copy the table must not be replaced.
    if (Pack() != 0) return restore(-5);
    const QString copyPath = PackedCopyPath();
    const QByteArray table = QFile::encodeName(path);
    const QByteArray copy = QFile::encodeName(copyPath);
    const QByteArray backup = QFile::encodeName(path + ".bak");
    Close();
    std::remove(backup.constData());
    if (DBaseRenameFile(table.constData(), backup.constData()) != 0) {
        std::remove(copy.constData());
        return restore(-2);
    }
    if (DBaseRenameFile(copy.constData(), table.constData()) != 0) {
        // Put the table back where it was.
        DBaseRenameFile(backup.constData(), table.constData());
        std::remove(copy.constData());
        return restore(-3);
    }
    std::remove(backup.constData());
    if (Open() != DBaseOk) return -4;
    return 0;
}

int DBaseFile::DumpStructure(const QString &textPath) const
{
    FILE *out = OpenPath(textPath, "wt");
    if (!out) return -1;
    std::fprintf(out, "\nFilename:          %s\n", QFile::encodeName(path).constData());
    std::fprintf(out, "Header length:     %-u\n", unsigned(headerLength));
    std::fprintf(out, "Number of fields:  %-u\n", unsigned(fieldCount));
    if (version == 3)
        std::fprintf(out, "Version:           dBASE III\n");
    else
        std::fprintf(out, "Version:           dBASE III with Memo file\n");
    std::fprintf(out, "Updated:           %02u/%02u/%02u\n", unsigned(month), unsigned(day), unsigned(year));
    std::fprintf(out, "Number of records: %u\n", unsigned(recordCount));
    std::fprintf(out, "Record length:     %-u\n", unsigned(recordLength));
    std::fprintf(out, "\n\n        FILE STRUCTURE\n");
    std::fprintf(out, "\n  # FIELD NAME TYPE  LEN   DEC");
    std::fprintf(out, "\n--------------------------------\n");
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const auto &d = descriptors[i];
        std::fprintf(out, "%3u %-12s %c  %3u   %3u\n", unsigned(i + 1), d.name, d.type, unsigned(d.length),
                     unsigned(d.decimals));
    }
    std::fclose(out);
    return 1;
}

int OpenDBase(DBaseFile &table)
{
    return table.Open();
}
int CloseDBase(DBaseFile &table)
{
    return table.Close();
}

QString ReportDBaseError(int code, const QString &name)
{
    QString text = "Error opening file:";
    if (code == DBaseNoMemory)
        text += "Not enough memory.\n";
    else if (code == DBaseNotDBase)
        text += QString("File %1 is not a dBASE III file").arg(name);
    else if (code == DBaseCannotOpen)
        text += QString("Can not open file %1").arg(name);
    else if (code == DBaseCorrupt)
        text += QString("File %1 is damaged: it ends before its last record").arg(name);
    qDebug().noquote() << text;
    return text;
}

void DBaseDateToText(char *text)
{
    if (text[0] == ' ') {
        std::strcpy(text, "  /  /  ");
        return;
    }
    char part[5] = {};
    size_t len = 0;
    while (len < 8 && text[len]) ++len;
    auto take = [&](size_t from, size_t count) {
        size_t k = 0;
        for (; k < count && from + k < len; ++k) part[k] = text[from + k];
        part[k] = 0;
        return std::atoi(part);
    };
    const int y = take(0, 4), m = take(4, 2), d = take(6, 2);
    char out[40];
    std::snprintf(out, sizeof out, "%02d/%02d/%d", m, d, y - 1900);
    out[11] = 0; // at most "MM/DD/yyyy" for the four-digit years of a date field
    std::strcpy(text, out);
}

QString DBaseFile::FieldText(int i, bool keepInner) const
{
    if (i < 1 || i > int(descriptors.size())) return QString();
    std::vector<char> text(size_t(descriptors[size_t(i - 1)].length) + 2);
    GetField(i, text.data());
    TrimSpaces(text.data(), !keepInner);
    return QString::fromUtf8(text.data());
}
