/*
 * Writes an application home of YAML model and view files into a temporary folder and hands out
 * the views that the configuration reads from it. SetUp only writes files; the configuration is
 * pointed at the folder on the first call of Config, so a case can still add or replace models,
 * views or Config.yaml before it asks for a view. View and Table both go through Config, and
 * TearDown resets the process-wide home path so that the next case starts from its own folder.
 */
#pragma once

// The fixture of the data-view tests: an application home with models and views, and the
// process-wide configuration over it, read again for each case.

#include "BrantleConfig.h"
#include "BrantleMetadataDataView.h"
#include "BrantleModelFields.h"
#include "BrantleModels.h"
#include "BrantleViewFields.h"
#include "BrantleViewTableStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

// Customers with orders; an order refers to its customer and keeps a date range.
inline constexpr char CustomerModel[] = "PhysicalName: CUSTOMER\r\n"
                                        "CaptionField: Name\r\n"
                                        "Fields:\r\n"
                                        "  Id: Integer not null primary key\r\n"
                                        "    PhysicalName: ID\r\n"
                                        "  Name: String(60)\r\n"
                                        "    PhysicalName: NAME\r\n"
                                        "  Country: String(20)\r\n"
                                        "    PhysicalName: COUNTRY\r\n"
                                        "  Pin: String\r\n"
                                        "    PhysicalName: PIN\r\n"
                                        "DetailReferences:\r\n"
                                        "  Orders: Order\r\n";

// Country occurs twice on purpose: the reference auto-adds the customer's Country of 20
// characters, while the order has its own of 40, stored in SHIP_COUNTRY. Size and physical name
// tell which of the two a result came from.
inline constexpr char OrderModel[] = "PhysicalName: ORDERS\r\n"
                                     "Fields:\r\n"
                                     "  Id: Integer not null primary key\r\n"
                                     "    PhysicalName: ID\r\n"
                                     "  Customer: Reference(Customer) not null\r\n"
                                     "    Fields:\r\n"
                                     "      CustomerId:\r\n"
                                     "        PhysicalName: CUSTOMER_ID\r\n"
                                     "    AutoAddFields:\r\n"
                                     "      Country:\r\n"
                                     "  Status: String(1)\r\n"
                                     "    PhysicalName: STATUS\r\n"
                                     "  Country: String(40)\r\n"
                                     "    PhysicalName: SHIP_COUNTRY\r\n"
                                     "  Start: Date\r\n"
                                     "    PhysicalName: START_DATE\r\n"
                                     "  End: Date\r\n"
                                     "    PhysicalName: END_DATE\r\n"
                                     "  Photo: FileReference(200)\r\n"
                                     "    PhysicalName: PHOTO\r\n"
                                     "Rules:\r\n"
                                     "  EnforceRange:\r\n"
                                     "    From: Start\r\n"
                                     "    To: End\r\n";

// Customers with their orders as a detail table.
inline constexpr char CustomersView[] = "Type: Data\r\n"
                                        "MainTable:\r\n"
                                        "  Model: Customer\r\n"
                                        "  DetailTables:\r\n"
                                        "    Table:\r\n"
                                        "      DetailReference: Orders\r\n";

class DataViewTest : public ::testing::Test
{
protected:
    // Both models are written because the view's detail table goes through Customer's Orders
    // reference, which leads to Order.
    void SetUp() override
    {
        WriteModel("Customer", CustomerModel);
        WriteModel("Order", OrderModel);
        WriteView("Customers", CustomersView);
    }
    void TearDown() override { TBConfig::SetAppHomePath(QString()); }

    void WriteModel(const char *name, const char *text) { WriteFile("Models", name, text); }
    void WriteView(const char *name, const char *text) { WriteFile("Views", name, text); }
    void WriteConfig(const QByteArray &text) { Home.Write(QStringLiteral("Metadata/Config.yaml"), text); }
    // Writes Metadata/<folder>/<name>.yaml, for example Metadata/Models/Order.yaml, with a UTF-8
    // byte order mark in front of the text. WriteConfig writes its bytes as given, without the
    // mark.
    void WriteFile(const char *folder, const char *name, const char *text)
    {
        Home.Write(QStringLiteral("Metadata/%1/%2.yaml").arg(QLatin1String(folder), QLatin1String(name)),
                   QByteArray("\xEF\xBB\xBF") + QByteArray(text));
    }
    TBConfig *Config()
    {
        // The path is compared with a slash at its end, the form AppHomePath gives back. Setting
        // it only when it differs keeps later calls in the same case on the same home.
        if (TBConfig::AppHomePath() != Home.Path() + QLatin1Char('/'))
            TBConfig::SetAppHomePath(Home.Path());
        return ConfigInstance();
    }
    TBDataView *View(const char *name)
    {
        // The cast gives null for a view of another kind. EXPECT_NE records that as a failure but
        // does not stop the case, so the null still reaches the caller.
        auto *view = dynamic_cast<TBDataView *>(Config()->Views()->ViewByName(QString::fromLatin1(name)));
        EXPECT_NE(view, nullptr) << name << " is no data view";
        return view;
    }
    // The name must be that of a data view, since the result of View is used at once.
    TBViewTable *Table(const char *view) { return View(view)->MainTable(); }

    TTestFolder Home;
};
