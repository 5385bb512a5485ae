#pragma once

// The XML data packet of the client dataset: field metadata, optional dataset properties
// and one element per row. Reads the UTF-8 form and the older form that writes non-ASCII
// characters as character references; writes either. Binary packets are refused.

#include "DataTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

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
    // Writing only: a RowState per row (0 for none) and the change log's number triples.
    std::vector<int> RowStates;
    std::vector<int> ChangeLog;
    // Reading: the packet carried pending changes (already applied to Rows).
    bool HadChangeLog = false;
};

// Parses a packet; sourceName names it in error messages. Raises EDatabaseError for a
// binary packet, malformed XML (with the line), an unknown field type or a value that does
// not convert (with field and row).
TDataPacket ReadDataPacket(const QByteArray &bytes, const QString &sourceName = QString());
// The packet as bytes, on one line; dfBinary is refused.
QByteArray WriteDataPacket(const TDataPacket &packet, TDataPacketFormat format);
// Whether the bytes look like an XML packet rather than a binary one.
bool IsXmlDataPacket(const QByteArray &bytes);
