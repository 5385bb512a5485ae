#pragma once

// Message texts of the data-access layer, one function per message; placeholders are %1, %2...

#include <QString>

QString SDriverNotAvailable();
QString SNoQtDriverForKind();
QString SQtDriverNotInstalled();
QString SODBCDriverNotInstalled();
QString SClosedConnection();
QString SNoUpdateTable();
QString SNoKeyFields();
QString SUpdateRowNotFound();
QString SCommandTextEmpty();
QString SNoConnection();
QString SServerConnectionFailed();
