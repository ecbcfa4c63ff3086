// What page content shares across the pages of one document: the font, colour-space, pattern
// and image caches, one lock per ExtGState dictionary, and where warnings go.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/fonts/font_cache.h"
#include "pdf/images/image_cache.h"
#include "pdf/objects/document.h"
#include "pdf/page/type3_glyph_parser.h"
#include "pdf/patterns/pattern_cache.h"

class CPDF_DictObj;
class IPDF_MessageSink;

class CPDF_DocPageData final {
 public:
  // The document's page data, installed on first use; null without a document.
  static CPDF_DocPageData* Get(CPDF_Doc* doc);

  explicit CPDF_DocPageData(CPDF_Doc* doc);
  ~CPDF_DocPageData();

  CPDF_FontCache& Fonts() { return fonts_; }
  CPDF_ColorSpaceCache& ColorSpaces() { return colorSpaces_; }
  CPDF_PatternCache& Patterns() { return patterns_; }
  CPDF_ImageCache& Images() { return images_; }
  // Parses Type 3 glyph procedures for the document's fonts; it outlives them.
  CPDF_Type3GlyphParser& GlyphParser() { return glyphParser_; }

  // Held while an indirect ExtGState dictionary is applied, so that parsers of several pages
  // may share it.
  std::mutex& ExtGStateLock(const CPDF_DictObj* dict);

  // Null (the default) reports nothing.
  IPDF_MessageSink* MessageSink() const { return sink_; }
  void SetMessageSink(IPDF_MessageSink* sink) { sink_ = sink; }

 private:
  // Declared before the fonts: a Type 3 font keeps a pointer to it.
  CPDF_Type3GlyphParser glyphParser_;
  // Colour spaces first: patterns point into them and must go before.
  CPDF_ColorSpaceCache colorSpaces_;
  CPDF_PatternCache patterns_;
  CPDF_FontCache fonts_;
  CPDF_ImageCache images_;
  std::mutex locksGuard_;
  std::unordered_map<const CPDF_DictObj*, std::unique_ptr<std::mutex>> extGStateLocks_;
  IPDF_MessageSink* sink_ = nullptr;
};
