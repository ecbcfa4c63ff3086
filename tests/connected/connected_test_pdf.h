// Small documents for the identity tests: a catalog with extra entries and an optional
// Metadata stream, built in memory and opened through the reader.
#pragma once

#include <zlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pdf/objects/document.h"
#include "tests/pdf/parser/parser_test_pdf.h"

inline constexpr const char* kOrblNs = "http://ns.orbilink.org/orbl/1.0/";

// A catalog `Orbilink` dictionary with a cDocID of the given shape.
inline std::string CatalogOrbilink(const std::string& type, const std::string& docIdType,
                                   const std::string& uri) {
  return "/Orbilink << /Type /" + type + " /cDocID << /Type /" + docIdType + " /URI (" + uri +
         ") >> >>";
}

// An XMP packet whose RDF container holds `descriptions`.
inline std::string Packet(const std::string& descriptions) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
         "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">" +
         descriptions + "</rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

inline std::string IdentityDescription(const std::string& properties,
                                       const std::string& ns = kOrblNs) {
  return "<rdf:Description rdf:about=\"\" xmlns:orbl=\"" + ns + "\">" + properties +
         "</rdf:Description>";
}

inline std::string Deflate(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(data.data()), data.size());
  out.resize(size);
  return out;
}

struct DocSpec {
  DocSpec(std::string catalog = {}, std::string xmp = {}, bool emptyMetadata = false,
          bool deflated = false)
      : catalogEntries(std::move(catalog)),
        packet(std::move(xmp)),
        metadata(emptyMetadata),
        compressed(deflated) {}

  std::string catalogEntries;
  // No Metadata stream when empty and `metadata` is false.
  std::string packet;
  bool metadata = false;
  bool compressed = false;
  // Bodies of further objects, numbered from 5.
  std::vector<std::string> objects;
};

// The file's bytes: 1 catalog, 2 pages, 3 page, 4 Metadata when wanted, then `objects`.
inline std::string BuildPdf(const DocSpec& spec) {
  TestPdf pdf;
  const bool hasMetadata = spec.metadata || !spec.packet.empty();
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + spec.catalogEntries +
                    (hasMetadata ? " /Metadata 4 0 R" : "") + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  if (hasMetadata) {
    if (spec.compressed) {
      pdf.Stream(4, "/Type /Metadata /Subtype /XML /Filter /FlateDecode", Deflate(spec.packet));
    } else {
      pdf.Stream(4, "/Type /Metadata /Subtype /XML", spec.packet);
    }
  }
  for (size_t i = 0; i < spec.objects.size(); ++i) {
    pdf.Object(static_cast<int>(i) + 5, spec.objects[i]);
  }
  pdf.Finish();
  return pdf.Bytes();
}

// A parser holding the opened document, and the bytes it reads.
struct OpenedPdf {
  explicit OpenedPdf(const DocSpec& spec) : bytes(BuildPdf(spec)) {
    opened = OpenBytes(parser, bytes) == CPDF_Parser::kSuccess;
  }
  ~OpenedPdf() { parser.Close(false); }
  CPDF_Doc* Doc() const { return parser.Document(); }

  std::string bytes;
  CPDF_Parser parser;
  bool opened = false;
};
