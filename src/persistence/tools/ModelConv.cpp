// hv_modelconv: converts a model between its XML text form and the binary object stream.
//
//   hv_modelconv <model.xml> <model.bin>           text to binary (the build's step)
//   hv_modelconv --to-text <model.bin> <model.xml>  binary to text
//
// The model is read completely before anything is written, and the output goes through a
// temporary file, so a failed conversion leaves no half-written file.

#include "VorantMetadata.h"

#include "Exceptions.h"
#include "Streams.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: hv_modelconv <model.xml> <model.bin>\n"
                 "       hv_modelconv --to-text <model.bin> <model.xml>\n");
    return 2;
}

void Convert(const QString &input, TVorantStreamFormat inputFormat, const QString &output,
             TVorantStreamFormat outputFormat)
{
    TVorantModel model;
    model.LoadFromFile(input, inputFormat);
    model.SaveToFile(output, outputFormat);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool toText = !arguments.isEmpty() && arguments.first() == QLatin1String("--to-text");
    if (toText)
        arguments.removeFirst();
    if (arguments.size() != 2)
        return Usage();
    try {
        if (toText)
            Convert(arguments.at(0), sfBinary, arguments.at(1), sfXML);
        else
            Convert(arguments.at(0), sfXML, arguments.at(1), sfBinary);
    } catch (const Exception &error) {
        std::fprintf(stderr, "hv_modelconv: %s: %s\n", qPrintable(arguments.at(0)), qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
