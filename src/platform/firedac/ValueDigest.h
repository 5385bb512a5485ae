#pragma once

// Digests of rows of values as a database stores them. Two rows of different bytes give the
// same digest by a chance of about one in 2^128, far below that of a fault of the machine:
// a load compares a file's row with the table's by their digests, and sends the engine only
// the rows that differ.

#include <QtGlobal>

#include <compare>
#include <cstddef>
#include <string>

struct TValueDigest
{
    quint64 High = 0;
    quint64 Low = 0;

    friend bool operator==(const TValueDigest &, const TValueDigest &) = default;
    friend auto operator<=>(const TValueDigest &, const TValueDigest &) = default;
};

// Gathers the bytes of a row's values, then gives their digest; cleared for the next row,
// its buffer kept.
class TValueDigester
{
public:
    void Clear() { FBytes.clear(); }
    void Add(const void *Data, std::size_t Size) { FBytes.append(static_cast<const char *>(Data), Size); }
    void AddByte(char Byte) { FBytes.push_back(Byte); }
    TValueDigest Digest() const;

private:
    std::string FBytes;
};
