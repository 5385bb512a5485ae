#pragma once

// Pictures by their content: the format of a stream from its first bytes, loading a stream
// into a picture through the graphic class of its format (bitmaps and icons; the other
// formats are recognised but not loaded), the file-dialog filters of the formats that
// load, colours as six hexadecimal digits, and stretching a bitmap.

#include "GraphicFileFormats.h"
#include "Graphics.h"

#include <QString>

class TStream;
class TStrings;

// The format of the stream's content; see DetectGraphicFileFormat for where it leaves the stream.
TGraphicFileFormat GraphicStreamFormat(TStream *stream);
// Detects the format and, when the format has a graphic class, loads a graphic of that class
// from the stream's position into the picture. Answers the format, also one that has no
// class (the picture is then unchanged). An unrecognised content raises EComponentError
// "Formato file non supportato" when raiseError is set. A graphic that fails to load
// raises its own error and leaves the picture unchanged.
TGraphicFileFormat LoadPictureFromStream(TStream *stream, TPicture &picture, bool raiseError);

// "." and the format's extension (".bmp").
QString GraphicFileExt(TGraphicFileFormat format);
// The dialog filter of one format ("File di tipo bmp|*.bmp").
QString GraphicFileFilter(TGraphicFileFormat format);
// "*." and the extension.
QString GraphicFileMask(TGraphicFileFormat format);
// The filters of the formats that load, joined by "|", after an entry for all of them
// when allImages is set.
QString GraphicFilesFilter(bool allImages);

// Six upper-case hexadecimal digits: red, green, blue (the colour's bytes from the lowest).
QString ColorToHexString(TColor color);
// The colour of six hexadecimal digits (blanks around them ignored); 0 for a text of any
// other length. A pair that is not hexadecimal raises EConvertError.
TColor HexStringToColor(const QString &text);

// Gives the bitmap the size, with its picture drawn stretched into it.
void ResizeBitmap(TBitmap &bitmap, int width, int height);

// The custom colours of the colour dialog: empty, and filled by nothing in the program.
TStrings &GetCustomColors();
