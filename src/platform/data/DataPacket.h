#pragma once

// The XML data packet of the client dataset: field metadata, optional dataset properties
// and one element per row. Reads the UTF-8 form and the older form that writes non-ASCII
// characters as character references, in the encoding a file declares; writes either.
// Binary packets are refused.

#include "DataTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

enum TDataPacketFormat { dfBinary, dfXML, dfXMLUTF8 };

struct TPacketField
{
    QString Name;
    TFieldType DataType = ftUnknown;
    // Characters for texts, bytes for byte strings, decimals for BCDs.
    int Size = 0;
    // Total digits for BCDs.
    int Precision = 0;
    bool Required = false;
    bool ReadOnly = false;
};

struct TDataPacket
{
    std::vector<TPacketField> Fields;
    // The row values by field, of the types the fields keep; an invalid QVariant is null.
    std::vector<QVector<QVariant>> Rows;
    // PARAMS attributes other than the change log, in their order, kept for writing back.
    QList<QPair<QString, QString>> Params;
    // Writing only: a RowState per row (0 for none) and the change log's number triples. A
    // modification row holds every value of its record: the writer marks the packet so, and
    // a missing attribute there is a null as in any other row.
    std::vector<int> RowStates;
    std::vector<int> ChangeLog;
    // Reading: the packet carried pending changes (already applied to Rows).
    bool HadChangeLog = false;
};

// Parses a packet; sourceName names it in error messages. Raises EDatabaseError for an
// empty or binary packet, malformed XML or a malformed packet (with the line and what is
// wrong), an unknown field type, a value that does not convert or is out of its type's
// range (with field and row), and a change log that does not fit the rows.
TDataPacket ReadDataPacket(const QByteArray &bytes, const QString &sourceName = QString());

// Reads a packet file a part at a time, handing over one row at a time in the memory of a
// part's rows, with the checks and messages of ReadDataPacket (a value's fault names the
// file, the field and the row). Made, it has read the file up to the first row, raising
// for what comes before; ReadRow raises at the first fault after. A packet the stream
// cannot take in order (pending changes, UTF-16 text) is not Streamable: ReadDataPacket
// reads it. partSize is the size of the parts read.
class TDataPacketStreamReader
{
public:
    explicit TDataPacketStreamReader(const QString &fileName, qsizetype partSize = 256 * 1024);
    ~TDataPacketStreamReader();
    TDataPacketStreamReader(const TDataPacketStreamReader &) = delete;
    TDataPacketStreamReader &operator=(const TDataPacketStreamReader &) = delete;

    bool Streamable() const;
    const std::vector<TPacketField> &Fields() const;
    const QList<QPair<QString, QString>> &Params() const;
    // The next row's values in field order (an invalid QVariant is null); false after the
    // last row, once the end of the packet is read and checked, and for a packet that is
    // not Streamable.
    bool ReadRow(QVector<QVariant> &values);

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

// Takes the written bytes a part at a time.
using TPacketOutput = std::function<void(const char *data, qsizetype size)>;
// Writes the packet on one line through the output, a buffer at a time. Raises
// EDatabaseError before any byte reaches the output when a field cannot be kept in a packet
// (its type, a name that is no XML name) or a value cannot be written; dfBinary is refused.
void WriteDataPacket(const TDataPacket &packet, TDataPacketFormat format, const TPacketOutput &output);
// Writes a packet without pending changes or parameters a row at a time, in the bytes
// WriteDataPacket writes for the same fields and rows: the head when made, each row as it
// comes, the end on Finish. The fields are checked when made and each row before its first
// byte, with the messages WriteDataPacket gives; bytes already handed on stay the
// output's to discard.
class TDataPacketStreamWriter
{
public:
    TDataPacketStreamWriter(const std::vector<TPacketField> &fields, TDataPacketFormat format,
                            const TPacketOutput &output);
    ~TDataPacketStreamWriter();
    TDataPacketStreamWriter(const TDataPacketStreamWriter &) = delete;
    TDataPacketStreamWriter &operator=(const TDataPacketStreamWriter &) = delete;

    // The values in field order, of the types the fields keep; an invalid QVariant is null.
    void WriteRow(const QVector<QVariant> &values);
    void Finish();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

// The packet as bytes.
QByteArray WriteDataPacket(const TDataPacket &packet, TDataPacketFormat format);
// Whether the bytes look like an XML packet rather than a binary one.
bool IsXmlDataPacket(const QByteArray &bytes);
