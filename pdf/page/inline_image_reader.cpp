/*
 * Splits the bytes after BI into a dictionary and image data with a state machine. Begin opens the
 * text phase, FeedByte collects the text and reports ID, and StartData turns the text into a
 * dictionary and picks the phase for the data. Further FeedByte calls run until the image is
 * complete, and TakeImage then hands out data and dictionary as one stream. The last parsed text
 * and its dictionary stay cached for a following image with the same text.
 */
#include "pdf/page/inline_image_reader.h"

#include <cmath>
#include <cstring>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/content_sink.h"
#include "pdf/page/content_syntax.h"
#include "pdf/page/inline_image_names.h"
#include "pdf/parser/filters/stream_decode.h"
#include "pdf/parser/lexer/char_class.h"

namespace {

// Beyond any image a content stream could carry; products saturate here.
constexpr uint64_t kLengthCeiling = uint64_t{1} << 40;

// Dividing first keeps a * b from overflowing, and the zero test keeps the division valid.
uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
  if (a == 0 || b == 0) return 0;
  if (a > kLengthCeiling / b) return kLengthCeiling;
  return a * b;
}

// A negative dimension counts as 0, so the length becomes 0 rather than a huge unsigned value.
uint64_t NonNegative(int32_t value) { return value > 0 ? static_cast<uint64_t>(value) : 0; }

bool IsDeviceName(CQZ_ByteView name) {
  return name == "DeviceRGB" || name == "DeviceGray" || name == "DeviceCMYK";
}

}  // namespace

void CPDF_InlineImageReader::Begin() {
  phase_ = Phase::kDictText;
  text_.Clear();
}

CPDF_InlineImageReader::Result CPDF_InlineImageReader::FeedByte(uint8_t b) {
  if (skipOne_) {
    // The one byte after "ID" separates it from the data.
    skipOne_ = false;
    return Result::kMore;
  }
  switch (phase_) {
    case Phase::kIdle:
      return Result::kAbandoned;
    case Phase::kDictText: {
      text_.AppendByte(b);
      const size_t n = text_.GetSize();
      const uint8_t* t = text_.Data();
      // A word byte in front means the two letters end a longer word, as in /GRID, and do not
      // count.
      if (n < 3 || PDF_IsWordByte(t[n - 3])) return Result::kMore;
      if (t[n - 2] == 'I' && t[n - 1] == 'D') {
        text_.Resize(n - 2);
        skipOne_ = true;
        return Result::kDataBegins;
      }
      if (t[n - 2] == 'E' && t[n - 1] == 'I') {
        phase_ = Phase::kIdle;
        text_.Clear();
        return Result::kAbandoned;
      }
      return Result::kMore;
    }
    case Phase::kFiltered: {
      data_.AppendByte(b);
      const size_t n = data_.GetSize();
      const uint8_t* d = data_.Data();
      if (n < 4 || !PDF_IsWhite(d[n - 4]) || d[n - 3] != 'E' || d[n - 2] != 'I' ||
          !PDF_IsWhite(d[n - 1]))
        return Result::kMore;
      // A refused candidate stays in data_ as image data, since compressed bytes can hold the same
      // four by chance.
      if (flateFirst_ && !FlateEndAccepted(n - 4)) return Result::kMore;
      data_.Resize(n - 4);
      phase_ = Phase::kIdle;
      return Result::kComplete;
    }
    case Phase::kHex:
      if (b != '>') {
        data_.AppendByte(b);
        return Result::kMore;
      }
      if (data_.GetSize() % 2 != 0) data_.AppendByte(0);
      phase_ = Phase::kSkipToEI;
      lastWasE_ = false;
      return Result::kMore;
    case Phase::kCounted:
      data_.AppendByte(b);
      // StartData enters this phase only with remaining_ above 0; from 0 the decrement would wrap.
      if (--remaining_ == 0) {
        phase_ = Phase::kSkipToEI;
        lastWasE_ = false;
      }
      return Result::kMore;
    case Phase::kSkipToEI:
      if (lastWasE_ && b == 'I') {
        phase_ = Phase::kIdle;
        return Result::kComplete;
      }
      // Set anew for each byte, so in "EEI" the second E still pairs with the I.
      lastWasE_ = b == 'E';
      return Result::kMore;
  }
  return Result::kMore;
}

void CPDF_InlineImageReader::ParseDictText() {
  CPDF_ContentSyntax syntax(nullptr);
  // The text has no "<<" of its own, so the dictionary is opened by hand before feeding.
  syntax.OpenDictionary();
  syntax.Feed(text_.Data(), text_.GetSize());
  syntax.FinishToken();
  CPDF_Owned<CPDF_DictObj> dict = syntax.TakeOpenDictionary();
  if (!dict) return;
  // Must run before the lookup below, which relies on CS having become ColorSpace and G
  // DeviceGray.
  ExpandInlineImageNames(dict.get());
  // A named colour space is replaced by the resource itself when that is a direct object, so
  // that the image carries it.
  if (const CPDF_NameObj* name = AsName(Find(dict.get(), "ColorSpace"));
      name && sink_ && !IsDeviceName(name->Bytes())) {
    const CPDF_Obj* resource = sink_->ColorSpaceResource(name->Bytes());
    // For a reference or an indirect object the name stays, and UnfilteredLength passes it to the
    // sink.
    if (resource && KindOf(resource) != kPdfRef && !resource->IsIndirect()) {
      if (CPDF_Owned<CPDF_Obj> copy = Duplicate(resource)) dict->Put("ColorSpace", std::move(copy));
    }
  }
  lastText_ = CQZ_ByteStr(text_.AsView());
  lastDict_ = std::move(dict);
}

