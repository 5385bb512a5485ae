#pragma once

// The English translation repository the program ships: the property list, every message
// catalogue's translation file, every translated window's and data module's level files
// and the Forms and Units glossaries, made by running the program's own translation steps
// in update mode and filling each open text from the glossaries. The glossaries take every
// one-line text pair of the message catalogues, then the hand-kept pairs, which win.
// Run again on its own result it writes the same bytes.

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class QObject;

// One translated window or data module: its name and how to make it (owner nullptr).
struct TSeedWindow
{
    const char *Name;
    std::function<QObject *()> Create;
};

// The windows and data modules whose texts the repository records, in creation order.
std::span<const TSeedWindow> SeedWindowTable();

// The pairs of a hand-kept file: UTF-8, one "Italian<TAB>English" pair per line, blank
// lines skipped. A line without a tab raises EConvertError naming the file and the line.
void ReadHandKeptPairs(const QString &fileName, QStringList &italian, QStringList &english);

// Seeds the repository folder in English (the units must have started). The hand-kept
// folder holds "ENG/Forms.txt" and "ENG/Units.txt". The engine is left set up on the
// repository; the unit ends close it.
void SeedTranslationRepository(const QString &repositoryFolder, const QString &handKeptFolder);
