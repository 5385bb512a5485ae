// XSL stylesheets as the program runs them (libxslt with its security preferences: no file
// written, no folder made, no network): the input is the stylesheet, applied to a record
// packet and to an object file of the demo dictionary, and to itself.

#include "FuzzTarget.h"

#include "Exceptions.h"
#include "ZBXXslUtils.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    EnsureFuzzApplication();
    InitializeZBXXslUtils();
    return 0;
}

namespace {

const char *const Documents[] = {
    "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
    "<FIELD attrname=\"Code\" fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"Qty\" fieldtype=\"i4\"/>"
    "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW Code=\"A1\" Qty=\"3\"/><ROW Code=\"B&#232;\"/></ROWDATA></DATAPACKET>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><TDictTable><Id>TProduct</Id><TabPhName>PRODUCT</TabPhName>"
    "<DictFields><TDictField><FldLgName>Id</FldLgName><FldLen>32</FldLen></TDictField>"
    "<TDictField><FldLgName>Description</FldLgName></TDictField></DictFields></TDictTable>",
};

void Apply(const QByteArray &bytes)
{
    const QString stylesheet = QString::fromUtf8(bytes);
    for (const char *document : Documents) {
        try {
            GlobalXslRendering()->ApplyXslToXml(QString::fromUtf8(document), stylesheet, xoHTML);
        } catch (const Exception &) {
        }
    }
    GlobalXslRendering()->ApplyXslToXml(stylesheet, stylesheet, xoXML);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RunReaders(data, size, {Apply});
    return 0;
}