void CPDF_InlineImageReader::StartData() {
  if (!lastDict_ || lastText_.AsView() != text_.AsView()) ParseDictText();
  text_.Clear();
  data_.Clear();
  // The image gets its own copy, because TakeImage gives dict_ away while lastDict_ must remain
  // for reuse.
  CPDF_Owned<CPDF_Obj> copy = Duplicate(lastDict_.get());
  dict_.reset(AsDict(copy.release()));
  if (!dict_) dict_ = CPDF_DictObj::New();

  if (HasKey(dict_.get(), "Filter")) {
    const CPDF_Obj* filter = FindTarget(dict_.get(), "Filter");
    const CPDF_ArrayObj* filters = AsArray(filter);
    const CQZ_ByteView first = filters ? TextViewAt(filters, 0) : TextView(filter);
    const CQZ_ByteView last = filters ? TextViewAt(filters, Count(filters) - 1) : TextView(filter);
    if (last == "ASCIIHexDecode") {
      phase_ = Phase::kHex;
      return;
    }
    phase_ = Phase::kFiltered;
    flateFirst_ = first == "FlateDecode" || first == "Fl";
    flateChecks_ = 0;
    // Only a Flate image has its end checked against a length; other filters end at the first
    // delimited EI.
    expected_ = flateFirst_ ? UnfilteredLength() : 0;
    return;
  }
  remaining_ = UnfilteredLength();
  // An empty image has no bytes to count and goes straight to looking for EI.
  phase_ = remaining_ > 0 ? Phase::kCounted : Phase::kSkipToEI;
  lastWasE_ = false;
}

// Rows are padded to whole bytes. Width 10, BitsPerComponent 8, DeviceRGB and Height 2 give 240
// bits, so 30 bytes a row and 60 in all. Without a ColorSpace a pixel takes one bit: width 10
// needs 2 bytes a row.
uint64_t CPDF_InlineImageReader::UnfilteredLength() const {
  const CPDF_DictObj* dict = dict_.get();
  uint64_t bitsPerRow = NonNegative(IntAt(dict, "Width"));
  if (HasKey(dict, "ColorSpace")) {
    const CPDF_Obj* space = FindTarget(dict, "ColorSpace");
    const CQZ_ByteView name = AsName(space) ? TextView(space) : CQZ_ByteView();
    uint32_t components = 3;
    if (name == "DeviceGray")
      components = 1;
    else if (name == "DeviceRGB")
      components = 3;
    else if (name == "DeviceCMYK")
      components = 4;
    else if (sink_)
      components = sink_->InlineComponents(space);
    bitsPerRow = SaturatingProduct(
        SaturatingProduct(bitsPerRow, NonNegative(IntAt(dict, "BitsPerComponent"))), components);
  }
  return SaturatingProduct((bitsPerRow + 7) / 8, NonNegative(IntAt(dict, "Height")));
}

// Enough compressed bytes, measured against a share of the expected length, settle the matter
// without decoding. Below that share the data are decoded and should give exactly expected_ bytes.
// An expected length of 0 accepts the first candidate.
bool CPDF_InlineImageReader::FlateEndAccepted(size_t size) {
  const float share = static_cast<float>(expected_) * kInlineFlateCheckRatio;
  if (static_cast<double>(size) >= std::floor(static_cast<double>(share) + 0.5)) return true;
  // Every check decodes all the data so far: past a few, an image that has not ended is taken
  // to end here, so that many candidates cost no more than these checks.
  if (flateChecks_ >= kMaxInlineFlateChecks) return true;
  ++flateChecks_;
  if (sink_ && !sink_->SpendDecodeWork(size)) return false;
  const CPDF_DictObj* params = nullptr;
  // With a filter array the parameters are an array too, and entry 0 belongs to the leading Flate
  // filter.
  if (AsArray(FindTarget(dict_.get(), "Filter")))
    params = DictAt(ArrayAt(dict_.get(), "DecodeParms"), 0);
  else
    params = DictAt(dict_.get(), "DecodeParms");
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t outSize = 0;
  const int64_t consumed =
      DecompressData(false, data_.Data(), static_cast<uint32_t>(size), params, 0, &out, &outSize);
  // The output is charged as well as the input; when the sink refuses either, the candidate is
  // rejected and reading goes on.
  if (sink_ && !sink_->SpendDecodeWork(outSize)) return false;
  return consumed == 0 || outSize == expected_;
}

bool CPDF_InlineImageReader::FinishAtEnd() {
  const bool complete = phase_ == Phase::kFiltered;
  phase_ = Phase::kIdle;
  text_.Clear();
  if (!complete) return false;
  // A stream that ends right after its "EI" ends the image there.
  const size_t n = data_.GetSize();
  const uint8_t* d = data_.Data();
  // FeedByte needs white space after EI, which the end of the stream does not supply, so only
  // three bytes are cut here.
  if (n >= 3 && PDF_IsWhite(d[n - 3]) && d[n - 2] == 'E' && d[n - 1] == 'I') data_.Resize(n - 3);
  return true;
}

CPDF_Owned<CPDF_StreamObj> CPDF_InlineImageReader::TakeImage() {
  const size_t size = data_.GetSize();
  CQZ_UniqueBlock<uint8_t> block;
  if (size > 0) {
    block.reset(QZ_AllocN<uint8_t>(size, kQZ_AllocMayFail));
    if (!block) return nullptr;
    std::memcpy(block.get(), data_.Data(), size);
  }
  // Reached only once the copy has succeeded; a failed allocation returns earlier with data_ and
  // dict_ untouched.
  data_.Clear();
  if (!dict_) dict_ = CPDF_DictObj::New();
  return CPDF_StreamObj::NewInMemory(std::move(block), size, dict_.release());
}
