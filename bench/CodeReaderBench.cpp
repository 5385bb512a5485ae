// Times the source-code model's text layer: "blocks-20k" is 1,000 metadata blocks of 20
// attribute statements each, as the unit generator writes them. The text is split into
// tokens, the blocks are read into class metadata, and the blocks are written back. The
// baseline is one pass over the same text character by character through the text filer.

#include "BenchTiming.h"
#include "VorantCodeMetadata.h"
#include "VorantCodeProject.h"
#include "VorantPersistence.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Multiplied by StatementCount this is also the expected result: 1,000 x 20 = 20,000 statements,
// against which RunBlocks20k checks what the reader found.
constexpr int BlockCount = 1000;
constexpr int StatementCount = 20;
constexpr int Rounds = 5;

// The five forms follow index % 5, so a block of 20 statements holds four of each. Index 6, for
// example, gives 6 % 5 = 1 and the text "Attr6: Integer stored 'F6' default "0";".
QString Statement(int block, int index)
{
    const QString name = QStringLiteral("Attr%1").arg(index);
    switch (index % 5) {
    case 0:
        return QStringLiteral("%1: String(%2) stored 'F%3' width 30 required;").arg(name).arg(10 + index).arg(index);
    case 1:
        return QStringLiteral("%1: Integer stored 'F%2' default \"0\";").arg(name).arg(index);
    case 2:
        return QStringLiteral("%1: Reference(THVClass%2) stored 'F%3' required;").arg(name).arg(block).arg(index);
    case 3:
        return QStringLiteral("%1: References(THVRow%2) virtual 'ROWS;OWNERCLASS;OWNERID';").arg(name).arg(block);
    default:
        // The mask has semicolons inside its quotes and the label a doubled quote, so neither
        // character can be taken on sight as the end of a statement or of a string.
        return QStringLiteral("%1: DateTime stored 'F%2' mask '!99/99/0000;1;_' label 'l''etichetta';")
            .arg(name)
            .arg(index);
    }
}

QString BlocksText()
{
    QString text;
    for (int block = 0; block < BlockCount; ++block) {
        text += QStringLiteral("  {VOMETADATA stored 'TABLE%1';").arg(block);
        for (int index = 0; index < StatementCount; ++index)
            text += QStringLiteral("\r\n    ") + Statement(block, index);
        text += QStringLiteral(" }\r\n");
    }
    return text;
}

// The stages share the text, and the write stage needs the blocks that the last read round leaves
// behind. The result is the exit code of the process.
int RunBlocks20k()
{
    const QString text = BlocksText();
    const double baseline = BestOfRounds(Rounds, [&text] {
        TVorantTextReader reader(text);
        while (!reader.Eof())
            reader.ReadChar();
    });

    int tokenCount = 0;
    const double tokenize = BestOfRounds(Rounds, [&text, &tokenCount] {
        TVorantCodeReader reader(text);
        reader.SetIgnoreComments(false);
        // Reset in each round, so that the printed count is that of one pass and not the sum of
        // all rounds.
        tokenCount = 0;
        while (!reader.ReadToken().isEmpty())
            ++tokenCount;
    });

    std::vector<std::unique_ptr<TVorantCodeMetadataInfo>> blocks;
    const double read = BestOfRounds(Rounds, [&text, &blocks] {
        // This sits inside the timed work, so a later round also pays for destroying the blocks of
        // the round before.
        blocks.clear();
        TVorantCodeReader reader(text);
        // Blanks are skipped before each end test because every block is followed by a line break.
        // Without that, the break after the last block would keep Eof false and start one more
        // Read with no block left.
        for (reader.SkipBlanks(); !reader.Eof(); reader.SkipBlanks()) {
            auto block = std::make_unique<TVorantCodeMetadataInfo>();
            block->Read(reader);
            blocks.push_back(std::move(block));
        }
    });

    qsizetype writtenSize = 0;
    const double write = BestOfRounds(Rounds, [&blocks, &writtenSize] {
        TVorantCodeWriter writer;
        // The same two columns by which BlocksText indents each block.
        writer.SetMargin(2);
        for (const auto &block : blocks) {
            block->Write(writer);
            writer.WriteLn();
        }
        writtenSize = writer.Text().size();
    });

    int statements = 0;
    for (const auto &block : blocks)
        statements += block->AttributeCount();
    std::printf("blocks-20k: %d blocks, %d statements, %d tokens, %lld characters (%lld written)\n",
                int(blocks.size()), statements, tokenCount, static_cast<long long>(text.size()),
                static_cast<long long>(writtenSize));
    ReportAgainstBaseline("tokenize (comments as text)", tokenize, baseline);
    ReportAgainstBaseline("read blocks into class metadata", read, baseline);
    ReportAgainstBaseline("write blocks", write, baseline);
    // Only the statement count decides the exit code; the written size is printed but not compared
    // with the size read.
    return statements == BlockCount * StatementCount ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The persistence layer is set up before the code model and, below, taken down after it.
    VorantPersistenceInitialize();
    VorantCodeInitialize();
    const int result = RunBlocks20k();
    VorantCodeFinalize();
    VorantPersistenceFinalize();
    return result;
}
