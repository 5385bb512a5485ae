#include "ZBLibMessages.h"

namespace ZBLibMessages {

namespace {

QString UnitName()
{
    return QStringLiteral("ZBLibMessages");
}

enum class TMessageIndex {
#define ZB_MESSAGE(Key, Italian, English) Key,
#include "ZBLibMessages.inc"
#undef ZB_MESSAGE
};

constexpr TMessageText MessageTable[] = {
#define ZB_MESSAGE(Key, Italian, English) {#Key, Italian, English},
#include "ZBLibMessages.inc"
#undef ZB_MESSAGE
};

QString Text(TMessageIndex index)
{
    return GetMessageText(UnitName(), MessageTable[int(index)]);
}

} // namespace

#define ZB_MESSAGE(Key, Italian, English) \
    QString Key() { return Text(TMessageIndex::Key); }
#include "ZBLibMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages()
{
    return MessageTable;
}

void RegisterMessages()
{
    RegisterMessageTable(UnitName(), MessageTable);
}

} // namespace ZBLibMessages
