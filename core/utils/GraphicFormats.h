#pragma once

#include <QIODevice>

// Picture formats told apart by their leading bytes.
enum TImageFormat : int { ifUnknown = 0, ifJPEG = 1, ifPNG = 2, ifBMP = 3, ifTIFF = 4, ifGIF = 5 };

// The format of the bytes from the stream's current position; the position is left where it was.
TImageFormat GetImgFormatFromStream(QIODevice &Stream);

bool IsJPEG(QIODevice &Stream);
bool IsPNG(QIODevice &Stream);
bool IsBMP(QIODevice &Stream);
bool IsTIFF(QIODevice &Stream);
bool IsGif(QIODevice &Stream);

quint32 SwapLong(quint32 Value);
