#include "connected/navigation_layer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/grow_buf.h"

#include "connected/deleted_references.h"
#include "connected/layer_content_scan.h"
#include "connected/layer_cut.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/shared_content_search.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_writer.h"
#include "pdf/page/mark_stack.h"
#include "pdf/page/object_shape.h"
#include "pdf/page/parsed_page.h"

namespace {

constexpr CQZ_ByteView kLinkSubtype("Link");
constexpr CQZ_ByteView kOptionalContentTag("OC");

// Links are recognised by the name of their group, in any letter case, not by identity with
// the page's group. Their references leave the `Annots` array with them.
void DeleteNavigationLinks(CPDF_Doc& doc, CPDF_DictObj* page) {
  const CPDF_ArrayObj* annots = ArrayAt(page, "Annots");
  std::vector<uint32_t> deleted;
  for (int k = 0; k < Count(annots); ++k) {
    const CPDF_DictObj* annot = DictAt(annots, k);
    if (!annot || !TextViewAt(annot, "Subtype").EqualNoCase(kLinkSubtype)) continue;
    if (!TextViewAt(DictAt(annot, "OC"), "Name").EqualNoCase(CQZ_ByteView(kNavigationGroupName))) {
      continue;
    }
    // A link stored directly in the array has no number and stays.
    if (annot->ObjNum() == 0) continue;
    deleted.push_back(annot->ObjNum());
    doc.Table().DeleteObject(annot->ObjNum());
  }
  DropDeletedAnnotations(page, deleted);
}

// The form object drawn inside marked content whose (outermost) `OC` property list is the
// group's own indirect object; an inline property list has no number and never matches.
bool IsLayerForm(const CPDF_PageObject& object, uint32_t groupNumber) {
  if (object.Kind() != PageObjectKind::kForm) return false;
  // A reference of its own, so that the stack outlives the object while it is looked at.
  const CPDF_MarkStack marks = object.Marks();
  CPDF_DictObj* properties = nullptr;
  if (!marks.FindTagParam(kOptionalContentTag, &properties) || !properties) return false;
  return properties->ObjNum() != 0 && properties->ObjNum() == groupNumber;
}

// The page's content parsed from `content` instead of its streams: `Contents` is swapped for
// a stream of those bytes during the parse and put back after it.
void ParseAsContent(CPDF_Doc& doc, CPDF_DictObj* page, const CQZ_GrowBuf& content,
                    CPDF_ParsedPage& parsed) {
  CPDF_Obj* original = Find(page, "Contents");
  if (!original || !page->Remove("Contents", false)) return;
  CPDF_Owned<CPDF_StreamObj> stream = CPDF_StreamObj::NewInMemory(nullptr, 0, nullptr);
  if (stream && stream->ResetMemoryData(content.Data(), content.GetSize()) &&
      page->Put("Contents", std::move(stream))) {
    parsed.BindPage(&doc, page);
    parsed.ParseAll(nullptr, false);
  }
  page->Put("Contents", original);
}

// The page's content without the layer: regenerated from the page objects when the new content
// gives back everything else the page had, otherwise the source streams with the layer's
// sequence cut out.
// `sharedContent` lists the page's content streams that other pages use.
void StoreContentWithoutLayer(CPDF_Doc& doc, CPDF_DictObj* page, CPDF_ParsedPage& parsed,
                              CPDF_ObjectPos form, uint32_t groupNumber,
                              const std::vector<uint32_t>& sharedContent,
                              CPDF_NavigationLayerResult& result) {
  size_t wholeStreams = 0;
  std::vector<std::vector<uint8_t>> streams = ReadContentStreams(page, &wholeStreams);
  const CPDF_LayerContentScan source =
      ScanLayerContent(streams, &doc, parsed.Resources(), groupNumber);
  if (parsed.ParseCut()) {
    result.guard = {CPDF_LayerGuardReason::kSourceCut, "the parse left content out"};
    parsed.DeleteObjectAt(form);
  } else {
    const CPDF_HostShape expected = ShapeOfHost(parsed, parsed.ObjectAt(form));
    parsed.DeleteObjectAt(form);
    CQZ_GrowBuf written(kContentWriterGrowStep);
    CPDF_ContentWriter(&parsed).WriteObjects(written, nullptr, true);
    const CPDF_LayerContentScan regenerated =
        ScanLayerContent({std::vector<uint8_t>(written.Data(), written.Data() + written.GetSize())},
                         &doc, parsed.Resources(), groupNumber);
    CPDF_ParsedPage reparsed;
    ParseAsContent(doc, page, written, reparsed);
    result.guard =
        CheckRegeneratedContent(expected, reparsed, written.AsView(), source, regenerated);
    if (result.guard.reason == CPDF_LayerGuardReason::kNone) {
      if (CPDF_StreamObj* target = doc.ContentStreamForRewrite(page, sharedContent))
        target->ReplaceData(written.Data(), written.GetSize(), false);
      return;
    }
  }
  // A stream read only in part, or a scan that stopped, would store a cut of what was read as
  // the whole content: the page then keeps its streams as they are.
  if (!source.groupFound || !source.complete || source.groupEnd.stream >= wholeStreams) return;
  const std::vector<bool> changed = CutContent(streams, source.groupBegin, source.groupEnd);
  result.cut = StoreContentStreams(doc, page, streams, changed, sharedContent);
}

// Removes at most one layer form from the page and, when it did, replaces the content and
// takes the group out of the page's properties and the document's optional-content lists.
// The group object itself is deleted unless another page still shows it.
void RemoveLayerForm(CPDF_Doc& doc, const CPDF_NavigationGroup& navigation, uint32_t groupNumber,
                     CPDF_NavigationLayerResult& result) {
  CPDF_DictObj* page = doc.PageAt(navigation.pageIndex);
  CPDF_ParsedPage parsed;
  parsed.BindPage(&doc, page);
  if (parsed.ParseState() != kParsed) parsed.ParseAll(nullptr, false);
  for (CPDF_ObjectPos pos = parsed.FirstPosition(); pos; pos = parsed.NextPosition(pos)) {
    if (!IsLayerForm(*parsed.ObjectAt(pos), groupNumber)) continue;
    result.formRemoved = true;
    // One walk over the other pages for both questions; the page's streams are loaded first,
    // as the walk unloads what it loads.
    const CPDF_OtherPages others = SurveyOtherPages(
        doc, navigation.pageIndex, navigation.group, PDF_ContentStreamNumbers(page));
    StoreContentWithoutLayer(doc, page, parsed, pos, groupNumber, others.sharedContent, result);
    if (!others.showGroup) doc.Table().DeleteObject(groupNumber);
    DropGroupReferences(doc, page, groupNumber);
    return;
  }
  // The layer may lie in the content the parse left out.
  if (parsed.ParseCut())
    result.guard = {CPDF_LayerGuardReason::kSourceCut, "the parse left content out"};
}

}  // namespace

CPDF_NavigationLayerResult RemoveNavigationLayer(CPDF_Doc& doc) {
  CPDF_NavigationLayerResult result;
  const CPDF_NavigationGroup navigation = FindNavigationGroup(doc);
  if (navigation.pageIndex < 0) return result;
  result.pageIndex = navigation.pageIndex;
  // Taken before the links go: a link may be the group object itself, and a deleted object
  // no longer answers its number.
  const uint32_t groupNumber = navigation.group->ObjNum();
  CPDF_DictObj* page = doc.PageAt(navigation.pageIndex);
  DeleteNavigationLinks(doc, page);
  RemoveLayerForm(doc, navigation, groupNumber, result);
  return result;
}
