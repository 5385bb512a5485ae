#pragma once

// The object stream kept as a list of values instead of bytes. Reading an object from its
// XML text form goes text -> values -> objects: the values are what the binary writer
// would have written, in its order and with its value-type codes, but numbers and texts
// stay as they are, so nothing is encoded to bytes and decoded again. The list reader
// answers every value call as the binary reader does on the same stream, with the same
// errors; only values the stream's own structure could not have put where they are read
// (a name read where a value stands) raise the invalid value error at once.

#include "VorantStreams.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

struct TVorantStreamValue
{
    // A short string without code (a name), rather than a value.
    bool IsName = false;
    TValueType Value = vaNull;
    // Integers, currency's raw value; floats and dates as the double's bits. For a name, the
    // hint it was written with (see WriteName), as the pointer's bits.
    qint64 Number = 0;
    // A name, a text or an identifier's name.
    QString Text;
    QByteArray Bytes;
};

using TVorantStreamValues = std::vector<TVorantStreamValue>;

// Equal texts of one read kept once: each text given back is the first equal one given, so
// that the attributes holding them share its characters. An open-addressed table over a
// hash of the characters, whose memory a later table on the thread takes over.
class TVorantSharedTexts
{
public:
    TVorantSharedTexts();
    // A table kept over many reads, whose equal texts it keeps once too: up to about
    // maxTexts different texts, past which it starts anew. Its memory is its own.
    explicit TVorantSharedTexts(std::size_t maxTexts);
    ~TVorantSharedTexts();
    TVorantSharedTexts(const TVorantSharedTexts &) = delete;
    TVorantSharedTexts &operator=(const TVorantSharedTexts &) = delete;

    // The first text given equal to text; text itself when it is the first.
    QString Shared(const QString &text);
    // The same for characters not yet in a string: one is made only for the first.
    QString Shared(QStringView text);

private:
    struct TSlot
    {
        std::size_t Hash = 0;
        QString Text;
    };

    static std::vector<TSlot> &Spare();
    // given: text as a string, when there is one.
    QString Find(QStringView text, const QString *given);
    void Grow();
    // Empties the table, keeping its memory for the next one.
    void Release();

    std::vector<TSlot> m_slots;
    std::size_t m_count = 0;
    // 0: no limit.
    std::size_t m_maxTexts = 0;
};

namespace VorantValueListDetail {

// The stream a list writer or reader stands on: never read nor written.
struct TUnusedStream
{
    TMemoryStream Unused;
};

} // namespace VorantValueListDetail

// Appends to a list what the binary writer would write.
class TVorantValueListWriter : private VorantValueListDetail::TUnusedStream, public TVorantWriter
{
public:
    // texts (not owned): the table the texts written are shared through, when it is kept
    // over several writers; nil for one of the writer's own.
    explicit TVorantValueListWriter(TVorantStreamValues &values, TVorantSharedTexts *texts = nullptr);

    void WriteValue(TValueType value) override;
    void WriteInteger(qint64 value) override;
    void WriteFloat(double value) override;
    void WriteCurrency(Currency value) override;
    void WriteDate(TDateTime value) override;
    void WriteString(const QString &value) override;
    // WriteString for characters read in place: a string is made only for a text the
    // read did not meet before.
    void WriteText(QStringView value);
    // EWriteError for a name over 255 bytes, as the binary writer.
    void WriteStr(const QString &value) override;
    // WriteStr with a hint for the reader of the name (see ReadName); the values read are
    // the same.
    void WriteName(const QString &value, const void *hint);
    void WriteBinary(const QByteArray &bytes) override;
    using TVorantWriter::WriteBinary;

private:
    // Longer texts (scripts, notes) seldom repeat.
    static constexpr qsizetype MaxSharedLength = 256;

    TVorantStreamValue &Add(TValueType value);
    // The text, or an equal one written before, sharing its characters.
    QString Shared(const QString &text);
    QString Shared(QStringView text);

    // Whether the name is one WriteStr took as it is before: the names of a record are
    // its few dozen tag names, each given as the same string again and again.
    bool IsCheckedName(const QString &value) const;
    void KeepCheckedName(const QString &value);

    // Names taken as they are, by the address of their characters; a name kept here keeps
    // its characters, so an address found is that name's.
    static constexpr std::size_t CheckedNameSlots = 64;

    TVorantStreamValues &m_values;
    // Made only without a kept table: a writer per file would otherwise take and walk a
    // table it never uses.
    std::optional<TVorantSharedTexts> m_ownTexts;
    TVorantSharedTexts *m_texts;
    std::array<QString, CheckedNameSlots> m_checkedNames;
};

// Reads a list as the binary reader reads the same values' bytes.
class TVorantValueListReader : private VorantValueListDetail::TUnusedStream, public TVorantReader
{
public:
    explicit TVorantValueListReader(const TVorantStreamValues &values);

    TValueType ReadValue() override;
    TValueType NextValue() override;
    bool EndOfList() override;
    void CheckValue(TValueType expected) override;
    qint64 ReadInt64() override;
    bool ReadBoolean() override;
    QString ReadString() override;
    QString ReadStr() override;
    // ReadStr, with the hint the name was written with (nil for none).
    QString ReadName(const void *&hint);
    QString ReadIdent() override;
    QByteArray ReadBinary() override;
    using TVorantReader::ReadBinary;
    void SkipValue() override;

protected:
    double ReadExtendedValue() override;
    Currency ReadCurrencyValue() override;
    double ReadDateValue() override;

private:
    // The value at the position; EReadError "Stream read error" past the end.
    const TVorantStreamValue &Current() const;
    // The code there; an empty name reads as the end marker, as its length byte does.
    TValueType CurrentValue() const;
    void Next() { ++m_index; }

    const TVorantStreamValues &m_values;
    size_t m_index = 0;
};
