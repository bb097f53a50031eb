// A named physical value with a linear conversion from a raw reading
// (value = factor * raw + offset) and its inverse.
#pragma once

class PhysValue
{
public:
    char *name = nullptr; // owned
    double factor = 1;
    double offset = 0;
    double inverseFactor = 1;
    double inverseOffset = 0;

    explicit PhysValue(const char *text = nullptr);
    PhysValue(const PhysValue &other);
    PhysValue &operator=(const PhysValue &other);
    ~PhysValue();
    void SetName(const char *text);
};
