// The text forms shared by the content writer's files: matrices, names, path data, inline
// images, and the test for a text record that needs no stroke matrix of its own.
#pragma once

#include "base/byte_view.h"
#include "base/geometry/affine.h"
#include "base/geometry/path_points.h"
#include "base/grow_buf.h"
#include "pdf/page/text_params.h"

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

// The stroke CTM (stored a, c, b, d) as a matrix without translation.
inline CQZ_Affine StrokeCtmMatrix(const CPDF_TextParams& text) {
  return CQZ_Affine(text.strokeCtm[0], text.strokeCtm[2], text.strokeCtm[1], text.strokeCtm[3],
                    0, 0);
}

// A text record without stroke CTM, or with an identity one. All four values count: text
// under a shearing CTM with a and d both 1 still needs its matrix for the stroke pen.
inline bool HasIdentityStrokeCtm(const CPDF_TextParams* text) {
  return !text || (text->strokeCtm[0] == 1 && text->strokeCtm[1] == 0 &&
                   text->strokeCtm[2] == 0 && text->strokeCtm[3] == 1);
}
