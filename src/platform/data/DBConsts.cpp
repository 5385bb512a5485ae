/*
 * Supplies the message texts of the data classes, one function per text. Numbered placeholders are
 * left for the caller to fill with QString::arg, and their numbers fix the order of the arguments,
 * which differs between messages. Some texts are whole sentences, while the later ones are
 * lower-case fragments meant to end another message.
 */
#include "DBConsts.h"

// The store fills this with SFieldNotFound().arg(name) when an index names a field it does not
// have.
QString SFieldNotFound() { return QStringLiteral("Field '%1' not found"); }
QString SDataSetOpen() { return QStringLiteral("Cannot perform this operation on an open dataset"); }
QString SDataSetClosed() { return QStringLiteral("Cannot perform this operation on a closed dataset"); }
QString SNotEditing() { return QStringLiteral("Dataset not in edit or insert mode"); }
QString SDataSetReadOnly() { return QStringLiteral("Cannot modify a read-only dataset"); }
QString SDataSetEmpty() { return QStringLiteral("Cannot perform this operation on an empty dataset"); }
QString SFieldReadOnly() { return QStringLiteral("Field '%1' cannot be modified"); }
QString SFieldRequired() { return QStringLiteral("Field '%1' must have a value"); }
// Raised by the store both for a record whose unique key is taken and for a unique index built
// over records that already hold duplicates.
QString SKeyViolation() { return QStringLiteral("Key violation."); }
QString SRecordNotFound() { return QStringLiteral("Record not found"); }
// Arguments go field, expected type, actual type.
QString SFieldTypeMismatch() { return QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3"); }
QString SFieldAccessError() { return QStringLiteral("Cannot access field '%1' as type %2"); }
// The value comes first and the field second, the reverse of the access error above. Pass both in
// one arg(value, field) call: with chained calls, a "%2" inside the value would be replaced too.
QString SInvalidIntegerValue() { return QStringLiteral("'%1' is not a valid integer value for field '%2'"); }
QString SInvalidFloatValue() { return QStringLiteral("'%1' is not a valid floating point value for field '%2'"); }
QString SInvalidBoolValue() { return QStringLiteral("'%1' is not a valid boolean value for field '%2'"); }
QString SInvalidDateTimeValue() { return QStringLiteral("'%1' is not a valid date and time value for field '%2'"); }
QString SInvalidFieldValue() { return QStringLiteral("Value '%1' cannot be assigned to field '%2'"); }
// Value, field, then the lowest and highest allowed: 300, Level, 0 and 255 give "300 is not a
// valid value for field 'Level'. The allowed range is 0 to 255".
QString SFieldRangeError() { return QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4"); }
QString SInvalidFieldSize() { return QStringLiteral("Invalid field size"); }
QString SInvalidGuidValue() { return QStringLiteral("'%1' is not a valid GUID value for field '%2'"); }
QString SDuplicateFieldName() { return QStringLiteral("Duplicate field name '%1'"); }
QString SFieldIndexError() { return QStringLiteral("Field index out of range"); }
QString SFieldDefNotFound() { return QStringLiteral("Field definition '%1' not found"); }
QString SNoFieldDefs() { return QStringLiteral("No fields defined. Cannot create dataset"); }
// The placeholder has no quotes, as it has to identify a definition that has no name to show.
QString SFieldDefWithoutName() { return QStringLiteral("Field definition %1 has no name. Cannot create dataset"); }
QString SIndexNotFound() { return QStringLiteral("Index '%1' not found"); }
QString SDuplicateIndexName() { return QStringLiteral("Duplicate index name '%1'"); }
QString SNoFieldIndexes() { return QStringLiteral("No index currently active"); }
QString SIndexFieldMissing() { return QStringLiteral("Cannot access index field '%1'"); }
QString SCircularDataLink() { return QStringLiteral("Circular datalinks are not allowed"); }
QString SDataSourceFixed() { return QStringLiteral("Operation not allowed in a DBCtrlGrid"); }
QString SLookupInfoError() { return QStringLiteral("Lookup information for field '%1' is incomplete"); }
QString SNotBrowsing() { return QStringLiteral("Operation not allowed on a dataset in this state"); }
QString SParameterNotFound() { return QStringLiteral("Parameter '%1' not found"); }
QString SMissingDataPacket() { return QStringLiteral("Missing data provider or data packet"); }
QString SNoProvider() { return QStringLiteral("No provider available"); }
QString SBinaryPacketNotSupported() { return QStringLiteral("Binary client dataset files (.cds) are not supported: %1"); }
// No space stands before %1, so a text put there has to bring its own, and an empty one gives
// "Invalid data packet: " followed by the reason.
QString SInvalidDataPacket() { return QStringLiteral("Invalid data packet%1: %2"); }
// Arguments go value, field, row, the same order as in the message for values that cannot be
// written.
QString SInvalidPacketValue() { return QStringLiteral("Invalid value '%1' of field '%2' in row %3 of the data packet"); }
QString SUnsupportedPacketFieldType() { return QStringLiteral("Field '%1' has a data packet type that is not supported: %2"); }
QString SUnsupportedPacketFieldTypeOfField() { return QStringLiteral("Field '%1' of type %2 cannot be kept in a data packet"); }
QString SFilterExpressionError() { return QStringLiteral("Filter expression incorrect: %1"); }
QString SFilterUnknownField() { return QStringLiteral("Field '%1' in the filter expression not found"); }
QString SNotABlobField() { return QStringLiteral("Field '%1' is not a blob field"); }
QString SNoNestedDataSet() { return QStringLiteral("Nested datasets are not supported in data packets"); }
QString SInvalidSQLName() { return QStringLiteral("'%1' is not a valid table or field name for an SQL statement"); }
QString SEmptyDataPacket() { return QStringLiteral("The data packet is empty: %1"); }
QString SPacketFieldNameInvalid() { return QStringLiteral("Field '%1' cannot be written in a data packet: its name is not an XML name"); }
QString SPacketFieldNameTaken() { return QStringLiteral("Field '%1' cannot be written in a data packet with pending changes: the rows' change state has its name"); }
QString SPacketValueNotWritable() { return QStringLiteral("Value %1 of field '%2' in row %3 cannot be written in a data packet"); }
// From here on the texts start in lower case and have no full stop, so they read as the reason
// after a colon: "Invalid data packet: no root element".
QString SPacketNoRoot() { return QStringLiteral("no root element"); }
QString SPacketMalformed() { return QStringLiteral("the XML is malformed"); }
QString SPacketDocumentType() { return QStringLiteral("a data packet has no document type"); }
QString SPacketRootNotDataPacket() { return QStringLiteral("the root element is %1, not DATAPACKET"); }
// Takes the element's name, as in "a second METADATA element".
QString SPacketElementTwice() { return QStringLiteral("a second %1 element"); }
QString SPacketRowsBeforeMetadata() { return QStringLiteral("ROWDATA comes before METADATA"); }
QString SPacketFieldWithoutName() { return QStringLiteral("a FIELD element has no attrname"); }
QString SPacketFieldTwice() { return QStringLiteral("field '%1' is declared twice"); }
// Arguments go field, the name of the faulty setting, its text: "field 'CODE' has WIDTH 'x', not a
// whole number".
QString SPacketFieldWidthInvalid() { return QStringLiteral("field '%1' has %2 '%3', not a whole number"); }
QString SPacketTooLarge() { return QStringLiteral("the packet is larger than 2 GB"); }
QString SChangeLogNotNumber() { return QStringLiteral("the change log holds '%1', not a number"); }
// Takes the count of numbers found; 7, for example, makes two groups of three and leaves one over.
QString SChangeLogNotTriples() { return QStringLiteral("the change log holds %1 numbers, not groups of three"); }
// The row named comes first and the number of rows second: "row 9 of 8".
QString SChangeLogRowOutOfRange() { return QStringLiteral("the change log names row %1 of %2"); }
QString SChangeLogModifiesItself() { return QStringLiteral("the change log has row %1 modify itself"); }
// The modified row comes first, then the two rows that both claim it. A row may have one successor
// at most, so that its history is a chain and does not branch.
QString SChangeLogModifiedTwice() { return QStringLiteral("the change log has row %1 modified by rows %2 and %3"); }
// Covers loops longer than the single row that modifies itself, such as row 3 modifying row 5
// while 5 modifies 3; following such a chain back would never reach an original.
QString SChangeLogCycle() { return QStringLiteral("the change log's chain of original records through row %1 is a cycle"); }
