#include "features/notebook/presentation/note_date_picker.h"

#include "shared/widgets/date_picker_dialog.h"

QCoro::Task<std::optional<QDate>> NoteDatePicker::pick(QWidget *context, QDate shown)
{
    return DatePickerDialog::pick(context, {.first = firstDate(),
                                            .last = lastDate(),
                                            .shown = shown,
                                            .objectName = QStringLiteral("noteDatePicker"),
                                            .accent = std::nullopt});
}
