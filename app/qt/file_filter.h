#ifndef APP_QT_FILE_FILTER_H_
#define APP_QT_FILE_FILTER_H_

#include <QStringList>
#include <string_view>

// A file-dialog filter of '|'-separated description and pattern pairs ("PDF (*.pdf)|*.pdf||")
// as Qt name filters ("PDF (*.pdf)"). A description that does not show its patterns in
// parentheses gets them appended, since Qt reads the patterns from there.
QStringList QtNameFilters(std::u16string_view filter);

#endif  // APP_QT_FILE_FILTER_H_
