#include "app/convert_dlg.h"

#include <string>

#include "app/conversion.h"
#include "app/dialog_ids.h"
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

void CConvertOrblTopdfDlg::OnSourceBrowse() {
  const FileDialogRequest request{kPdfFileFilter, {}, std::nullopt};
  const auto chosen = toolkit_.ShowOpenFileDialog(request);
  if (!chosen) return;
  toolkit_.SetItemText(kIdSourcePath, *chosen);
  toolkit_.SetItemText(kIdTargetPath, ProposeTargetPath(*chosen));
}

void CConvertOrblTopdfDlg::OnTargetBrowse() {
  const FileDialogRequest request{
      kPdfFileFilter, ProposeTargetName(toolkit_.GetItemText(kIdSourcePath)), u""};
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
  const auto message = MessageForResult(RunConversion());
  if (message) toolkit_.ShowMessage(message->caption, message->text, MessageButtons::kOk);
}

void CConvertOrblTopdfDlg::ShowNotice(std::u16string_view text) {
  toolkit_.ShowMessage(kNotice, text, MessageButtons::kOk);
}

ConvertResult CConvertOrblTopdfDlg::RunConversion() {
  const std::u16string source = toolkit_.GetItemText(kIdSourcePath);
  const std::u16string target = toolkit_.GetItemText(kIdTargetPath);
  const ReplacePolicy askUser = [this] {
    return toolkit_.ShowMessage(kNotice, kReplaceQuestion, MessageButtons::kOkCancel) ==
           MessageChoice::kOk;
  };
  return ConvertFile(source, target, askUser).result;
}
