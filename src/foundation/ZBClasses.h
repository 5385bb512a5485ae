#pragma once

// Field layouts: one text line per field telling the layout-driven editors and the data grid
// where a field goes, how wide and high it is and which caption it carries, parsed into one
// item per line. Also the field classification the editors size and place fields by, two
// owning lists, colour texts, published text properties by name, a file's version
// information, and the enumerations the library's fields share.

#include "Classes.h"
#include "DataTypes.h"
#include "Graphics.h"
#include "StringList.h"

#include <QObject>
#include <QString>

#include <functional>

class TDataSet;
class TField;

namespace ZBClassesTypes {
Q_NAMESPACE

enum TZBCharCase { ccNormal, ccUpperCase, ccLowerCase };
Q_ENUM_NS(TZBCharCase)

// What the items of a multi-value text field are.
enum TMultiValueContentType { mcReference, mcDate, mcInteger, mcCurrency, mcFloat, mcString };
Q_ENUM_NS(TMultiValueContentType)

// Where a field's caption sits relative to its editor: three top, three bottom and six side
// positions.
enum TZBXLabelPosition {
    lpTopLeft,
    lpTopCenter,
    lpTopRight,
    lpBottomLeft,
    lpBottomCenter,
    lpBottomRight,
    lpLeftTop,
    lpLeftMiddle,
    lpLeftBottom,
    lpRightTop,
    lpRightMiddle,
    lpRightBottom,
};
Q_ENUM_NS(TZBXLabelPosition)

} // namespace ZBClassesTypes

using ZBClassesTypes::TMultiValueContentType;
using ZBClassesTypes::TZBCharCase;
using ZBClassesTypes::TZBXLabelPosition;
using enum ZBClassesTypes::TMultiValueContentType;
using enum ZBClassesTypes::TZBCharCase;
using enum ZBClassesTypes::TZBXLabelPosition;

// Asked with a message and the step 1 before each item of a long operation; False stops it.
using TZBProgressEvent = std::function<bool(const QString &Operation, int Step)>;

// The caption width that stands for the library's default one.
inline constexpr int DefaultCaptionWidth = 20;

// One parsed layout line: name|width[|top[|left[|height]]]|"caption"[|position[|width[|alignment]]].
class TZBLayoutInfo
{
public:
    // Raises EPropertyError for a line that is empty, has no "|" or no field name, or has
    // an unquoted part after the height; EConvertError for a number that is none.
    TZBLayoutInfo(int index, const QString &line);

    QString FieldName;
    // The 1-based position among the non-empty lines of the layout.
    int index = 0;
    // Absolute numbers or signed offsets ("+1", "-1").
    QString Left;
    QString Top;
    int Width = 0;
    int Height = 0;
    // A caption, or the name of a published text property of the field that holds one.
    QString Caption;
    TZBXLabelPosition CaptionPosition = lpTopLeft;
    int CaptionWidth = -1;
    TAlignment CaptionAlignment = taRightJustify;
};

// A list of pointers that owns its items: deleting or clearing frees them.
template <class T>
class TZBObjectList : public TList
{
public:
    ~TZBObjectList() override { Clear(); }
    int Add(T *item) { return TList::Add(item); }
    T *Items(int index) const { return static_cast<T *>(TList::Items(index)); }

protected:
    void Notify(void *item, TListNotification action) override
    {
        if (action == lnDeleted)
            delete static_cast<T *>(item);
    }
};

// A string list that owns the objects of its entries.
template <class T>
class TZBObjectStringList : public TStringList
{
public:
    TZBObjectStringList() = default;
    TZBObjectStringList(const TZBObjectStringList &) = delete;
    TZBObjectStringList &operator=(const TZBObjectStringList &) = delete;
    ~TZBObjectStringList() override { Clear(); }

    void Clear() override
    {
        for (int i = 0; i < Count(); ++i)
            delete static_cast<T *>(Objects(i));
        TStringList::Clear();
    }
    void Delete(int index) override
    {
        T *object = static_cast<T *>(Objects(index));
        TStringList::Delete(index);
        delete object;
    }
    // The object of the entry the list's binary search finds (a sorted list); nullptr when none.
    T *FindObject(const QString &name) const
    {
        int index = 0;
        return Find(name, index) ? static_cast<T *>(Objects(index)) : nullptr;
    }
};

