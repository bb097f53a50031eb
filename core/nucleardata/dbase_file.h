// One table in the dBASE III file format, handled one record at a time: a
// record is read into the record buffer, its fields are read and set as
// fixed-width texts, and the buffer is written back or appended. Tables are
// kept in order of the integer value of their first field (the key). The
// nuclide and isomer data bases and their editors work through this class.
//
// File layout (little-endian): a 32-byte header (version, date of last
// update, record count, header length, record length, 20 reserved bytes),
// one 32-byte descriptor per field, the byte 0x0D, the records (a deletion
// flag byte and the fields as text), and the end byte 0x1A.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <vector>

// Result codes of the table operations.
enum DBaseResult : int {
    DBaseOk = 0,
    DBaseCannotOpen = 2,
    DBaseNoMemory = 8,
    DBaseNotDBase = 11,
    DBaseRecordOutOfRange = 105,
    // The system refused a record's write (a full disc, a file-size limit).
    DBaseWriteFailed = 29,
    // Only for ReportDBaseError: the file ends before the records its header
    // announces (Open answers such a file with DBaseNotDBase).
    DBaseCorrupt = 12,
};

// One field descriptor as stored in the file, plus the field's position in
// the record buffer.
struct DBaseFieldDescriptor
{
    char name[12] = {};         // up to 11 characters, zero-terminated here
    char type = 0;              // 'C' character, 'N' numeric, 'D' date (YYYYMMDD), others as stored
    uint8_t reserved1[4] = {};  // descriptor bytes 12..15
    uint8_t length = 0;         // field length in bytes
    uint8_t decimals = 0;       // decimal count
    uint8_t reserved2[14] = {}; // descriptor bytes 18..31
    uint32_t offset = 0;        // start of the field in the record buffer (byte 0 is the deletion flag)
};

class DBaseFile
{
public:
    DBaseFile() = default;
    explicit DBaseFile(const QString &tablePath) : path(tablePath) {}
    ~DBaseFile();
    DBaseFile(const DBaseFile &) = delete;
    DBaseFile &operator=(const DBaseFile &) = delete;

    // Opens the table at path: read-write when possible, else read-only.
    // 0, 2 (cannot open) or 11 (not a dBASE III file, a header announcing
    // records of length 0, or a file shorter than its header and records
    // claim: the last two reported with its name on the debug output).
    // Record 1 becomes current.
    int Open();
    // Closes the table; a modified table gets today's date in its header and
    // the end byte 0x1A at the end of the file. Always 1.
    int Close();
    // Reads record n (from 1) into the record buffer: 0 or 105.
    int GoToRecord(uint32_t n);
    // Writes the record buffer as record n (n = 0 writes nothing): 0, 105, or
    // 29 when the system refuses the write.
    int WriteRecord(uint32_t n);
    // Writes the record buffer as a new last record and counts it (the
    // file's header counts it on Close): 0, or 29 when the system refuses the
    // write; the table then keeps its count and current record.
    int AppendRecord();
    // Fills the record buffer, deletion flag included, with blanks. 0.
    int BlankRecord();
    // Copies field i (from 1) as stored, zero-terminated, into text (at least
    // field length + 1 bytes) and returns its type letter; 0 and an empty text
    // for a field number out of range.
    char GetField(int i, char *text) const;
    // Copies at most the field's length of text into field i, padding a
    // shorter text with blanks; a cut never splits a UTF-8 character (the
    // character goes, its place is blank). Returns the field length, 0 when
    // i is out of range.
    int SetField(int i, const char *text);
    // Moves the current record (the record buffer) to its place in key order
    // and makes that place current: 0; 105 when the current record cannot be
    // read; 29 when the system refuses a write: every record is then put back
    // where it was, and the buffer and the current record stay.
    int MoveRecordInOrder();
    // Creates copy (closed, path set) as an empty table with this table's
    // fields, left open and modified. 0 or 2.
    int CreateEmptyCopy(DBaseFile &copy);
    // Writes the records with a positive key into the table named like this
    // one with the extension "db1". 0, or -1 when the copy cannot be created
    // or written whole (it is then removed), -2 when the work buffer cannot
    // be allocated.
    int Pack();
    // Marks the current record deleted, packs the table and replaces the file
    // by the packed copy, then reopens it. 0; -1 not opened read-write; -2 the
    // table file cannot be moved aside; -3 the copy cannot take the table's
    // name; -4 the table cannot be reopened (it stays closed); -5 the packed
    // copy could not be made. On -2, -3 and -5 the table stays open and as it
    // was, the record in its place.
    int DeleteCurrentRecord();
    // Writes a plain-text description of the table's structure: 1, or -1 when
    // the file cannot be created.
    int DumpStructure(const QString &textPath) const;

