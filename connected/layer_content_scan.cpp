#include "connected/layer_content_scan.h"

#include "base/byte_string.h"
#include "pdf/colorspaces/color_space.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/content_sink.h"
#include "pdf/page/content_syntax.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/parser/lexer/char_class.h"

namespace {

constexpr CQZ_ByteView kOptionalContentTag("OC");

std::string Text(const CQZ_ByteStr& bytes) {
  return std::string(bytes.Data(), static_cast<size_t>(bytes.GetLength()));
}

bool ShowsBytes(const CPDF_Obj* operand) {
  if (const CPDF_StringObj* string = AsString(operand)) return string->Bytes().GetLength() > 0;
  const CPDF_ArrayObj* array = AsArray(operand);
  for (int i = 0; i < Count(array); ++i) {
    const CPDF_StringObj* string = AsString(At(array, i));
    if (string && string->Bytes().GetLength() > 0) return true;
  }
  return false;
}

class ScanSink final : public IPDF_ContentSink {
 public:
  ScanSink(CPDF_Doc* doc, CPDF_DictObj* resources, uint32_t groupNumber,
           CPDF_LayerContentScan& scan)
      : doc_(doc), resources_(resources), groupNumber_(groupNumber), scan_(scan) {}

  // Byte by byte, so that every operator is known by the place where it ends and the place
  // where its first operand began.
  void Run(const std::vector<std::vector<uint8_t>>& streams) {
    for (size_t s = 0; s < streams.size(); ++s) {
      const std::vector<uint8_t>& data = streams[s];
      for (size_t i = 0; i < data.size(); ++i) {
        place_ = {s, i};
        if (!begun_ && syntax_.BetweenTokens() && !PDF_IsWhite(data[i])) {
          begin_ = place_;
          begun_ = true;
        }
        syntax_.Feed(&data[i], 1);
        if (!scan_.complete) return;
      }
      place_ = {s, data.size()};
      syntax_.FinishToken();
    }
    if (inGroup_) {
      scan_.groupEnd = place_;
      scan_.groupLastMark = scan_.marks.size();
    }
  }

  void OnOperator(CQZ_ByteView keyword) override {
    Dispatch(keyword);
    begun_ = false;
  }
  bool StopRequested() const override { return !scan_.complete; }
  void OnInlineImage(CPDF_Owned<CPDF_StreamObj>) override {
    CountPainting();
    begun_ = false;
  }
  const CPDF_Obj* ColorSpaceResource(CQZ_ByteView name) override {
    return FindTarget(DictAt(resources_, "ColorSpace"), name);
  }
  // The scan pays for finding inline images' ends as a page parse does.
  bool SpendDecodeWork(uint64_t bytes) override {
    if (bytes > decodeLeft_) {
      scan_.complete = false;
      return false;
    }
    decodeLeft_ -= bytes;
    return true;
  }
  uint32_t InlineComponents(const CPDF_Obj* colorSpace) override {
    CPDF_DocPageData* data = CPDF_DocPageData::Get(doc_);
    if (!data) return 3;
    CQZ_RetainPtr<CPDF_ColorSpace> space =
        data->ColorSpaces().GetColorSpace(colorSpace, resources_);
    return space ? space->ComponentCount() : 3;
  }

 private:
  CPDF_OperandStack& Operands() { return syntax_.Operands(); }

  void Dispatch(CQZ_ByteView op) {
    if (op == "BMC" || op == "BDC" || op == "MP" || op == "DP") {
      Mark(op);
    } else if (op == "EMC") {
      EndMark();
    } else if (op == "m" || op == "re") {
      pathPending_ = true;
    } else if (op == "S" || op == "s" || op == "f" || op == "F" || op == "f*" || op == "B" ||
               op == "B*" || op == "b" || op == "b*") {
      if (pathPending_) CountPainting();
      pathPending_ = false;
    } else if (op == "n") {
      pathPending_ = false;
    } else if (op == "sh") {
      if (FindTarget(DictAt(resources_, "Shading"), Operands().TextAt(0).AsView())) CountPainting();
    } else if (op == "Do") {
      const CPDF_StreamObj* xobject =
          AsStream(FindTarget(DictAt(resources_, "XObject"), Operands().TextAt(0).AsView()));
      const CQZ_ByteView subtype = TextViewAt(xobject ? xobject->Dict() : nullptr, "Subtype");
      if (subtype == "Image" || subtype == "Form") CountPainting();
    } else if (op == "Tf") {
      fontSet_ = true;
    } else if (op == "gs") {
      const CPDF_DictObj* state =
          AsDict(FindTarget(DictAt(resources_, "ExtGState"), Operands().TextAt(0).AsView()));
      if (HasKey(state, "Font")) fontSet_ = true;
    } else if (op == "Tj" || op == "'" || op == "\"" || op == "TJ") {
      if (fontSet_ && ShowsBytes(Operands().ObjectAt(0))) {
        ++scan_.textShowing;
        if (inGroup_) ++scan_.groupTextShowing;
      }
    } else if (op == "BI") {
      syntax_.BeginInlineImage();
    }
  }

