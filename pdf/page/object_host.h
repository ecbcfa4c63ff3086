// What pages and form XObjects have in common: the dictionary, the resources, the bounding
// box, transparency flags, and the owned list of page objects the content parser fills.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/geometry/box_f.h"
#include "base/mem_mgr.h"
#include "pdf/page/object_list.h"
#include "pdf/page/page_object.h"
#include "pdf/page/parse_budget.h"
#include "pdf/page/parse_options.h"

class CPDF_ContentLoader;
class CPDF_Doc;
class CPDF_DictObj;
class CPDF_StreamObj;

// Transparency flags of a host.
inline constexpr uint32_t kGroupTransparency = 0x100;
inline constexpr uint32_t kGroupIsolated = 0x200;
inline constexpr uint32_t kGroupKnockout = 0x400;

// Parse states of a host.
inline constexpr int32_t kParseNone = 0;
inline constexpr int32_t kParsing = 1;
inline constexpr int32_t kParsed = 2;

// Deletes a host's content loader where its type is known (object_host_parse.cpp).
struct CPDF_ContentLoaderDeleter {
  void operator()(CPDF_ContentLoader* loader) const;
};

// Page object → number of its text knockout group.
using CPDF_TextKnockoutMap = std::unordered_map<const CPDF_PageObject*, int32_t>;

class CPDF_ObjectHost : public CQZ_Object {
 public:
  CPDF_ObjectHost(const CPDF_ObjectHost&) = delete;
  CPDF_ObjectHost& operator=(const CPDF_ObjectHost&) = delete;
  virtual ~CPDF_ObjectHost();

  CPDF_Doc* Doc() const { return doc_; }
  // The page dictionary, or the form stream's dictionary.
  CPDF_DictObj* Dict() const { return dict_; }
  // The form stream; none for a page.
  CPDF_StreamObj* FormStream() const { return formStream_; }
  // A page's resources; for a form those of the page it is drawn on.
  CPDF_DictObj* PageResources() const { return pageResources_; }
  // The resources in force for the content; may be none.
  CPDF_DictObj* Resources() const { return resources_; }
  // The same; a host without gets a new indirect resources dictionary in its own (for a page
  // also its page resources). None when the host has no dictionary or document, or the
  // document refuses the new object. Used by the resource namer.
  CPDF_DictObj* EnsureResources();

  // A page's crop box; for a form whatever its user sets.
  const CQZ_BoxF& BBox() const { return bbox_; }
  void SetBBox(const CQZ_BoxF& box) { bbox_ = box; }
  uint32_t TransparencyFlags() const { return transparency_; }
  // Set when the content blends with a mode above Multiply, or draws a form that does.
  bool HasBlend() const { return blend_; }
  void SetHasBlend() { blend_ = true; }

  // Content parsing (object_host_parse.cpp). BeginParse answers the parse state; null options
  // mean the defaults. With `reset` the host is cleared first.
  int32_t BeginParse(const ParseOptions* options, bool reset);
  // Runs the parse until it ends or `pause` (may be null) asks to pause between streams.
  void StepParse(IPDF_ParsePause* pause);
  void ParseAll(const ParseOptions* options, bool reset);

  int32_t ParseState() const { return parseState_; }
  // Whether the last parse stopped at one of its limits (content, objects, forms, decoded
  // data): the objects are then only part of the content and must not replace it.
  bool HitLimit() const { return spent_.Hit(); }
  // What the last finished parse spent.
  CPDF_ParseLimits ParseSpent() const { return spent_.Spent(); }
  // The limits of the next parse; the content limits' defaults unless set.
  const CPDF_ParseLimits& ParseLimits() const { return limits_; }
  void SetParseLimits(const CPDF_ParseLimits& limits) { limits_ = limits; }
  void SetParseState(int32_t state) { parseState_ = state; }
  // Whether the parse left content out: it stopped early, or dropped something at a limit (in
  // the host's content or in a form it draws). Objects written back from a cut parse would
  // lose that content.
  bool ParseCut() const { return parseCut_ || HitLimit(); }
  void MarkParseCut() { parseCut_ = true; }

  // The object list, in paint order.
  int32_t CountObjects() const { return objects_.Count(); }
  CPDF_ObjectPos FirstPosition() const { return objects_.First(); }
  CPDF_ObjectPos LastPosition() const { return objects_.Last(); }
  CPDF_ObjectPos NextPosition(CPDF_ObjectPos pos) const { return CPDF_ObjectList::Next(pos); }
  CPDF_ObjectPos PrevPosition(CPDF_ObjectPos pos) const { return CPDF_ObjectList::Prev(pos); }
  CPDF_PageObject* ObjectAt(CPDF_ObjectPos pos) const { return CPDF_ObjectList::ObjectAt(pos); }
  // Appends and takes ownership; none when memory runs out (the object is destroyed).
  CPDF_ObjectPos PushObject(std::unique_ptr<CPDF_PageObject> object);
  // Destroys the object at `pos`; other positions stay valid.
  void DeleteObjectAt(CPDF_ObjectPos pos) { objects_.DeleteAt(pos); }
  // Destroys every object and returns to parse state 0.
  void ClearObjects();
  // The union of the boxes of the objects that have one; all 0 when none has.
  CQZ_BoxF UnionBox() const;

  // Created by the first `BT` of the content.
  CPDF_TextKnockoutMap* TextKnockout() const { return textKnockout_.get(); }
  CPDF_TextKnockoutMap* EnsureTextKnockout();

 protected:
  CPDF_ObjectHost() = default;

  // Adds the flags of the dictionary's transparency `Group`, if it has one.
  void ReadGroup();

  CPDF_DictObj* dict_ = nullptr;
  CPDF_StreamObj* formStream_ = nullptr;
  CPDF_Doc* doc_ = nullptr;
  CPDF_DictObj* pageResources_ = nullptr;
  CPDF_DictObj* resources_ = nullptr;
  CQZ_BoxF bbox_;
  uint32_t transparency_ = 0;

 private:
  CPDF_ObjectList objects_;
  bool blend_ = false;
  int32_t parseState_ = kParseNone;
  bool parseCut_ = false;
  CPDF_ParseLimits limits_;
  CPDF_ParseBudget spent_;
  std::unique_ptr<CPDF_TextKnockoutMap> textKnockout_;
  std::unique_ptr<CPDF_ContentLoader, CPDF_ContentLoaderDeleter> loader_;
};