    // The name of the packed copy of this table ("db1" extension).
    QString PackedCopyPath() const;
    // The key (integer value of field 1) of the record in the buffer.
    uint32_t CurrentKey() const;
    // Field i of the record in the buffer as text: every blank removed, or
    // only the trailing ones when keepInner; empty when there is no field i.
    QString FieldText(int i, bool keepInner) const;
    // The table is open; open for reading and writing.
    bool IsOpen() const { return state != 0 && file; }
    bool IsWritable() const { return IsOpen() && openMode == 2; }

    QString path;               // the table's file name
    FILE *file = nullptr;       // the open file, none while closed
    uint32_t currentRecord = 0; // record held in the buffer, from 1; 0 = none
    uint32_t state = 0;         // 0 closed, 1 open, 2 modified since opening
    uint8_t fieldCount = 0;     // from the header length
    uint8_t version = 0;        // header bytes 0..3 as read (year already reduced)
    uint8_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint32_t recordCount = 0;  // header bytes 4..7
    uint16_t headerLength = 0; // header bytes 8..9
    uint16_t recordLength = 0; // header bytes 10..11
    std::vector<DBaseFieldDescriptor> descriptors;
    std::vector<char> recordBuffer; // recordLength bytes (more when the fields need more room)
    uint32_t openMode = 0;          // 0 not opened, 1 read-only, 2 read-write

private:
    void BuildRecordBuffer();
    void ReleaseBuffers();
    void WriteHeader12();
    bool ReadRecordRaw(uint32_t n, std::vector<char> &into);
    // Record n (in range, the file open) read from the file itself.
    bool ReadRecordFromFile(uint32_t n, char *into);
    bool WriteRecordRaw(uint32_t n, const char *data);
    // The records as the file holds them, read whole at the first record read
    // and kept up to date by every write of a record, so that looking records
    // up (a halving search reads a dozen) costs no seek and read of the file.
    // A refused write, Open and Close drop it; it is read again when the
    // table's layout or count no longer matches what it was read with.
    const char *HeldRecord(uint32_t n);
    void DropRecordImage();
    std::vector<char> image_;
    uint32_t imageCount_ = 0;
    uint16_t imageHeaderLength_ = 0;
    uint16_t imageRecordLength_ = 0;
    bool imageHeld_ = false;
};

// The file renaming used when a table is replaced by its packed copy
// (std::rename; replaceable so that a failure can be tried out).
extern int (*DBaseRenameFile)(const char *from, const char *to);
// The file opening of every table file (std::fopen; replaceable so that a
// file the system refuses to open for writing can be tried out whatever the
// rights the program runs with).
extern FILE *(*DBaseOpenFile)(const char *path, const char *mode);

// Opens and closes a table (the same as the member operations).
int OpenDBase(DBaseFile &table);
int CloseDBase(DBaseFile &table);

// Writes "Error opening file:" and the reason for codes 2, 8 and 11 to the
// debug output; returns the text written.
QString ReportDBaseError(int code, const QString &name);

// Turns a date field's text (eight digits YYYYMMDD) in place into
// "MM/DD/yyy" with the year counted from 1900 ("116" for 2016); a text that
// begins with a blank becomes "  /  /  ". The buffer must hold 12 bytes.
void DBaseDateToText(char *text);
