#pragma once

#include "ClientDataSet.h"

// A list counted and numbered as the dictionary's object lists are: RecordCount counts
// every record it holds, those its filter refuses included, and while inserting also the new
// record it already holds; RecNo is the place in the whole list (the records' IDs run 1, 2,
// 3... in list order) and SetRecNo goes to that place.
class TCountingList : public TClientDataSet
{
public:
    void SetRecNo(int value) override
    {
        Locate(QStringLiteral("ID"), value, {});
    }

protected:
    int GetRecordCount() const override
    {
        if (!IsCursorOpen())
            return 0;
        return Store()->RecordCount() + (State() == dsInsert ? 1 : 0);
    }
    int GetRecNo() const override
    {
        const int placeInView = TClientDataSet::GetRecNo();
        if (placeInView <= 0 || (State() != dsBrowse && State() != dsEdit))
            return placeInView;
        return ActiveBuffer()->Values.value(0).toInt();
    }
};
