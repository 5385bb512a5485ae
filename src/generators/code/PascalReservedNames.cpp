/*
 * Tells whether a name is closed to a property of a generated Pascal unit, by comparing it as a
 * whole with the entries of one fixed table. The table is kept in lower case and the name is
 * lowered before the comparison, so an entry added with a capital would never match. The table's
 * length is written out by hand: one word more than it says does not compile, one word fewer
 * leaves an empty entry at the end, which an empty name would then match.
 */
#include "PascalReservedNames.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <QStringView>

namespace {

// Lower case.
constexpr std::array<std::u16string_view, 143> ReservedNames{
    // Words Delphi and Free Pascal's Delphi mode keep for themselves.
    u"and", u"array", u"as", u"asm", u"begin", u"bitpacked", u"case", u"class", u"const", u"constructor",
    u"destructor", u"dispinterface", u"div", u"do", u"downto", u"else", u"end", u"except", u"exports", u"file",
    u"finalization", u"finally", u"for", u"function", u"goto", u"if", u"implementation", u"in", u"inherited",
    u"initialization", u"inline", u"interface", u"is", u"label", u"library", u"mod", u"nil", u"not", u"object",
    u"of", u"operator", u"or", u"otherwise", u"out", u"packed", u"procedure", u"program", u"property", u"raise",
    u"record", u"repeat", u"resourcestring", u"self", u"set", u"shl", u"shr", u"string", u"then", u"threadvar",
    u"to", u"try", u"type", u"unit", u"until", u"uses", u"var", u"while", u"with", u"xor",
    // Constants, variables and routines the generated methods use without their unit's name.
    u"aapplanguageid", u"ccnormal", u"cclowercase", u"ccuppercase", u"ctadd", u"ctremove", u"false", u"format",
    u"getstrprop", u"mlenglish", u"mlfrench", u"mlgerman", u"mlitalian", u"mlportuguese", u"mlspanish", u"ord",
    u"sametext", u"setstrprop", u"true", u"voapplanguage", u"vodblanguage",
    // The attribute classes the generated methods create.
    u"tvorantblob", u"tvorantboolean", u"tvorantcurrency", u"tvorantdatetime", u"tvorantfloat",
    u"tvorantgraphic", u"tvorantinteger", u"tvorantmemo", u"tvorantpart", u"tvorantparts", u"tvorantreference",
    u"tvorantreferences", u"tvorantstring", u"tzbvorantblob", u"tzbvorantboolean", u"tzbvorantcurrency",
    u"tzbvorantdatetime", u"tzbvorantfloat", u"tzbvorantgraphic", u"tzbvorantinteger", u"tzbvorantmemo",
    u"tzbvorantpart", u"tzbvorantparts", u"tzbvorantreference", u"tzbvorantreferences", u"tzbvorantstring",
    // Methods a generated class declares, and the two whose name a getter would take again.
    u"afterassign", u"aftercontentchange", u"aftercreateattributes", u"beforecontentchange",
    u"beforecreateattributes", u"beforedispose", u"checkvalues", u"classdescription", u"containercount",
    u"detailreferencescount", u"disposereferences", u"getattribute", u"getclassdescription",
    u"getcolumntitle", u"getdetailcontainer", u"getdetailreference", u"getdisplaylabel", u"geteditcaption",
    u"getidsize", u"getprophelpcontext", u"getreferencetomaster", u"getreferencetomastername",
    u"hasdescriptionlocalized", u"hasmultilanguageattributes", u"idsize", u"isdictionarysystemclass",
    u"referencetomastercount",
};

} // namespace

// Only the whole name counts: "Format" and "FORMAT" are refused because "format" is listed, while
// "FormatText" is free to use.
bool IsReservedPascalName(const QString &name)
{
    // The lowered copy has to be a named variable, since the view made from it holds no characters
    // of its own and is read until the search ends.
    const QString lower = name.toLower();
    const QStringView key(lower);
    // A plain scan from front to back, so the entries may stand in any order and a repeated one
    // does no harm.
    return std::any_of(ReservedNames.begin(), ReservedNames.end(),
                       [&key](std::u16string_view word) { return QStringView(word) == key; });
}
