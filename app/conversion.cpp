#include "app/conversion.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "app/failure_detail.h"
#include "app/held_target.h"
#include "app/path_tests.h"
#include "app/source_document.h"
#include "app/source_file.h"
#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/navigation_layer.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/creator.h"

namespace {

ConversionOutcome Failed(ConvertResult result, std::string detail) {
  ConversionOutcome outcome;
  outcome.result = result;
  outcome.detail = std::move(detail);
  return outcome;
}

ConversionOutcome SaveFailed(int error) {
  return Failed(ResultForSaveError(error), ErrorDetail(error));
}

// The refusal of the target, or nullopt when it may be written.
std::optional<ConversionOutcome> RefuseTarget(std::u16string_view source,
                                              std::u16string_view target) {
  if (!HasPdfExtension(target)) {
    return Failed(kBadTargetPath, "the target's name does not end in .pdf");
  }
  if (!IsFolder(FolderPart(target))) {
    return Failed(kBadTargetPath, "the target's folder does not exist");
  }
  // The writer copies stored bytes of the source while it writes the target; creating the
  // target over the source would destroy the input before it has been read.
  if (NamesSameFile(source, target)) return Failed(kBadTargetPath, "the target is the source");
  return std::nullopt;
}

ConversionOutcome ConvertDocument(std::u16string_view source, std::u16string_view target,
                                  const ConversionOptions& options) {
  CSourceFile file;
  CPDF_Parser parser;
  const ParserCloser closer(parser);
  if (const auto refused = OpenSourceDocument(parser, file, source)) {
    return Failed(refused->result, refused->detail);
  }
  CPDF_Doc* doc = parser.Document();
  // Declared after the closer: destroyed before the parser closes the document.
  const auto info = std::make_unique<CPDF_ConnectedInfo>(doc);
  if (!info->IsConnected()) return Failed(kNotOrbilink, "no Orbilink identity");
  // What the removal below takes away, found as --check finds it.
  const CPDF_IdentityPlaces places = FindIdentityPlaces(*info);
  info->RemoveIdentity(kIdentityDocument);
  const CPDF_NavigationLayerResult layer = RemoveNavigationLayer(*doc);
  // The source content could not be trusted and the layer could not be cut out of it (content
  // read only in part, or the layer in what the parse left out): the page would still draw it.
  if (layer.guard.reason != CPDF_LayerGuardReason::kNone && !layer.cut)
    return Failed(kStillConnected, "the navigation layer could not be cut out of the page");
  info->WriteIdentity();
  if (info->IdentityLeft()) {
    return Failed(kStillConnected, info->ReadXmpIdentity(kIdentityDocument).unreadable
                                       ? "the XMP packet cannot be read"
                                       : "identity left after removal");
  }
  CHeldTarget held;
  if (!held.Open(target)) return SaveFailed(errno);
  CPDF_Creator creator(doc);
  const uint32_t flags = options.objectStreams ? CPDF_Creator::WRITE_XREF_STREAM : 0;
  const bool saved = creator.SaveToArchive(&held, flags);
  const int saveError = errno;
  // A file changed under the writer gives an output of neither version: it never replaces
  // the target.
  if (file.Changed()) return Failed(kTargetBusy, std::string(kSourceChangedDetail));
  if (!saved || !held.Commit()) return SaveFailed(saved ? errno : saveError);
  ConversionOutcome outcome;
  outcome.result = kConverted;
  outcome.removed = places;
  return outcome;
}

// The checks run in a fixed order that the user can see: the replace question comes before
// the extension and folder checks, so a confirmed replacement can still end in kBadTargetPath.
ConversionOutcome Convert(std::u16string_view source, std::u16string_view target,
                          const ReplacePolicy& replace, const ConversionOptions& options) {
  if (const int missing = PathError(source)) return Failed(kSourceMissing, ErrorDetail(missing));
  if (PathExists(target) && !replace()) {
    return Failed(kCancelled, "the target exists and was kept");
  }
  if (auto refused = RefuseTarget(source, target)) return std::move(*refused);
  return ConvertDocument(source, target, options);
}

}  // namespace

ConversionOutcome ConvertFile(std::u16string_view source, std::u16string_view target,
                              const ReplacePolicy& replace, const ConversionOptions& options) {
  // Whatever the engine or a container could not allocate fails this file only; a batch goes
  // on with the next one, and the held target is gone with the stack.
  try {
    return Convert(source, target, replace, options);
  } catch (const std::bad_alloc&) {
    return Failed(kTargetBusy, "out of memory");
  } catch (const std::exception& error) {
    return Failed(kTargetBusy, std::string("unexpected error: ") + error.what());
  }
}
