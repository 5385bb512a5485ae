// Parameter lists: lookup by name, typed values, values from fields, SQL parsing.

#include "ClientDataSet.h"
#include "Params.h"
#include "Variants.h"

#include <gtest/gtest.h>

TEST(Params, FindsParametersByNameAndRaisesForUnknownOnes)
{
    TParams params;
    // CreateParam returns the new parameter, so its value can be set in the same statement.
    params.CreateParam(ftInteger, "ID", ptInput)->SetAsInteger(5);
    params.CreateParam(ftString, "Name", ptInput)->SetAsString("Rossi");
    EXPECT_EQ(params.ParamByName("id")->AsInteger(), 5);
    // The names are separated by semicolons, matched without regard to case, and the values come
    // back in the order asked.
    EXPECT_EQ(params.ParamValues("ID;NAME").toList(), QVariantList({5, "Rossi"}));
    EXPECT_EQ(params.FindParam("missing"), nullptr);
    // Caught by hand rather than with EXPECT_THROW because the message is checked too. FAIL covers
    // the case where nothing is thrown.
    try {
        params.ParamByName("missing");
        FAIL() << "no error";
    } catch (const EDatabaseError &error) {
        EXPECT_EQ(error.Message(), "Parameter 'missing' not found");
    }
}

TEST(Params, ValuesKeepNullApartAndTypeUntypedParameters)
{
    TParam param;
    EXPECT_TRUE(param.IsNull());
    EXPECT_TRUE(VarIsNull(param.Value()));
    // The parameter has no type yet and takes ftFloat from the double. Setting null afterwards
    // empties the value but leaves that type.
    param.SetValue(2.5);
    EXPECT_EQ(param.DataType(), ftFloat);
    EXPECT_TRUE(param.Bound());
    param.SetValue(Null());
    EXPECT_TRUE(param.IsNull());
    EXPECT_EQ(param.DataType(), ftFloat);
}

TEST(Params, AssignValuesCopiesOnlyEquallyNamedParameters)
{
    TParams target;
    target.CreateParam(ftString, "A", ptInput);
    target.CreateParam(ftString, "B", ptInput)->SetAsString("keep");
    TParams source;
    source.CreateParam(ftString, "a", ptInput)->SetAsString("new");
    // "a" finds "A", which takes the value and keeps its own spelling. "B" has no partner in the
    // source and stays as it was.
    target.AssignValues(source);
    EXPECT_EQ(target.ParamByName("A")->AsString(), "new");
    EXPECT_EQ(target.ParamByName("A")->Name(), "A");
    EXPECT_EQ(target.ParamByName("B")->AsString(), "keep");
}

TEST(Params, AssignFieldTakesTypeAndValue)
{
    TClientDataSet dataSet;
    dataSet.FieldDefs().Add("AMOUNT", ftBCD, 2);
    dataSet.CreateDataSet();
    dataSet.AppendRecord({"12.34"});
    TParam param;
    param.AssignField(dataSet.FieldByName("AMOUNT"));
    EXPECT_EQ(param.Name(), "AMOUNT");
    EXPECT_EQ(param.DataType(), ftBCD);
    // A raw Currency counts ten-thousandths, so 12.34 is 123400.
    EXPECT_EQ(param.AsCurrency(), Currency::FromRaw(123400));
}

TEST(Params, ParseSQLFindsNamedParametersOutsideQuotes)
{
    TParams params;
    // Each parameter outside quotes becomes a question mark, and a doubled colon becomes a single
    // one. The repeated :Id adds no second entry, so three question marks go with two parameters.
    const QString sql = params.ParseSQL("SELECT * FROM T WHERE A = :Id AND B = ':skip' AND C::int = :NAME AND D = :Id", true);
    EXPECT_EQ(sql, "SELECT * FROM T WHERE A = ? AND B = ':skip' AND C:int = ? AND D = ?");
    ASSERT_EQ(params.Count(), 2);
    EXPECT_EQ(params[0]->Name(), "Id");
    EXPECT_EQ(params[1]->Name(), "NAME");
    EXPECT_EQ(params[0]->ParamType(), ptInput);
}
