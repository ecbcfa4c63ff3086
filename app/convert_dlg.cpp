#include "app/convert_dlg.h"

#include <string>

#include "app/conversion.h"
#include "app/dialog_ids.h"
#include "app/path_tests.h"
#include "app/target_names.h"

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

ConvertResult CConvertOrblTopdfDlg::RunConversion() {
  const std::u16string source = toolkit_.GetItemText(kIdSourcePath);
  const std::u16string target = toolkit_.GetItemText(kIdTargetPath);
  const ReplacePolicy askUser = [this] {
    return toolkit_.ShowMessage(kNotice, kReplaceQuestion, MessageButtons::kOkCancel,
                                MessageIcon::kWarning) == MessageChoice::kOk;
  };
  return ConvertFile(source, target, askUser).result;
}