// Frees the objects of a list's entries, empties their texts and clears the list.
template <class T>
void FreeStringListObjects(TStrings *list)
{
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i) {
        delete static_cast<T *>(list->Objects(i));
        list->PutObject(i, nullptr);
        list->Put(i, QString());
    }
    list->Clear();
}

// The layout lines of a form or grid, one per field, with an item parsed from each.
class TZBCustomLayout : public TStringList
{
public:
    TZBCustomLayout();
    ~TZBCustomLayout() override;
    TZBCustomLayout(const TZBCustomLayout &) = delete;
    TZBCustomLayout &operator=(const TZBCustomLayout &) = delete;

    // Copies the lines and parses them once.
    void Assign(const TStrings &source);

    // nullptr outside 0..ItemCount - 1.
    TZBLayoutInfo *GetLayoutItem(int index) const;
    // The last item of that field, ignoring case; nullptr when none.
    TZBLayoutInfo *GetLayoutInfo(const QString &fieldName) const;
    bool isEmpty() const { return ItemCount() == 0; }
    int ItemCount() const { return FLayoutInfo.Count(); }

    void AddLayoutInfo(const QString &fieldName, const QString &top, const QString &left, int width, int height,
                       const QString &caption, TZBXLabelPosition captionPosition = lpTopLeft,
                       int captionWidth = -1, TAlignment captionAlignment = taRightJustify);
    // Rebuilds the lines from every field of the dataset, or from the named ones.
    void CreateLayoutFromDataSet(TDataSet *dataSet, TZBXLabelPosition labelPosition,
                                 const QString &captionPropertyName, TAlignment captionAlignment,
                                 int captionWidth = DefaultCaptionWidth);
    void CreateLayoutFromFieldList(TDataSet *dataSet, const QString &fieldList, QChar delimiter,
                                   TZBXLabelPosition labelPosition, const QString &captionPropertyName,
                                   TAlignment captionAlignment, int captionWidth = DefaultCaptionWidth);

protected:
    // Every change of the lines parses them again, unless a build or assignment runs.
    void Changed() override;

private:
    void RebuildItems();
    void BuildLines(const QList<TField *> &fields, TZBXLabelPosition labelPosition,
                    const QString &captionPropertyName, TAlignment captionAlignment, int captionWidth);

    bool FUpdating = false;
    TZBObjectList<TZBLayoutInfo> FLayoutInfo;
};

// Layout names of the caption positions and alignments ("LeftMiddle", "Center").
QString LabelPositionName(TZBXLabelPosition position);
QString AlignmentName(TAlignment alignment);

// Field classification.
// "Id", or a name ending in ".Id", ignoring case.
bool IsIdField(const TField *field);
bool IsDescriptionField(const TField *field);
TZBCharCase GetFieldCharCase(const TField *field);
// Blob fields, and text fields edited as radio groups, image links or multiple values.
bool IsMultiLineField(const TField *field);
bool IsDateField(const TField *field);
bool IsPasswordField(const TField *field);
// DisplayWidth, or Origin when it reads as a whole number, completed by the type's default.
int GetFieldDisplayWidth(const TField *field);
// Width and height in character units.
void GetFieldLayoutSize(const TField *field, int &width, int &height);

// Six upper-case hexadecimal digits, red first.
QString ColorToHexRGB(TColor color);
// 0 for a text whose trimmed length is not six; a pair that is not hexadecimal raises.
TColor HexRGBToColor(const QString &text);

// The named text property when the instance publishes one; "" otherwise.
QString GetPublishedStrProp(const QObject *instance, const QString &propertyName);
// Sets it only when the instance publishes it.
void SetPublishedStrProp(QObject *instance, const QString &propertyName, const QString &value);

// The version numbers of a file and, when a list is given, its thirteen version strings
// (OriginalFileName, ProductName, InternalName, ProductVersion, FileVersion,
// FileDescription, CompanyName, LegalCopyright, LegalTradeMarks, Comments, CompanyURL,
// ProductURL, Email-Support). The program's own file answers the build's version; other
// files carry none: zeros, and the list untouched.
void ReadFileVersionInfo(const QString &fileName, int &major, int &minor, int &release, int &build,
                         TStrings *values = nullptr);
