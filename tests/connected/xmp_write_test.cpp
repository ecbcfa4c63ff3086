/*
 * Checks how timestamps are formatted in a given time zone and how an XMP packet is put back into
 * a PDF's metadata stream. The packet tests open a small PDF in memory, run either the low-level
 * WriteXmpPacket or the whole-document WriteXmpIdentity, then compare the catalog's Metadata
 * stream byte for byte with the expected text. Expected packets are assembled from a shared header
 * and trailer around a body. Tests that depend on local time set TZ for a scope, because the
 * written dates carry the local offset.
 */
#include "connected/xmp_write.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "base/grow_buf.h"
#include "base/xml/xml_encoding.h"
#include "connected/xmp_packet.h"
#include "connected/xmp_timestamp.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "tests/connected/connected_test_pdf.h"

namespace {

// The three escaped bytes are U+FEFF in UTF-8. Converting the whole header to another encoding
// converts them too, so one constant serves every encoding tested.
const std::string kHeader = "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
const std::string kTrailer = "\n<?xpacket end=\"w\"?>";

// Returns the bytes as they lie in the stream, with no filter undone, so a packet that was still
// compressed would not match. A null stream yields a marker text, which makes the comparison fail
// instead of crashing.
std::string StoredData(const CPDF_StreamObj* stream) {
  if (!stream || !stream->InMemory()) return "<not in memory>";
  return std::string(reinterpret_cast<const char*>(stream->MemoryData()),
                     static_cast<size_t>(stream->RawSize()));
}

// Reads through the stream reader, so the comparison is with the decoded content and not with the
// raw bytes that StoredData gives.
std::string DecodedData(const CPDF_StreamObj* stream) {
  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, false)) return "<unreadable>";
  return std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size());
}

// Sets TZ for one scope and restores the previous value.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    // The value is copied into a string because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    // An empty optional means TZ was not set at all, which differs from a TZ set to an empty
    // string, so the two are restored differently.
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps its own copy of the zone rules; without this call later tests could
    // still run in the old zone.
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(XmpTimestamp, OffsetInForceAtTheInstant) {
  const std::time_t july = 1719835200;    // 2024-07-01 12:00:00 UTC
  const std::time_t january = 1704110400; // 2024-01-01 12:00:00 UTC
  struct Case {
    const char* zone;
    std::time_t when;
    const char* expected;
  };
  // POSIX zone strings count hours west of Greenwich, so the sign is the reverse of the one
  // printed: IST-5:30 turns 12:00 UTC into 17:30+05:30. ABC-0:30 covers an offset whose hour part
  // is zero, and UTC itself is expected as -00:00.
  const Case cases[] = {
      {"UTC0", july, "2024-07-01T12:00:00-00:00"},
      {"CST-8", july, "2024-07-01T20:00:00+08:00"},
      {"IST-5:30", january, "2024-01-01T17:30:00+05:30"},
      // Daylight saving in force: the clock fields and the offset name the same instant.
      {"CET-1CEST,M3.5.0,M10.5.0/3", july, "2024-07-01T14:00:00+02:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", january, "2024-01-01T13:00:00+01:00"},
      {"EST5EDT,M3.2.0,M11.1.0", july, "2024-07-01T08:00:00-04:00"},
      {"NST3:30NDT,M3.2.0,M11.1.0", january, "2024-01-01T08:30:00-03:30"},
      {"ABC-0:30", january, "2024-01-01T12:30:00+00:30"},
  };
  for (const Case& c : cases) {
    const ZoneScope zone(c.zone);
    EXPECT_EQ(XmpTimestamp(c.when), c.expected) << c.zone;
  }
}

TEST(XmpWrite, PacketLayoutAndUncompressedRewrite) {
  const std::string packet = Packet(IdentityDescription("<orbl:cDocID>d</orbl:cDocID>"));
  OpenedPdf pdf({"", packet, false, true});
  ASSERT_TRUE(pdf.opened);
  CPDF_XmpPacket loaded(*pdf.Doc());
  ASSERT_TRUE(loaded.LoadFromDocument());
  CPDF_StreamObj* stream = StreamAt(pdf.Doc()->Catalog(), "Metadata");
  // Root and encoding come from the loaded packet, so loading has to succeed first.
  ASSERT_TRUE(WriteXmpPacket(*loaded.Root(), loaded.Encoding(), *stream));

  EXPECT_EQ(StoredData(stream),
            kHeader +
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                "rdf:about=\"\" xmlns:orbl=\"http://ns.orbilink.org/orbl/1.0/\"><orbl:cDocID>d"
                "</orbl:cDocID>\r\n</rdf:Description>\r\n</rdf:RDF>\r\n</x:xmpmeta>\r\n" +
                kTrailer);
  // The stored bytes are now plain text. A Filter entry left behind would make a reader try to
  // decode them, and a stale Length would cut them short or run past them.
  EXPECT_FALSE(HasKey(stream->Dict(), "Filter"));
  EXPECT_FALSE(HasKey(stream->Dict(), "DecodeParms"));
  EXPECT_EQ(IntAt(stream->Dict(), "Length"), static_cast<int32_t>(stream->RawSize()));
}

