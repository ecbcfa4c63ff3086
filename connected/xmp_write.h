// Writing the XMP packet back into the document's Metadata stream, and creating a fresh
// packet where there is none.
#pragma once

#include <ctime>

#include "base/xml/xml_element.h"
#include "base/xml/xml_encoding.h"

class CPDF_DictObj;
class CPDF_Doc;
class CPDF_StreamObj;

// Header + serialised tree + trailer, in `encoding` (the one the packet was read in), become
// the stream's data, uncompressed (`Length` set, `Filter` and `DecodeParms` removed). False
// when memory runs out.
bool WriteXmpPacket(const CXML_Elem& root, CXML_EncodingInfo encoding, CPDF_StreamObj& stream);

// A stream that already has a dictionary must hold a readable packet (the catalog's one):
// otherwise the document's metadataUnreadable flag is set and the answer is false. A new
// stream without dictionary becomes the catalog's `Metadata` (an indirect object of the
// document) holding a fresh packet stamped with `now`.
bool EnsureXmpPacket(CPDF_Doc& doc, CPDF_DictObj& catalog, CPDF_StreamObj& stream,
                     std::time_t now);

// The XMP step of writing the identity: makes sure a packet exists and writes it back as
// parsed. An unreadable packet is left untouched (and flagged); a packet without RDF
// container is not rewritten.
void WriteXmpIdentity(CPDF_Doc& doc, std::time_t now);
