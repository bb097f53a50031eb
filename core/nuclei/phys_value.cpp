/*
 * Copies, renames and frees a named value whose text lives in its own heap array; construction and
 * assignment go through SetName, the one place that allocates.
 */
#include "core/nuclei/phys_value.h"

#include <cstring>

PhysValue::PhysValue(const char *text)
{
    SetName(text);
}

PhysValue::PhysValue(const PhysValue &other)
{
    *this = other;
}

PhysValue &PhysValue::operator=(const PhysValue &other)
{
    if (this == &other) return *this;
    SetName(other.name);
    factor = other.factor;
    offset = other.offset;
    inverseFactor = other.inverseFactor;
    inverseOffset = other.inverseOffset;
    return *this;
}

PhysValue::~PhysValue()
{
    delete[] name;
}

void PhysValue::SetName(const char *text)
{
    if (text == name) return;
    delete[] name;
    name = nullptr;
    if (!text) return;
    const size_t n = std::strlen(text);
    // Room for the closing zero, which the copy takes along.
    name = new char[n + 1];
    std::memcpy(name, text, n + 1);
}