// A packet goes back in the encoding it came in: header, body and trailer alike, after a byte
// order mark when it had one.
TEST(XmpWrite, PacketKeepsItsEncoding) {
  // The input has single quotes and the expected output double quotes and line ends, so a match
  // proves the packet was really rewritten.
  const std::string body = "<rdf:RDF xmlns:rdf='r'><rdf:Description/></rdf:RDF>";
  const std::string written = "<rdf:RDF xmlns:rdf=\"r\"><rdf:Description/>\r\n</rdf:RDF>\r\n";
  for (const CXML_EncodingInfo encoding : {CXML_EncodingInfo{CXML_Encoding::kUtf16LE, true},
                                           CXML_EncodingInfo{CXML_Encoding::kUtf32BE, false}}) {
    CQZ_GrowBuf stored;
    ASSERT_TRUE(XmlFromUtf8(CQZ_ByteView(kHeader + body + kTrailer), encoding, stored));
    OpenedPdf pdf(
        {"", std::string(reinterpret_cast<const char*>(stored.Data()), stored.GetSize())});
    ASSERT_TRUE(pdf.opened);
    // Instant 0 appears nowhere in the expected text: a description without dates gains none.
    WriteXmpIdentity(*pdf.Doc(), 0);
    CQZ_GrowBuf expected;
    ASSERT_TRUE(XmlFromUtf8(CQZ_ByteView(kHeader + written + kTrailer), encoding, expected));
    EXPECT_EQ(StoredData(StreamAt(pdf.Doc()->Catalog(), "Metadata")),
              std::string(reinterpret_cast<const char*>(expected.Data()), expected.GetSize()));
  }
}

TEST(XmpWrite, DocumentWithoutMetadataGainsAFreshPacket) {
  OpenedPdf pdf({});
  ASSERT_TRUE(pdf.opened);
  // Has to be alive during the write below, since the expected dates are in UTC.
  const ZoneScope zone("UTC0");
  WriteXmpIdentity(*pdf.Doc(), 1719835200);

  CPDF_Obj* entry = Find(pdf.Doc()->Catalog(), "Metadata");
  // PDF requires streams to be indirect objects, so the catalog must hold a reference and not the
  // stream itself.
  ASSERT_EQ(KindOf(entry), kPdfRef);
  const CPDF_StreamObj* stream = StreamAt(pdf.Doc()->Catalog(), "Metadata");
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->IsIndirect());
  EXPECT_EQ(TextAt(stream->Dict(), "Type"), "Metadata");
  EXPECT_EQ(TextAt(stream->Dict(), "Subtype"), "XML");
  const std::string date = "2024-07-01T12:00:00-00:00";
  EXPECT_EQ(StoredData(stream),
            kHeader +
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 5.2-c001 "
                "63.139439, 2010/09/27-13:37:26        \"><rdf:RDF "
                "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
                "rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"><xmp:CreateDate>" +
                date + "</xmp:CreateDate>\r\n<xmp:ModifyDate>" + date +
                "</xmp:ModifyDate>\r\n<xmp:MetadataDate>" + date +
                "</xmp:MetadataDate>\r\n</rdf:Description>\r\n</rdf:RDF>\r\n</x:xmpmeta>\r\n" +
                kTrailer);
  EXPECT_FALSE(pdf.Doc()->MetadataUnreadable());
}

// Content with no XML element cannot be loaded as a packet. The document is flagged, and the
// content must survive unchanged.
TEST(XmpWrite, UnreadablePacketIsFlaggedAndLeftAlone) {
  OpenedPdf pdf({"", "plain text, no element", true});
  ASSERT_TRUE(pdf.opened);
  WriteXmpIdentity(*pdf.Doc(), 0);
  EXPECT_TRUE(pdf.Doc()->MetadataUnreadable());
  EXPECT_EQ(DecodedData(StreamAt(pdf.Doc()->Catalog(), "Metadata")), "plain text, no element");
}

// Here the XML does parse but has no rdf:RDF to write into, so the flag stays clear. The surviving
// single quotes show that the serializer never touched the text.
TEST(XmpWrite, PacketWithoutRdfContainerIsNotRewritten) {
  OpenedPdf pdf({"", "<x:xmpmeta xmlns:x='adobe:ns:meta/'><other/></x:xmpmeta>"});
  ASSERT_TRUE(pdf.opened);
  WriteXmpIdentity(*pdf.Doc(), 0);
  EXPECT_EQ(DecodedData(StreamAt(pdf.Doc()->Catalog(), "Metadata")),
            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><other/></x:xmpmeta>");
  EXPECT_FALSE(pdf.Doc()->MetadataUnreadable());
}

}  // namespace
