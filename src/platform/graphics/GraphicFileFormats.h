#pragma once

// Picture formats recognised by the first bytes of their data. Recognising a format says
// nothing about loading it: only bitmaps and icons have a graphic class here.

#include "Graphics.h"

#include <QString>

class TStream;

enum TGraphicFileFormat { gffUnknown, gffBmp, gffTiff, gffJpeg, gffPng, gffDcx, gffPcx, gffEmf, gffGif, gffIco };

// The format of the stream's content, by its first 10 bytes (fewer: gffUnknown; no stream:
// gffUnknown). The stream is left at its start, except for a bitmap behind an 8-byte
// graphic header (count 1, type 0100h, data size making up the rest of the stream), where
// it is left at offset 8.
TGraphicFileFormat DetectGraphicFileFormat(TStream *stream);

// The format's file extension without dot ("bmp"); empty for gffUnknown.
QString GraphicFileFormatExtension(TGraphicFileFormat format);

// The graphic class that loads a format: the bitmap and icon classes; nil for the others
// (metafiles among them: no metafile class exists here).
TGraphicClass GraphicFileFormatClass(TGraphicFileFormat format);
