#include "app/convert_dlg.h"

#include <cerrno>
#include <memory>
#include <string>

#include "app/dialog_ids.h"
#include "app/path_tests.h"
#include "app/source_document.h"
#include "app/target_names.h"
#include "connected/connected_info.h"
#include "connected/identity_part.h"
#include "connected/navigation_layer.h"
#include "pdf/parser/parser.h"
#include "pdf/writer/creator.h"

namespace {

constexpr std::u16string_view kNotice = u"Notice";
constexpr std::u16string_view kChooseSource =
    u"Please choose the original Orbilink file for conversion.";
constexpr std::u16string_view kChooseTarget = u"Please choose the path of PDF file for conversion.";
constexpr std::u16string_view kReplaceQuestion =
    u"The destination already has a file with same name. Do you want to replace the file in the "
    u"destination?";

}  // namespace

void CConvertOrblTopdfDlg::OnCommand(int id) {
  switch (id) {
    case kIdSourceBrowse:
      OnSourceBrowse();
      break;
    case kIdTargetBrowse:
      OnTargetBrowse();
      break;
    case kIdExit:
      OnExit();
      break;
    case kIdConvert:
      OnConvert();
      break;
    default:
      break;
  }
}

void CConvertOrblTopdfDlg::SetSource(std::u16string_view path) {
  toolkit_.SetItemText(kIdSourcePath, path);
  toolkit_.SetItemText(kIdTargetPath, ProposeTargetPath(path));
}

void CConvertOrblTopdfDlg::OnFileDropped(int id, std::u16string_view path) {
  if (id == kIdSourcePath) {
    SetSource(path);
  } else if (id == kIdTargetPath) {
    toolkit_.SetItemText(kIdTargetPath, path);
  }
}

void CConvertOrblTopdfDlg::OnSourceBrowse() {
  const FileDialogRequest request{kPdfFileFilter, {}, std::nullopt, {}};
  const auto chosen = toolkit_.ShowOpenFileDialog(request);
  if (chosen) SetSource(*chosen);
}

// The target usually goes next to the source, so the save dialog starts in the source's folder
// when there is one.
void CConvertOrblTopdfDlg::OnTargetBrowse() {
  const std::u16string source = toolkit_.GetItemText(kIdSourcePath);
  const std::u16string_view folder = FolderPart(source);
  const FileDialogRequest request{kPdfFileFilter, ProposeTargetName(source), u"",
                                  IsFolder(folder) ? std::u16string(folder) : std::u16string()};
  const auto chosen = toolkit_.ShowSaveFileDialog(request);
  if (chosen) toolkit_.SetItemText(kIdTargetPath, *chosen);
}

void CConvertOrblTopdfDlg::OnExit() { toolkit_.CloseDialog(); }

void CConvertOrblTopdfDlg::OnConvert() {
  if (toolkit_.GetItemText(kIdSourcePath).empty()) {
    ShowNotice(kChooseSource);
    return;
  }
  if (toolkit_.GetItemText(kIdTargetPath).empty()) {
    ShowNotice(kChooseTarget);
    return;
  }
  const ConvertResult result = RunConversion();
  const auto message = MessageForResult(result);
  if (!message) return;
  toolkit_.ShowMessage(message->caption, message->text, MessageButtons::kOk,
                       result == kConverted ? MessageIcon::kInformation : MessageIcon::kWarning);
}

void CConvertOrblTopdfDlg::ShowNotice(std::u16string_view text) {
  toolkit_.ShowMessage(kNotice, text, MessageButtons::kOk, MessageIcon::kWarning);
}

// The checks run in a fixed order that the user can see: the replace question comes before
// the extension and folder checks, so a confirmed replacement can still end in kBadTargetPath.
ConvertResult CConvertOrblTopdfDlg::RunConversion() {
  const std::u16string source = toolkit_.GetItemText(kIdSourcePath);
  if (!PathExists(source)) return kSourceMissing;
  const std::u16string target = toolkit_.GetItemText(kIdTargetPath);
  if (PathExists(target) &&
      toolkit_.ShowMessage(kNotice, kReplaceQuestion, MessageButtons::kOkCancel,
                           MessageIcon::kWarning) == MessageChoice::kCancel) {
    return kCancelled;
  }
  if (const auto refused = RefuseTarget(source, target)) return *refused;
  return ConvertDocument(source, target);
}

std::optional<ConvertResult> CConvertOrblTopdfDlg::RefuseTarget(std::u16string_view source,
                                                                std::u16string_view target) {
  if (!HasPdfExtension(target)) return kBadTargetPath;
  if (!IsFolder(FolderPart(target))) return kBadTargetPath;
  // The writer copies stored bytes of the source while it writes the target; creating the
  // target over the source would destroy the input before it has been read.
  if (NamesSameFile(source, target)) return kBadTargetPath;
  return std::nullopt;
}

ConvertResult CConvertOrblTopdfDlg::ConvertDocument(std::u16string_view source,
                                                    std::u16string_view target) {
  CPDF_Parser parser;
  const ParserCloser closer(parser);
  if (const auto refused = OpenSourceDocument(parser, source)) return *refused;
  CPDF_Doc* doc = parser.Document();
  // Declared after the closer: destroyed before the parser closes the document.
  const auto info = std::make_unique<CPDF_ConnectedInfo>(doc);
  if (!info->IsConnected()) return kNotOrbilink;
  info->RemoveIdentity(kIdentityDocument);
  RemoveNavigationLayer(*doc);
  info->WriteIdentity();
  if (info->IdentityLeft()) return kStillConnected;
  CPDF_Creator creator(doc);
  if (creator.SaveToPath(target, 0)) return kConverted;
  return ResultForSaveError(errno);
}
