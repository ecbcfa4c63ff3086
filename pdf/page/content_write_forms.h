// The text forms shared by the content writer's files: matrices, names, path data and inline
// images.
#pragma once

#include "base/byte_view.h"
#include "base/geometry/affine.h"
#include "base/geometry/path_points.h"
#include "base/grow_buf.h"

class CPDF_StreamObj;

// A real as the shortest decimal without exponent that reads back as the same float:
// positions keep the digits they were given (745.2736, not 745.274), since a glyph on a pixel
// boundary moves to the other side for the smallest shift.
void AppendNumber(CQZ_GrowBuf& out, float value);
// The same for a double (matrices, text positions): it reads back as the same double, so a
// composed value lands where the source's operators put it.
void AppendNumber(CQZ_GrowBuf& out, double value);
// "a b c d e f", reals separated by single spaces.
void AppendMatrix(CQZ_GrowBuf& out, const CQZ_Affine& m);
// Name bytes in their escaped form, without the "/".
void AppendEncodedName(CQZ_GrowBuf& out, CQZ_ByteView name);
// Rectangles as "re", other paths point by point; nothing for an empty path.
void AppendPathData(CQZ_GrowBuf& out, const CQZ_PathPoints& path);
// "BI" ... "EI " with abbreviated names and the stream's stored bytes unchanged.
void AppendInlineImage(CQZ_GrowBuf& out, const CPDF_StreamObj& stream);
