#include "ZBMultiLanguageMessages.h"

namespace ZBMultiLanguageMessages {

namespace {

QString UnitName()
{
    return QStringLiteral("ZBMultiLanguageMessages");
}

enum class TMessageIndex {
#define ZB_MESSAGE(Key, Italian, English) Key,
#include "ZBMultiLanguageMessages.inc"
#undef ZB_MESSAGE
};

constexpr TMessageText MessageTable[] = {
#define ZB_MESSAGE(Key, Italian, English) {#Key, Italian, English},
#include "ZBMultiLanguageMessages.inc"
#undef ZB_MESSAGE
};

QString Text(TMessageIndex index)
{
    return GetMessageText(UnitName(), MessageTable[int(index)]);
}

} // namespace

#define ZB_MESSAGE(Key, Italian, English) \
    QString Key() { return Text(TMessageIndex::Key); }
#include "ZBMultiLanguageMessages.inc"
#undef ZB_MESSAGE

std::span<const TMessageText> Messages()
{
    return MessageTable;
}

} // namespace ZBMultiLanguageMessages
