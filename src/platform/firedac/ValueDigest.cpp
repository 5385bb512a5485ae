#include "ValueDigest.h"

#include <cstring>

namespace {

// Two 64-bit lanes, each 16 bytes multiplied, rotated and folded into both, every bit of
// the length and the last bytes spread over the whole result at the end.
constexpr quint64 LaneFactor1 = 0x87c37b91114253d5ULL;
constexpr quint64 LaneFactor2 = 0x4cf5ad432745937fULL;

constexpr quint64 RotateLeft(quint64 Value, int Bits)
{
    return (Value << Bits) | (Value >> (64 - Bits));
}

// Every input bit reaches every output bit.
constexpr quint64 Spread(quint64 Value)
{
    Value ^= Value >> 33;
    Value *= 0xff51afd7ed558ccdULL;
    Value ^= Value >> 33;
    Value *= 0xc4ceb9fe1a85ec53ULL;
    Value ^= Value >> 33;
    return Value;
}

quint64 Load(const char *Data)
{
    quint64 value;
    std::memcpy(&value, Data, sizeof value);
    return value;
}

constexpr quint64 MixFirst(quint64 Word)
{
    return RotateLeft(Word * LaneFactor1, 31) * LaneFactor2;
}

constexpr quint64 MixSecond(quint64 Word)
{
    return RotateLeft(Word * LaneFactor2, 33) * LaneFactor1;
}

} // namespace

TValueDigest TValueDigester::Digest() const
{
    const char *data = FBytes.data();
    const std::size_t size = FBytes.size();
    quint64 first = 0x9e3779b97f4a7c15ULL;
    quint64 second = 0x632be59bd9b4e019ULL;
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
        first ^= MixFirst(Load(data + at));
        first = (RotateLeft(first, 27) + second) * 5 + 0x52dce729;
        second ^= MixSecond(Load(data + at + 8));
        second = (RotateLeft(second, 31) + first) * 5 + 0x38495ab5;
    }
    // The last bytes, padded with zeros: the length told apart below.
    char tail[16] = {};
    std::memcpy(tail, data + at, size - at);
    first ^= MixFirst(Load(tail));
    second ^= MixSecond(Load(tail + 8));
    first ^= size;
    second ^= size;
    first += second;
    second += first;
    first = Spread(first);
    second = Spread(second);
    first += second;
    second += first;
    return {first, second};
}
