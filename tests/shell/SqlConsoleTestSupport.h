#pragma once

// What the SQL console tests share: a Firebird table of three rows, and answers for the
// message boxes the console asks or shows.

#include "Dialogs.h"
#include "FirebirdTestDatabase.h"
#include "FormTestSupport.h"
#include "StdCtrls.h"

#include <QString>

#include <gtest/gtest.h>

// ID 1..3, NAME "one".."three", NOTE a memo on the first row only.
inline void CreateSampleTable(TFirebirdTestDatabase &database)
{
    database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), "
                                 "NOTE BLOB SUB_TYPE TEXT)"));
    database.Exec(QStringLiteral("INSERT INTO T (ID, NAME, NOTE) VALUES (1, 'one', 'first note')"));
    database.Exec(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (2, 'two')"));
    database.Exec(QStringLiteral("INSERT INTO T (ID, NAME) VALUES (3, 'three')"));
}

// Clicks the button on the next message box; its text goes to *text when given.
inline void AnswerNextMessageBox(TMsgDlgBtn button, QString *text = nullptr)
{
    AnswerNextModalForm([button, text](TCustomForm &form) {
        auto &box = dynamic_cast<TMessageForm &>(form);
        if (text)
            *text = box.MessageLabel()->Caption();
        ASSERT_NE(box.Button(button), nullptr);
        box.Button(button)->Click();
    });
}
