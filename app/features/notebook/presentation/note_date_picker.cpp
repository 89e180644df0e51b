#include "features/notebook/presentation/note_date_picker.h"

#include "shared/widgets/date_picker_dialog.h"

#include <algorithm>

QCoro::Task<std::optional<QDate>> NoteDatePicker::pick(QWidget *context, QDate shown)
{
    // A note of a day outside the range (one written before 2018) keeps its day reachable, so that a
    // look at it never moves it to the range's end.
    const QDate first = shown.isValid() ? std::min(firstDate(), shown) : firstDate();
    const QDate last = shown.isValid() ? std::max(lastDate(), shown) : lastDate();
    return DatePickerDialog::pick(context, {.first = first,
                                            .last = last,
                                            .shown = shown,
                                            .objectName = QStringLiteral("noteDatePicker"),
                                            .accent = std::nullopt});
}
