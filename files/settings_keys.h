// Keys of settings files bound to the program's variables. The ini file and
// the option files keep one table of keys per group, and the same table
// serves the reader and the writer, so a key cannot be read under one name
// and written under another.
//
// The tables are built when they are used, from the live variables (fields of
// records created at start-up included); a key's fallback is the value taken
// when the key is missing; a present value that is not a finite number in
// the key's range (files/value_checks.h) is refused and reported, and the
// variable keeps its value.
#pragma once

#include <QSettings>
#include <cstdint>
#include <type_traits>
#include <vector>

// How a key's value converts between the file and its variable.
enum class KeyKind : uint8_t {
    Int,            // int32
    Short,          // int16, written as an integer
    Real,           // double
    Truncated,      // int32 read as a number and truncated toward zero, written as an integer
    TruncatedFloat, // float holding a whole number: read and written like Truncated
    Colour,         // unsigned 32-bit blue-green-red value, written as a 64-bit integer
    Flag,           // bool: true when the stored integer is above 0, written as 0 or 1
};

struct NumberRange;
struct SettingKey
{
    QString key;
    KeyKind kind;
    void *variable;
    double fallback; // the value taken when the key is missing
    // The key's own range (a method index, a count); null: KeyRange of its name.
    const NumberRange *range = nullptr;
};
using KeyTable = std::vector<SettingKey>;

// Colours are read as integers and kept as unsigned 32-bit values, so both a
// stored 4294967295 and a stored -1 give 0xFFFFFFFF. A missing key gives the
// fallback; a stored text that is no integer is refused (reported) and gives
// current.
uint32_t ReadColour(const QSettings &settings, const QString &key, uint32_t fallback, uint32_t current);

// Reads or writes each key of the table in the current group.
void ReadKeys(const QSettings &settings, const KeyTable &keys);
void WriteKeys(QSettings &settings, const KeyTable &keys);
// One key.
void ReadKey(const QSettings &settings, const SettingKey &key);
void WriteKey(QSettings &settings, const SettingKey &key);
// The same through our own ini reader and writer, with the same conversions,
// checks and messages.
class IniDocument;
void ReadKeys(const IniDocument &settings, const KeyTable &keys);
void WriteKeys(IniDocument &settings, const KeyTable &keys);
void ReadKey(const IniDocument &settings, const SettingKey &key);
void WriteKey(IniDocument &settings, const SettingKey &key);

// Truncation toward zero into an int32; values beyond its range saturate and
// a value that is not a number gives 0.
int32_t TruncateToInt(double value);

// A variable; its kind follows its type.
template <class T> SettingKey Key(QString key, T &variable, double fallback)
{
    if constexpr (std::is_same_v<T, int32_t>)
        return {std::move(key), KeyKind::Int, &variable, fallback};
    else if constexpr (std::is_same_v<T, int16_t>)
        return {std::move(key), KeyKind::Short, &variable, fallback};
    else if constexpr (std::is_same_v<T, double>)
        return {std::move(key), KeyKind::Real, &variable, fallback};
    else if constexpr (std::is_same_v<T, uint32_t>)
        return {std::move(key), KeyKind::Colour, &variable, fallback};
    else {
        static_assert(std::is_same_v<T, bool>, "no key kind for this variable type");
        return {std::move(key), KeyKind::Flag, &variable, fallback};
    }
}
// A key of any kind held to range (which lives as long as the program).
inline SettingKey RangedKey(SettingKey key, const NumberRange &range)
{
    key.range = &range;
    return key;
}
// A variable whose values lie in range (which lives as long as the program).
template <class T> SettingKey Key(QString key, T &variable, double fallback, const NumberRange &range)
{
    return RangedKey(Key(std::move(key), variable, fallback), range);
}
// A number truncated toward zero.
inline SettingKey TruncatedKey(QString key, int32_t &variable, double fallback)
{
    return {std::move(key), KeyKind::Truncated, &variable, fallback};
}
inline SettingKey TruncatedKey(QString key, float &variable, double fallback)
{
    return {std::move(key), KeyKind::TruncatedFloat, &variable, fallback};
}


// The default-constructed record, whose initialisers are the fallbacks of
// its keys.
template <class R> const R &FreshRecord()
{
    static const R fresh{};
    return fresh;
}

// The key of an option-file group, bound to its live variable (variable null
// when the group has no such key): project files bind the same variable.
SettingKey FindOptionKey(const char *group, const char *key);
// While one is open, FindOptionKey builds the table of each group once
// instead of once per key: for many lookups while no record is created or
// released (the tables point into the records).
class OptionKeyLookups
{
public:
    OptionKeyLookups();
    ~OptionKeyLookups();
    OptionKeyLookups(const OptionKeyLookups &) = delete;
    OptionKeyLookups &operator=(const OptionKeyLookups &) = delete;
};