  void CountPainting() {
    ++scan_.painting;
    if (inGroup_) ++scan_.groupPainting;
  }

  // BDC and DP take a tag and a property list, BMC and MP a tag alone.
  void Mark(CQZ_ByteView op) {
    const bool withList = op == "BDC" || op == "DP";
    const int count = Operands().Count();
    if (count < (withList ? 2 : 1)) {
      scan_.marks.push_back(std::string(op.Data(), static_cast<size_t>(op.GetLength())));
      OpenSequence(op);
      return;
    }
    const CQZ_ByteStr tag = Operands().TextAt(withList ? 1 : 0);
    std::string line = std::string(op.Data(), static_cast<size_t>(op.GetLength()));
    line.append(" /").append(Text(tag));
    bool namesGroup = false;
    if (withList) {
      if (Operands().IsName(0)) {
        const CQZ_ByteStr name = Operands().TextAt(0);
        const CPDF_DictObj* dict =
            AsDict(FindTarget(DictAt(resources_, "Properties"), name.AsView()));
        if (dict) {
          line.append(" @").append(std::to_string(reinterpret_cast<uintptr_t>(dict)));
          namesGroup = groupNumber_ != 0 && dict->ObjNum() == groupNumber_;
        } else {
          line.append(" /").append(Text(name));
        }
      } else if (const CPDF_DictObj* dict = AsDict(Operands().ObjectAt(0))) {
        line.append(" <<");
        if (HasKey(dict, "MCID")) line.append(" MCID ").append(std::to_string(IntAt(dict, "MCID")));
        line.append(" >>");
      }
    }
    if (op == "BDC" && namesGroup && !scan_.groupFound && tag.AsView() == kOptionalContentTag) {
      scan_.groupFound = true;
      scan_.groupBegin = begun_ ? begin_ : place_;
      scan_.groupFirstMark = scan_.marks.size();
      inGroup_ = true;
      depth_ = 0;
    }
    scan_.marks.push_back(std::move(line));
    OpenSequence(op);
  }

  void OpenSequence(CQZ_ByteView op) {
    if (inGroup_ && (op == "BMC" || op == "BDC")) ++depth_;
  }

  void EndMark() {
    if (inGroup_ && --depth_ == 0) {
      inGroup_ = false;
      scan_.groupEnd = place_;
      scan_.groupLastMark = scan_.marks.size();
    }
    scan_.marks.push_back("EMC");
  }

  CPDF_Doc* doc_;
  CPDF_DictObj* resources_;
  uint32_t groupNumber_;
  CPDF_LayerContentScan& scan_;
  CPDF_ContentSyntax syntax_{this};
  CPDF_ContentPlace place_;
  // Where the first token after the last operator began.
  CPDF_ContentPlace begin_;
  bool begun_ = false;
  bool pathPending_ = false;
  bool fontSet_ = false;
  bool inGroup_ = false;
  uint64_t decodeLeft_ = kMaxPageContentBytes;
  int depth_ = 0;
};

}  // namespace

CPDF_LayerContentScan ScanLayerContent(const std::vector<std::vector<uint8_t>>& streams,
                                       CPDF_Doc* doc, CPDF_DictObj* resources,
                                       uint32_t groupNumber) {
  CPDF_LayerContentScan scan;
  ScanSink sink(doc, resources, groupNumber, scan);
  sink.Run(streams);
  return scan;
}
